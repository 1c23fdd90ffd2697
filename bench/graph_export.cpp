// Exporting the 480x800 graph paper with six curves, the information panel and the tracing pointer,
// as the export form does it (repaint, copy-in, encode, write), to PNG, JPEG and BMP; beside it the
// picture decoded back, and the PNG at zlib's best compression.
// Prints a table of milliseconds and file sizes.

#include "AppBench.h"
#include "Form_SaveGraphImage.h"
#include "GraphPaperRows.h"
#include "HeadlessHost.h"
#include "Tallix_GraphEdition.h"

#include <osp/App.h>
#include <osp/Io.h>
#include <osp/Media.h>

#include <benchmark/benchmark.h>
#include <spng.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using Osp::Base::String;
using Osp::Media::ImageFormat;

constexpr int kWidth = 480;
constexpr int kHeight = 800;
const char* const kEquations[] = {"x", "x sq", "x 1/x", "x sin", "x sqrt", "x cos"};

struct Format
{
    const char* name;
    ImageFormat format;
    const char* file;
};

const Format kFormats[] = {{"PNG", Osp::Media::IMG_FORMAT_PNG, "graph.png"},
                           {"JPEG", Osp::Media::IMG_FORMAT_JPG, "graph.jpg"},
                           {"BMP", Osp::Media::IMG_FORMAT_BMP, "graph.bmp"}};

Form_SaveGraphImage* gExport = nullptr;
std::filesystem::path gPictures;
std::map<std::string, size_t> gSizes;

size_t FileSize(const std::filesystem::path& path)
{
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<size_t>(size);
}

// ---- ours: the export form's own work

void BM_Export(benchmark::State& state, const Format& format)
{
    gExport->IF = format.format;
    String path = String("/Media/Images/") + format.file;
    for (auto _ : state)
        if (IsFailed(gExport->Write_Image(path)))
            state.SkipWithError("the export failed");
    gSizes[std::string("ours ") + format.name] = FileSize(gPictures / format.file);
}

// ---- the encoders alone: the picture the export wrote, encoded and written again

std::unique_ptr<Osp::Graphics::Bitmap> gPicture;
std::vector<unsigned char> gRgb;

void BM_Encode(benchmark::State& state, const Format& format)
{
    Osp::Media::Image image;
    image.Construct();
    String path = String("/Media/Images/again-") + format.file;
    for (auto _ : state)
        if (IsFailed(image.EncodeToFile(*gPicture, format.format, path, true)))
            state.SkipWithError("the encoder failed");
}

