/*
 * Checks the application's resource files and the generator that writes them. The Resources tests
 * read the finished build tree, decode its pictures and click sound, and take the names and sizes
 * of the PNG pictures from ExpectedPictures. The Resgen tests run the generator program with a
 * temporary folder and look at its exit code, messages and files. The HelpPage tests parse the
 * source help page with gumbo, gather facts in one walk over the tree and judge them afterwards.
 * File contents come through ReadFile, which gives an empty vector for a file it cannot open.
 */
#include <gtest/gtest.h>
#include <gumbo.h>
#include <mpg123.h>

#include "media/PictureDecoder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// A fresh folder that is removed with everything in it at the end of the test.
class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "resgen-test-XXXXXX").string();
        // mkdtemp replaces the six X in place and creates the folder, hence the writable buffer.
        // If it fails, path_ stays empty, which a test can check before using the folder.
        if (mkdtemp(pattern.data()) != nullptr)
        {
            path_ = pattern;
        }
    }
    ~TempDir()
    {
        // With an error_code, a failed removal is dropped instead of throwing a filesystem_error
        // out of the destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

std::vector<unsigned char> ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How a generator run ended and what it printed.
struct RunResult
{
    int exitCode;
    std::string messages;
};

// Runs the generator with one (already quoted) argument list, collecting what it prints.
RunResult RunResgen(const std::string& arguments, const fs::path& scratch)
{
    // The log lies in the scratch folder, beside the output folders and not inside them, so it is
    // not counted among the generated files.
    const fs::path log = scratch / "resgen.log";
    // The whole line goes through the shell, which splits the arguments, so callers must quote
    // paths themselves. Standard error alone is redirected to the log.
    const std::string command =
        std::string("\"") + RESGEN_EXE + "\" " + arguments + " 2>\"" + log.string() + "\"";
    const int status = std::system(command.c_str());
    const std::vector<unsigned char> text = ReadFile(log);
    // system returns a wait status, not an exit code. WEXITSTATUS means something only after a
    // normal exit, so anything else is reported as -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(text.begin(), text.end())};
}

std::string Quoted(const fs::path& path)
{
    return "\"" + path.string() + "\"";
}

// A picture the screens load, with its size.
struct ExpectedPicture
{
    std::string path;
    int width;
    int height;
};

// Lists 200 pictures: 14 named singly and the rest built from name parts in the loops.
// TwoRunsWriteIdenticalFiles derives the number of generated files from this list, so a picture
// added to the generator must be added here too.
std::vector<ExpectedPicture> ExpectedPictures()
{
    std::vector<ExpectedPicture> pictures = {
        {"480x800/CalculatorLED/CalculatorLED_Background.png", 480, 112},
        {"480x800/ButtonArray/DisabledButton.png", 120, 80},
        {"480x800/HeaderImage/Header_Normal.png", 480, 43},
        {"480x800/HeaderImage/Header_Focussed.png", 480, 43},
        {"480x800/MenuImages/Button2.png", 121, 121},
        {"480x800/MenuImages/Button3.png", 121, 121},
        {"480x800/Form_GraphEquationList/Background.png", 480, 800},
        {"Bitmap/ItemImage_Normal.png", 430, 90},
        {"Bitmap/ItemImage_Focused.png", 430, 90},
        {"Images/iMenu.png", 480, 38},
        {"Images/iMenu_Full.png", 480, 438},
        {"Images/MovingPanel.png", 480, 300},
        {"480x800/Help/Button_FormHelp_Close.png", 64, 56},
        {"Images/SpecialOperators/Blank.png", 96, 81},
    };
    // These keys use lower-case state suffixes while the groups further down use _Normal and
    // _Pressed. The case matters on a case-sensitive file system.
    for (const char* key : {"0",          "1",
                            "2",          "3",
                            "4",          "5",
                            "6",          "7",
                            "8",          "9",
                            "point",      "sign",
                            "+",          "-",
                            "x",          "division",
                            "=",          "Enter",
                            "clear",      "MS",
                            "MSOption",   "MemoryOption",
                            "varX",       "SaveEquation",
                            "ShowEquList"})
    {
        for (const char* state : {"_normal.png", "_pressed.png"})
        {
            pictures.push_back({std::string("480x800/ButtonArray/") + key + state, 120, 80});
        }
    }
    // Both ends are included: 55 ids with two states give 110 pictures. The resting state has no
    // suffix, as in 1000.png beside 1000_Focused.png.
    for (int id = 1000; id <= 1054; ++id)
    {
        for (const char* state : {".png", "_Focused.png"})
        {
            pictures.push_back({"Images/SpecialOperators/" + std::to_string(id) + state, 96, 81});
        }
    }
    for (const char* part : {"Left", "Middle", "Right"})
    {
        for (const char* state : {"_Normal.png", "_Pressed.png"})
        {
            pictures.push_back({std::string("480x800/iSwitch/Switch_") + part + state, 117, 80});
        }
    }
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512})
    {
        const std::string side = std::to_string(size);
        pictures.push_back(
            {"icons/hicolor/" + side + "x" + side + "/apps/org.tallix.Tallix.png", size, size});
    }
    for (const char* button : {"Back", "Polar", "Cartesian"})
    {
        for (const char* state : {"_Normal.png", "_Pressed.png"})
        {
            pictures.push_back(
                {std::string("480x800/Form_GraphEquationList/btn_") + button + state, 160, 100});
        }
    }
    for (const char* state : {"_Normal.png", "_Pressed.png"})
    {
        pictures.push_back({std::string("480x800/Form_GraphPaper/ZoomIn") + state, 90, 90});
        pictures.push_back({std::string("480x800/Form_GraphPaper/ZoomOut") + state, 90, 90});
        pictures.push_back({std::string("480x800/Form_GraphPaper/OptionKey") + state, 110, 48});
    }
    return pictures;
}

