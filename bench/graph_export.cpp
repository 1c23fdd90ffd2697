// Exporting the 480x800 graph paper with six curves, the information panel and the tracing pointer,
// as the export form does it (repaint, copy-in, encode, write), to PNG, JPEG and BMP; beside it the
// picture decoded back, and the PNG at zlib's best compression. Prints a table of milliseconds and
// file sizes; then the wall time of the whole program writing a six-curve PNG from its start on an
// empty data folder, by the export and by a shot of the screen, beside gnuplot's whole process
// drawing the same curves.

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
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/wait.h>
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

// ---- a six-curve PNG from a cold start, beside gnuplot's whole process for the same picture

// The calculator started on an empty data folder: graph mode, the equations x, sqrt x, 1 / x, x / 2,
// 4 / x and x / 4 typed and saved, the Cartesian paper.
const char* const kSixEquationsOnThePaper = R"(tap 420 20
tap 240 485
tap 180 440
tap 300 440
tap 80 750
tap 180 440
tap 48 278
tap 300 440
tap 80 750
tap 60 680
tap 420 520
tap 180 440
tap 300 440
tap 80 750
tap 180 440
tap 420 520
tap 180 680
tap 300 440
tap 80 750
tap 60 600
tap 420 520
tap 180 440
tap 300 440
tap 80 750
tap 180 440
tap 420 520
tap 60 600
tap 300 440
tap 400 750
)";
// Then Ctrl+S, the name "six", PNG, Save: the picture the export writes.
const char* const kExportSix = R"(edit save
tap 170 595
text six
tap 395 595
tap 372 734
tap 130 725
)";
// Or a shot of the screen showing the paper, the whole screen drawn.
const char* const kShotSix = "shot shot.png\n";

// The same curves on the same ranges, size and colours.
const char* const kGnuplotScript = R"(set terminal pngcairo size 480,800 background rgb 'black'
set output 'six.png'
set border lc rgb 'grey'
set xrange [-3:2.9875]
set yrange [-4.9875:5]
set grid lc rgb '#191919'
set xzeroaxis lc rgb '#c8c8c8'
set yzeroaxis lc rgb '#c8c8c8'
set samples 480
unset key
plot x lc rgb 'blue', sqrt(x) lc rgb 'blue', 1/x lc rgb 'blue', x/2 lc rgb 'blue', 4/x lc rgb 'blue', x/4 lc rgb 'blue'
)";

constexpr int kColdRounds = 10;

void WriteText(const std::filesystem::path& path, const char* text)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file)
    {
        std::fputs(text, file);
        std::fclose(file);
    }
}

// Runs a program in folder with its output discarded; its wall milliseconds, or -1 when it failed.
double TimedRun(const std::vector<std::string>& command, const std::filesystem::path& folder)
{
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0)
    {
        int nothing = open("/dev/null", O_WRONLY);
        dup2(nothing, STDOUT_FILENO);
        dup2(nothing, STDERR_FILENO);
        if (chdir(folder.c_str()) == 0)
            execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The best and the median of times (-1 for a failed run: false).
bool Summary(std::vector<double> times, double& best, double& median)
{
    std::sort(times.begin(), times.end());
    best = times.front();
    median = times[times.size() / 2];
    return best >= 0;
}

// Best and median of interleaved rounds: our two runs, each from a fresh data folder, then gnuplot.
void PrintColdStart(const std::filesystem::path& program, const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    WriteText(folder / "export.txt", (std::string(kSixEquationsOnThePaper) + kExportSix).c_str());
    WriteText(folder / "shot.txt", (std::string(kSixEquationsOnThePaper) + kShotSix).c_str());
    WriteText(folder / "six.gp", kGnuplotScript);
    std::vector<double> exported, shot, gnuplot;
    auto ours =
        [&](const char* script, const std::filesystem::path& data, const std::filesystem::path& written)
    {
        std::filesystem::remove(written);
        double ms = TimedRun(
            {program.string(), "--headless", "--silent", "--script", script, "--data-dir", data.string()},
            folder);
        return std::filesystem::exists(written) ? ms : -1;
    };
    for (int round = 0; round < kColdRounds; ++round)
    {
        std::filesystem::path data = folder / ("data-" + std::to_string(round));
        exported.push_back(ours("export.txt", data, data / "Media" / "Images" / "six.png"));
        shot.push_back(ours("shot.txt", data.string() + "-shot", folder / "shot.png"));
        gnuplot.push_back(TimedRun({"gnuplot", "six.gp"}, folder));
    }
    double exportBest = 0, exportMedian = 0, shotBest = 0, shotMedian = 0, gnuplotBest = 0, gnuplotMedian = 0;
    if (!Summary(exported, exportBest, exportMedian) || !Summary(shot, shotBest, shotMedian))
    {
        std::printf("\ncold start: %s did not write the picture\n", program.c_str());
        return;
    }
    if (!Summary(gnuplot, gnuplotBest, gnuplotMedian))
    {
        std::printf(
            "\ncold start: gnuplot is not installed or failed (scripts/install-deps.sh installs it)\n");
        return;
    }
    std::printf("\n%-32s %10s %10s %10s\n", "six-curve PNG, whole run", "ours ms", "gnuplot ms", "ratio");
    auto row = [&](const char* name, double value, double floor)
    { std::printf("%-32s %10.1f %10.1f %10.2f\n", name, value, floor, value / floor); };
    row("exported, best of 10", exportBest, gnuplotBest);
    row("exported, median of 10", exportMedian, gnuplotMedian);
    row("screen shot, best of 10", shotBest, gnuplotBest);
    row("screen shot, median of 10", shotMedian, gnuplotMedian);
    // For bench/table.sh.
    std::printf("figure graph-png-cold-ms-best %.1f\n", exportBest);
    std::printf("figure graph-shot-cold-ms-best %.1f\n", shotBest);
    std::printf("figure gnuplot-png-ms-best %.1f\n", gnuplotBest);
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
    PrintColdStart(res.parent_path() / "tallix", data.path / "cold");
    benchmark::Shutdown();
    return 0;
}