// The picture the export wrote last, as unpremultiplied RGB rows.
std::vector<unsigned char> PictureRgb()
{
    gExport->IF = Osp::Media::IMG_FORMAT_PNG;
    gExport->Write_Image(String("/Media/Images/source.png"));
    Osp::Media::Image image;
    image.Construct();
    std::unique_ptr<Osp::Graphics::Bitmap> bitmap(
        image.DecodeN(String("/Media/Images/source.png"), Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    std::vector<unsigned char> rgb;
    if (!bitmap)
        return rgb;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            Osp::Graphics::Color c;
            bitmap->GetPixel(Osp::Graphics::Point(x, y), c);
            rgb.insert(rgb.end(), {c.GetRed(), c.GetGreen(), c.GetBlue()});
        }
    gPicture = std::move(bitmap);
    return rgb;
}

// Decoding the picture BM_Encode wrote, as the bitmap loader does.
void BM_Decode(benchmark::State& state, const Format& format)
{
    Osp::Media::Image image;
    image.Construct();
    String path = String("/Media/Images/again-") + format.file;
    for (auto _ : state)
    {
        std::unique_ptr<Osp::Graphics::Bitmap> bitmap(
            image.DecodeN(path, Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
        if (!bitmap || bitmap->GetWidth() != kWidth || bitmap->GetHeight() != kHeight)
            state.SkipWithError("the decoder failed");
    }
}

// The RGB picture through libspng at zlib level 9 with the given row filters.
size_t PngSizeAtLevel9(const std::vector<unsigned char>& rgb, int filters)
{
    spng_ctx* context = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_ihdr header = {};
    header.width = kWidth;
    header.height = kHeight;
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    spng_set_option(context, SPNG_ENCODE_TO_BUFFER, 1);
    spng_set_option(context, SPNG_IMG_COMPRESSION_LEVEL, 9);
    spng_set_option(context, SPNG_FILTER_CHOICE, filters);
    spng_set_ihdr(context, &header);
    size_t length = 0;
    int error = spng_encode_image(context, rgb.data(), rgb.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    void* png = error == 0 ? spng_get_png_buffer(context, &length, &error) : nullptr;
    std::free(png);
    spng_ctx_free(context);
    return error == 0 ? length : 0;
}

// The size to beat: zlib's best level, with unfiltered or adaptively filtered rows, whichever is smaller.
size_t BestPngSize(const std::vector<unsigned char>& rgb)
{
    return std::min(PngSizeAtLevel9(rgb, SPNG_DISABLE_FILTERING),
                    PngSizeAtLevel9(rgb, SPNG_FILTER_CHOICE_ALL));
}

// Keeps every run's processor time per iteration (milliseconds, the runs' unit) for the table.
// Processor milliseconds: the whole export, the encoding and writing of its picture, and its decoding;
// then the sizes of the files.
void PrintTable(const std::map<std::string, double>& ms, size_t bestPng)
{
    std::printf("\n%-6s %10s %10s %10s %12s\n", "format", "export ms", "encode ms", "decode ms", "bytes");
    for (const Format& format : kFormats)
    {
        std::string name = format.name;
        if (!ms.count("BM_Export/" + name) || !ms.count("BM_Encode/" + name) ||
            !ms.count("BM_Decode/" + name))
            continue;
        std::printf("%-6s %10.3f %10.3f %10.3f %12zu\n", format.name, ms.at("BM_Export/" + name),
                    ms.at("BM_Encode/" + name), ms.at("BM_Decode/" + name), gSizes["ours " + name]);
    }
    if (bestPng > 0 && gSizes.count("ours PNG"))
        std::printf("PNG at zlib's best: %zu bytes; ours is %.2fx that size\n", bestPng,
                    static_cast<double>(gSizes["ours PNG"]) / static_cast<double>(bestPng));
}

// The paper with six curves, tracing y = x, and the export form opened from it as action 113 does.
bool SetUpExport()
{
    Form_Graph_EquationList* list = graph_rows::AddEquationList();
    for (int i = 0; list && i < 6; ++i)
        if (!graph_rows::AddRow(*list, i, kEquations[i]))
            return false;
    Form_Graph_Paper* paper =
        list ? graph_rows::ShowPaper(*list, Form_Graph_Paper::CoordinateSystem_Cartesian) : nullptr;
    if (!paper)
        return false;
    for (int i = 0; i < Form_Graph_Paper::NoOfEquations; ++i)
        list->GraphsToBeDrawn[i] = true;
    paper->OnDraw();
    paper->OnActionPerformed(*paper, Form_Graph_Paper::ID_Trace);
    paper->OnActionPerformed(*paper, Form_Graph_Paper::ID_FirstEquation);
    paper->OnActionPerformed(*paper, Form_Graph_Paper::ID_SaveImage);
    gExport = dynamic_cast<Form_SaveGraphImage*>(
        Osp::App::Application::GetInstance()->GetAppFrame()->GetControl("IDF_FORM_SaveGraphImage"));
    return gExport && gExport->pCanvas_OfTracingPointer && gExport->pCheckButton_AddInfoPanel->IsSelected() &&
           gExport->pCheckButton_AddTracingPointer->IsSelected();
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::filesystem::path res = app_bench::FindResources("IDF_FORM_SaveGraphImage");
    if (res.empty())
    {
        std::fprintf(stderr, "graph_export: the build's Res/ folder was not found\n");
        return 1;
    }
    app_bench::TemporaryData data(res);
    gPictures = data.path / "Media" / "Images";
    for (const Format& format : kFormats)
    {
        benchmark::RegisterBenchmark((std::string("BM_Export/") + format.name).c_str(), BM_Export, format)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_Encode/") + format.name).c_str(), BM_Encode, format)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_Decode/") + format.name).c_str(), BM_Decode, format)
            ->Unit(benchmark::kMillisecond);
    }
    app_bench::TableReporter reporter;
    bool ready = false;
    size_t bestPng = 0;
    {
        Osp::Hosts::HeadlessHost host;
        host.Step(
            [&]
            {
                ready = SetUpExport();
                gRgb = ready ? PictureRgb() : std::vector<unsigned char>();
                ready = ready && !gRgb.empty();
                if (!ready)
                    return;
                benchmark::RunSpecifiedBenchmarks(&reporter);
                bestPng = BestPngSize(gRgb);
                gPicture.reset();
            });
        Osp::App::Application::Execute(Tallix_GraphEdition::CreateInstance, nullptr, 1);
    }
    if (!ready)
    {
        std::fprintf(stderr, "graph_export: the export form could not be set up\n");
        return 1;
    }
    PrintTable(reporter.ms, bestPng);
    benchmark::Shutdown();
    return 0;
}