// Decoded RGBA pixels of a picture.
struct Pixels
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    unsigned char Alpha(int x, int y) const
    {
        // Rows follow one another with four bytes per pixel, alpha last. In a picture 480 wide,
        // the alpha of (3, 2) is at (2 * 480 + 3) * 4 + 3 = 3855. The position is not checked, so
        // callers must stay inside the picture.
        return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3];
    }
};

// A file that is missing or cannot be decoded gives a 0 by 0 picture without pixels. The decoder's
// reason is dropped, so callers test for emptiness or size.
Pixels Load(const fs::path& file)
{
    const std::vector<unsigned char> bytes = ReadFile(file);
    Osp::Media::RgbaPicture picture;
    std::string why;
    Pixels pixels;
    if (Osp::Media::DecodePicture(std::string(bytes.begin(), bytes.end()), picture, why) == E_SUCCESS)
        pixels = Pixels{picture.width, picture.height, std::move(picture.pixels)};
    return pixels;
}

// The build tree holds the finished resources, while the help page below is read from the source
// tree. Both folders are macros set by the build.
const fs::path kBuildRes = RES_BUILD_DIR;
const fs::path kHelpPage = fs::path(RES_SOURCE_DIR) / "480x800/Help/Tallix-Help_v1.1.0.htm";

} // namespace

// pictures: every name the screens use exists at its size
TEST(Resources, EveryPictureExistsAtItsSize)
{
    for (const ExpectedPicture& expected : ExpectedPictures())
    {
        const fs::path file = kBuildRes / expected.path;
        const Pixels pixels = Load(file);
        // A picture that cannot be read ends the test here, while a wrong size is noted and the
        // loop goes on.
        ASSERT_FALSE(pixels.rgba.empty()) << file << " is missing or unreadable";
        EXPECT_EQ(pixels.width, expected.width) << expected.path;
        EXPECT_EQ(pixels.height, expected.height) << expected.path;
        // In colour: a PNG's colour type is truecolour, with or without alpha.
        const std::vector<unsigned char> bytes = ReadFile(file);
        // The offset is the sum of what precedes the colour type in a PNG: 8 bytes of signature, 4
        // of chunk length, 4 of chunk type, 4 of width, 4 of height and 1 of bit depth.
        const int PNG_COLOUR_TYPE_AT = 25;
        if (file.extension() == ".png")
        {
            EXPECT_TRUE(bytes.size() > PNG_COLOUR_TYPE_AT &&
                        (bytes[PNG_COLOUR_TYPE_AT] == 2 || bytes[PNG_COLOUR_TYPE_AT] == 6))
                << expected.path;
        }
    }
}

TEST(Resources, TheScalableIconIsAnSvgDocument)
{
    const std::vector<unsigned char> bytes =
        ReadFile(kBuildRes / "icons/hicolor/scalable/apps/org.tallix.Tallix.svg");
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("<svg"), std::string::npos);
    EXPECT_NE(text.find("</svg>"), std::string::npos);
}

TEST(Resources, AboutPictureIsAFullScreenJpeg)
{
    const fs::path file = kBuildRes / "480x800/About.jpg";
    const std::vector<unsigned char> bytes = ReadFile(file);
    ASSERT_GE(bytes.size(), 3u);
    // FF D8 is the marker that starts a JPEG, so a picture of another format under this name fails
    // even if it decodes.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    const Pixels pixels = Load(file);
    EXPECT_EQ(pixels.width, 480);
    EXPECT_EQ(pixels.height, 800);
}

// pictures: the states of a key look different, so a press or a toggle is visible
TEST(Resources, PressedAndLitFacesDifferFromTheirRestingFaces)
{
    for (const ExpectedPicture& expected : ExpectedPictures())
    {
        const std::string& path = expected.path;
        std::string other;
        // Both spellings of the resting suffix have 11 characters, so cutting 11 turns
        // 7_normal.png into 7_pressed.png. Entries that are already pressed or focused match no
        // branch and are skipped.
        if (path.ends_with("_normal.png"))
            other = path.substr(0, path.size() - 11) + "_pressed.png";
        else if (path.ends_with("_Normal.png"))
            other = path.substr(0, path.size() - 11) + "_Pressed.png";
        else if (path.starts_with("Images/SpecialOperators/") && !path.ends_with("_Focused.png"))
            other = path.substr(0, path.size() - 4) + "_Focused.png";
        else
            continue;
        EXPECT_NE(ReadFile(kBuildRes / path), ReadFile(kBuildRes / other)) << path << " and " << other;
    }
}

// display overlay: the three text regions must stay readable through it
TEST(Resources, DisplayOverlayLeavesTheTextRegionsClear)
{
    const Pixels overlay = Load(kBuildRes / "480x800/CalculatorLED/CalculatorLED_Background.png");
    // A failed load has width 0 and must stop here, because Alpha would index into an empty
    // vector.
    ASSERT_EQ(overlay.width, 480);
    struct Region
    {
        int top;
        int bottom;
    };
    // The bottom row is excluded, so the first region covers rows 2 to 23.
    for (const Region region : {Region{2, 24}, Region{26, 68}, Region{70, 110}})
    {
        int worst = 0;
        for (int y = region.top; y < region.bottom; ++y)
        {
            for (int x = 3; x < 477; ++x)
            {
                // A pixel is skipped only if it is near both a top or bottom edge and a side edge:
                // (5, 3) is left out, while (5, 50) still counts.
                if ((y < 8 || y > 104) && (x < 8 || x > 472))
                    continue; // the bezel's rounded corners
                worst = std::max(worst, static_cast<int>(overlay.Alpha(x, y)));
            }
        }
        // The most opaque pixel decides, not an average, so a single dark spot over the text is
        // enough to fail. 110 of 255 is about 43 percent cover.
        EXPECT_LE(worst, 110) << "region from y " << region.top << " is covered with alpha " << worst;
    }
    EXPECT_EQ(overlay.Alpha(0, 0), 255) << "the bezel frames the window";
}

// click sound: a short, soft MP3 click
TEST(Resources, ClickIsAShortSoftMp3)
{
    const std::vector<unsigned char> mp3 = ReadFile(kBuildRes / "sounds/A2.mp3");
    ASSERT_FALSE(mp3.empty());
    int error = MPG123_OK;
    mpg123_handle* decoder = mpg123_new(nullptr, &error);
    ASSERT_NE(decoder, nullptr);
    // Gapless decoding removes the padding an encoder adds at both ends, which would otherwise
    // lengthen such a short sound.
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
    // Clears the accepted output formats so that the next call leaves just one: 44100 Hz, mono,
    // signed 16 bit. The samples can then be read as short.
    mpg123_format_none(decoder);
    mpg123_format(decoder, 44100, MPG123_MONO, MPG123_ENC_SIGNED_16);
    ASSERT_EQ(mpg123_open_feed(decoder), MPG123_OK);
    // The whole file is fed at once. When the decoder later asks for more data, the sound is at
    // its end, and that status ends the loop below.
    ASSERT_EQ(mpg123_feed(decoder, mp3.data(), mp3.size()), MPG123_OK);
    std::vector<short> pcm;
    std::vector<unsigned char> chunk(8192);
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    for (;;)
    {
        std::size_t done = 0;
        const int status = mpg123_read(decoder, chunk.data(), chunk.size(), &done);
        const auto* samples = reinterpret_cast<const short*>(chunk.data());
        // Samples are stored before the status is looked at, because a read can deliver data
        // together with a status that ends the loop. done counts bytes, hence the division.
        pcm.insert(pcm.end(), samples, samples + done / sizeof(short));
        // A new format is reported on the way and is not an error, so the loop notes it and reads
        // on.
        if (status == MPG123_NEW_FORMAT)
            mpg123_getformat(decoder, &rate, &channels, &encoding);
        else if (status != MPG123_OK)
            break;
    }
    mpg123_delete(decoder);
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(channels, MPG123_MONO);
    // One channel means one sample per frame, so the limits of 30 and 60 ms stand for 1323 and
    // 2646 samples.
    const double milliseconds = 1000.0 * static_cast<double>(pcm.size()) / 44100.0;
    EXPECT_GE(milliseconds, 30.0);
    EXPECT_LE(milliseconds, 60.0);
    int peak = 0;
    // Widening to int first keeps the absolute value of -32768 in range.
    for (short s : pcm)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 1000) << "audible";
    EXPECT_LT(peak, 16384) << "soft: below half of full scale";
}

// generation: two runs give the same bytes, so builds are reproducible
TEST(Resgen, TwoRunsWriteIdenticalFiles)
{
    TempDir scratch;
    ASSERT_FALSE(scratch.Path().empty());
    const fs::path first = scratch.Path() / "first";
    const fs::path second = scratch.Path() / "second";
    ASSERT_EQ(RunResgen(Quoted(first), scratch.Path()).exitCode, 0);
    ASSERT_EQ(RunResgen(Quoted(second), scratch.Path()).exitCode, 0);
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(first))
    {
        if (!entry.is_regular_file())
            continue;
        const fs::path relative = fs::relative(entry.path(), first);
        // A file missing from the second run reads as empty and so differs from a first file that
        // has content.
        EXPECT_EQ(ReadFile(entry.path()), ReadFile(second / relative)) << relative;
        ++compared;
    }
    // With 200 listed pictures this expects 203 files. The count also catches a generator that
    // writes too little in both runs, which the comparison alone would not notice.
    EXPECT_EQ(compared, static_cast<int>(ExpectedPictures().size()) + 3)
        << "pictures, the about JPEG, the SVG icon and the click";
}

// bad input: wrong arguments and unwritable places are refused with a message
TEST(Resgen, RefusesMissingOrExtraArguments)
{
    TempDir scratch;
    // The unquoted a b reaches the generator as two arguments, and the pair of quotes as one empty
    // argument.
    for (const std::string& arguments : {std::string(""), std::string("a b"), std::string("\"\"")})
    {
        const RunResult run = RunResgen(arguments, scratch.Path());
        // Wrong usage ends with 2, while an output that cannot be written ends with 1, as the next
        // test expects.
        EXPECT_EQ(run.exitCode, 2) << "arguments: " << arguments;
        EXPECT_NE(run.messages.find("usage: resgen OUTPUT_DIR"), std::string::npos) << run.messages;
    }
}

TEST(Resgen, ReportsAnOutputItCannotCreate)
{
    TempDir scratch;
    // A plain file stands where a parent folder is needed, so creating Res below it must fail
    // whatever rights the user has.
    const fs::path blocker = scratch.Path() / "plain-file";
    std::ofstream(blocker) << "not a folder";
    const RunResult run = RunResgen(Quoted(blocker / "Res"), scratch.Path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.messages.find("plain-file"), std::string::npos) << run.messages;
    // The text written above has 12 characters, so another size would mean the generator changed
    // the file.
    EXPECT_EQ(ReadFile(blocker).size(), 12u) << "the file in the way is left alone";
}

namespace
{

// The lead byte's high bits tell how many continuation bytes follow, and those must start with the
// bits 10. E2 80 A2 passes: E2 asks for two more, and 80 and A2 both fit. An empty input passes
// too.
bool IsValidUtf8(const std::vector<unsigned char>& bytes)
{
    std::size_t i = 0;
    while (i < bytes.size())
    {
        const unsigned char lead = bytes[i];
        // Stays -1 for a byte that cannot start a character, such as a stray continuation byte 80.
        int extra = -1;
        if (lead < 0x80)
            extra = 0;
        else if ((lead >> 5) == 0x6)
            extra = 1;
        else if ((lead >> 4) == 0xE)
            extra = 2;
        else if ((lead >> 3) == 0x1E)
            extra = 3;
        // The lead byte and its followers must fit into what is left: with two bytes left and two
        // followers needed, the input is cut short. This also keeps the loop below inside the
        // vector.
        if (extra < 0 || bytes.size() - i <= static_cast<std::size_t>(extra))
            return false;
        for (int k = 1; k <= extra; ++k)
        {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

std::string Joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += item + " ";
    return text;
}

// What the help page's parse tree holds that the checks need.
struct PageFacts
{
    std::set<std::string> ids;
    std::vector<std::string> links;
    std::vector<std::string> forbidden;
    int headings = 0;
    bool hasTitle = false;
};

// Visits an element before its children and adds to the same facts throughout. Values are copied
// into strings, so the facts stay usable after the tree is destroyed.
void Collect(const GumboNode* node, PageFacts& facts)
{
    // Text, comments and other nodes that are not elements end the recursion. The check must come
    // first, as v.element is valid for elements alone.
    if (node->type != GUMBO_NODE_ELEMENT)
        return;
    const GumboElement& element = node->v.element;
    switch (element.tag)
    {
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_IMG:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_LINK:
    case GUMBO_TAG_OBJECT:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_FORM:
        facts.forbidden.push_back(gumbo_normalized_tagname(element.tag));
        break;
    case GUMBO_TAG_TITLE:
        facts.hasTitle = true;
        break;
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
        ++facts.headings;
        break;
    default:
        break;
    }
    for (unsigned i = 0; i < element.attributes.length; ++i)
    {
        const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
        const std::string name = attribute->name;
        if (name == "id")
        {
            // insert reports false in second when the id is already there. The failure is recorded
            // and the walk goes on.
            EXPECT_TRUE(facts.ids.insert(attribute->value).second) << "duplicate id " << attribute->value;
        }
        else if (name == "href")
        {
            facts.links.push_back(attribute->value);
        }
        else if (name == "style" || name == "src" || name.starts_with("on"))
        {
            facts.forbidden.push_back(name + " attribute");
        }
    }
    for (unsigned i = 0; i < element.children.length; ++i)
    {
        Collect(static_cast<const GumboNode*>(element.children.data[i]), facts);
    }
}

} // namespace

// help page: simple, self-contained HTML whose in-page links all lead somewhere
TEST(HelpPage, IsSelfContainedHtmlWithWorkingLinks)
{
    const std::vector<unsigned char> bytes = ReadFile(kHelpPage);
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(IsValidUtf8(bytes));
    const std::string text(bytes.begin(), bytes.end());
    // The text must outlive the tree, because gumbo's nodes keep pointers into the parsed buffer.
    GumboOutput* tree = gumbo_parse_with_options(&kGumboDefaultOptions, text.data(), text.size());
    PageFacts facts;
    Collect(tree->root, facts);
    // The error list belongs to the tree, so it is read before the tree is destroyed.
    EXPECT_EQ(tree->errors.length, 0u) << "the page parses without errors";
    gumbo_destroy_output(&kGumboDefaultOptions, tree);
    EXPECT_TRUE(facts.hasTitle);
    EXPECT_GE(facts.headings, 8);
    EXPECT_TRUE(facts.forbidden.empty()) << Joined(facts.forbidden);
    EXPECT_FALSE(facts.links.empty());
    // Links are checked after the walk, because a link may come before its anchor in the page.
    for (const std::string& link : facts.links)
    {
        // Stops at a link that does not start with a hash, since the lookup below cuts off the
        // first character and takes the rest as an id.
        ASSERT_TRUE(link.starts_with("#")) << "external link " << link;
        EXPECT_TRUE(facts.ids.contains(link.substr(1))) << "link to a missing anchor " << link;
    }
}

TEST(HelpPage, IsCopiedIntoTheBuildTree)
{
    EXPECT_EQ(ReadFile(kBuildRes / "480x800/Help/Tallix-Help_v1.1.0.htm"), ReadFile(kHelpPage));
}
