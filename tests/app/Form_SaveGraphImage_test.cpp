// The graph image export on the headless host: reached from the paper's option menu, it writes the
// paper (with the panel and the pointer when asked) as BMP, JPEG or PNG into a picture folder.
#include "Form_SaveGraphImage.h"
#include "RealFiles.h"

#include "GraphPaperRows.h"
#include "Tallix_fixture.h"

#include <osp/Media.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace tallix_test;
using Osp::Base::String;
using Osp::Graphics::Bitmap;
using Osp::Graphics::Color;
using Osp::Graphics::Point;
using Osp::Graphics::Rectangle;
using Osp::Hosts::HeadlessHost;
using namespace Osp::Ui::Controls;
namespace fs = std::filesystem;

namespace
{

// Pixels::At and the loop that fills the colours both rely on these sizes; a full screen is 480 x
// 800 = 384000 colours.
constexpr int kWidth = 480;
constexpr int kHeight = 800;
// Serves twice: its centre (240, 776) is tapped to open the option menu, and its area is left out
// when a saved picture is compared with the screen, which shows the key.
const Rectangle OPTION_KEY(185, 752, 110, 48);

// The screen as the graph paper showed it, before the export form covered it.
struct Pixels
{
    // Stored row by row, so the point (5, 2) is at index 2 * 480 + 5 = 965. The vector is empty
    // until RunExport's second step has run, and At does no range check.
    std::vector<Color> colors;
    Color At(int x, int y) const { return colors[static_cast<size_t>(y) * kWidth + x]; }
};

// The largest difference of the three colour channels; alpha is not compared. For (10, 200, 30)
// and (12, 190, 30) the differences are 2, 10 and 0, so the distance is 10.
int Distance(const Color& a, const Color& b)
{
    return std::max({std::abs(a.GetRed() - b.GetRed()), std::abs(a.GetGreen() - b.GetGreen()),
                     std::abs(a.GetBlue() - b.GetBlue())});
}

// Takes the application's path, such as /Media/Images/sine.png, not the real one that Phone
// returns for the same picture. The caller owns the bitmap and has to check it for null before
// use.
std::unique_ptr<Bitmap> Decode(const std::string& virtualPath)
{
    Osp::Media::Image image;
    image.Construct();
    return std::unique_ptr<Bitmap>(
        image.DecodeN(String(virtualPath.c_str()), Osp::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
}

// The point must lie inside the bitmap, because the result of GetPixel is not examined here.
Color PixelOf(const Bitmap& bitmap, int x, int y)
{
    Color c;
    bitmap.GetPixel(Point(x, y), c);
    return c;
}

// Every file below a folder, by its path relative to it.
std::set<std::string> FilesBelow(const fs::path& root)
{
    // A sorted set lets two snapshots be compared with ==, whatever order the folder is walked in.
    // Folders themselves are not listed, so a new empty folder makes no difference to the set.
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_directory())
            files.insert(fs::relative(entry.path(), root).string());
    return files;
}

// The helpers that take a Driver only queue steps; nothing happens on the screen when they are
// called. A script therefore lists its taps and checks in the order they should run, and anything
// that depends on the screen has to be read inside a step.
class SaveGraphImageTest : public TallixTest
{
protected:
    // Runs the application with y = x and y = x² on the paper (tracing y = x when asked), opens the
    // export from the option menu and queues the script's steps.
    enum class Opening
    {
        FromMenu,
        FromSaveKey
    };

    // Queues the paper, the copy of its pixels, the opening of the export and a check of the form,
    // then lets the script add its steps, and only then executes them all. The script has returned
    // by that time, so its steps must copy the script's own locals; references to the test's
    // locals, the host and the driver hold, since these outlive Execute.
    void RunExport(bool tracing, const std::function<void(HeadlessHost&, Driver&)>& script,
                   Opening opening = Opening::FromMenu)
    {
        HeadlessHost host;
        std::ostringstream ignored;
        host.SetOutput(ignored);
        Driver run(host);
        // The host is a local, so the fixture's helpers can use this pointer only while RunExport
        // is active.
        host_ = &host;
        run.Do(
            [this, tracing]
            {
                Form_Graph_EquationList* list = graph_rows::AddEquationList();
                ASSERT_NE(list, nullptr);
                ASSERT_TRUE(graph_rows::AddRow(*list, 0, "x"));
                ASSERT_TRUE(graph_rows::AddRow(*list, 1, "x sq"));
                // Every flag is written, not just the first two, so the paper draws exactly the
                // two rows added above.
                for (int i = 0; i < Form_Graph_Paper::NoOfEquations; ++i)
                    list->GraphsToBeDrawn[i] = i < 2;
                paper_ = graph_rows::ShowPaper(*list, Form_Graph_Paper::CoordinateSystem_Cartesian);
                ASSERT_NE(paper_, nullptr);
                if (tracing)
                {
                    // Tracing is switched on first and then given its equation. This is what later
                    // enables the form's pointer box and gives it a pointer canvas.
                    paper_->OnActionPerformed(*paper_, Form_Graph_Paper::ID_Trace);
                    paper_->OnActionPerformed(*paper_, Form_Graph_Paper::ID_FirstEquation);
                }
            });
        // Has to be a step of its own between showing the paper and opening the export: earlier
        // there is no paper on the screen, later the form covers it. The loop runs y outside and x
        // inside, the order that Pixels::At computes with.
        run.Do(
            [this]
            {
                paperPixels_.colors.clear();
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x)
                        paperPixels_.colors.push_back(host_->ScreenPixel(x, y));
            });
        if (opening == Opening::FromMenu)
        {
            run.Tap(OPTION_KEY.x + OPTION_KEY.width / 2, OPTION_KEY.y + OPTION_KEY.height / 2);
            TapShown(run, "Save Image");
        }
        else
            run.Do([&host] { host.Edit(Osp::Ui::EDIT_COMMAND_SAVE); });
        run.Check(
            [this]
            {
                // The cast gives null when another form is on top. The run is then ended at once,
                // because the steps that follow dereference form_.
                form_ = dynamic_cast<Form_SaveGraphImage*>(Driver::App().GetAppFrame()->GetCurrentForm());
                if (!form_)
                {
                    ADD_FAILURE() << "Save Image did not open the export form: " << host_->DumpNow();
                    host_->Quit();
                }
            });
        script(host, run);
        // Up to here everything was only queued. A failed ASSERT in this function leaves RunExport
        // alone; the test body goes on with the statements after its call.
        ASSERT_EQ(run.Execute(), E_SUCCESS);
        ASSERT_FALSE(host.Failed()) << host.GetError();
    }

    // Taps whatever shows the text, menus and popups included.
    void TapShown(Driver& run, const std::string& text)
    {
        run.Do(
            [this, text]
            {
                // The dump is taken when the step runs, since a menu opened by the step before is
                // not on the screen while the script is being queued.
                nlohmann::json dump = nlohmann::json::parse(host_->DumpNow());
                const nlohmann::json* shown = dump_query::FindShownText(dump, text);
                ASSERT_TRUE(shown) << "nothing shows " << text << " in " << dump["overlays"].dump();
                Osp::Graphics::Point at = dump_query::Centre(*shown);
                host_->Tap(at.x, at.y);
            });
    }
    // Takes a pointer to a member instead of a control: form_ is still null when the script queues
    // the tap, and the control is looked up only when the step runs.
    void TapControl(Driver& run, Osp::Ui::Control* Form_SaveGraphImage::*control)
    {
        run.Do(
            [this, control]
            {
                ASSERT_NE(form_, nullptr);
                // Tap wants screen coordinates, so the control's bounds are first converted from
                // those within its parent.
                Rectangle b = Osp::Ui::GetScreenBoundsOf(*(form_->*control));
                host_->Tap(b.x + b.width / 2, b.y + b.height / 2);
            });
    }
    void Name(Driver& run, const std::string& name)
    {
        // Sets the text on the control itself, without focus or key presses; the test of commit
        // and cancel types through the host instead.
        run.Do([this, name] { form_->pEditField_ImageName->SetText(String(name.c_str())); });
    }
    void Check(Driver& run, CheckButton* Form_SaveGraphImage::*button, bool selected)
    {
        run.Do([this, button, selected] { (form_->*button)->SetSelected(selected); });
    }
    void Format(Driver& run, const std::string& text)
    {
        TapControl(run, reinterpret_cast<Osp::Ui::Control * Form_SaveGraphImage::*>(
                            &Form_SaveGraphImage::pbtn_ImageFormat));
        TapShown(run, text);
    }
    void Save(Driver& run)
    {
        run.Do(
            [this]
            {
                Rectangle b = Osp::Ui::GetScreenBoundsOf(*form_->pbtn_Save);
                host_->Tap(b.x + b.width / 2, b.y + b.height / 2);
            });
    }
    // The message box on top after the save: its title and text.
    void ExpectMessage(Driver& run, const std::string& text)
    {
        // Look fills the screen only when its step runs, long after this function has returned. It
        // is given a plain reference, so the copy of the shared pointer in the check's lambda is
        // what keeps the Screen alive.
        auto s = std::make_shared<Screen>();
        run.Look(*s);
        run.Check([s, text] { EXPECT_EQ(s->Message(), text) << s->dump["overlays"].dump(); });
    }

    // The real file behind the application's /Media/Images; the card's counterpart lies below
    // Storagecard. Tests use these to look at the result from outside the application.
    fs::path Phone(const std::string& name) const { return data_ / "Media/Images" / name; }
    fs::path Card(const std::string& name) const { return data_ / "Storagecard/Media/Images" / name; }

    // Both are set by RunExport's steps and not owned here. They can be used only inside steps,
    // and form_ only as long as the export form is open.
    Form_Graph_Paper* paper_ = nullptr;
    Form_SaveGraphImage* form_ = nullptr;
    // A copy by value, so it can still be compared with the pictures after the application has
    // ended.
    Pixels paperPixels_;
};

} // namespace

// the form

TEST_F(SaveGraphImageTest, OpensWithItsControlsJpegChosenAndThePointerBoxDisabledWithoutTracing)
{
    RunExport(false,
              [&](HeadlessHost&, Driver& run)
              {
                  run.Check(
                      [this]
                      {
                          EXPECT_EQ(form_->GetName(), String("IDF_FORM_SaveGraphImage"));
                          EXPECT_EQ(form_->IF, Osp::Media::IMG_FORMAT_JPG);
                          EXPECT_EQ(form_->pbtn_ImageFormat->GetText(), String("JPEG"));
                          EXPECT_FALSE(form_->pCheckButton_AddTracingPointer->IsEnabled());
                          EXPECT_FALSE(form_->pCheckButton_AddTracingPointer->IsSelected());
                          EXPECT_TRUE(form_->pCheckButton_AddInfoPanel->IsEnabled());
                          // Without tracing there is no pointer canvas at all, which goes with the
                          // disabled box; the test that traces expects the canvas to exist.
                          EXPECT_EQ(form_->pCanvas_OfTracingPointer, nullptr);
                      });
              });
}

// The desktop's Ctrl+S on the paper opens the export as its menu item does; on the export form's
// name field it types nothing.
TEST_F(SaveGraphImageTest, TheSaveKeyOnThePaperOpensTheExport)
{
    RunExport(
        false,
        [&](HeadlessHost& host, Driver& run)
        {
            run.Check(
                [this]
                {
                    EXPECT_TRUE(form_->View == paper_->View);
                    form_->pEditField_ImageName->SetFocus();
                });
            // The focus was moved to the name field in the step before, so this second save
            // command reaches the form while the field has the focus. Neither a new form nor a
            // typed character may come of it.
            run.Do([&host] { host.Edit(Osp::Ui::EDIT_COMMAND_SAVE); });
            run.Check(
                [this]
                {
                    EXPECT_EQ(Driver::App().GetAppFrame()->GetCurrentForm(), form_);
                    EXPECT_EQ(form_->pEditField_ImageName->GetText(), String(""));
                });
        },
        Opening::FromSaveKey);
}

TEST_F(SaveGraphImageTest, TheFormatMenuSetsFormatAndButtonText)
{
    // JPEG comes last because the form opens with it: chosen first, it would match even if the
    // menu did nothing, but after PNG it is a real change.
    const std::pair<const char*, Osp::Media::ImageFormat> cases[] = {{"BMP", Osp::Media::IMG_FORMAT_BMP},
                                                                     {"PNG", Osp::Media::IMG_FORMAT_PNG},
                                                                     {"JPEG", Osp::Media::IMG_FORMAT_JPG}};
    RunExport(true,
              [&](HeadlessHost&, Driver& run)
              {
                  run.Check([this] { EXPECT_TRUE(form_->pCheckButton_AddTracingPointer->IsEnabled()); });
                  for (const auto& [text, format] : cases)
                  {
                      Format(run, text);
                      // The step runs after the loop has moved on, so text and format are copied.
                      // Naming them in the capture also gets round the C++17 rule that structured
                      // bindings cannot be captured directly.
                      run.Check(
                          [this, text = std::string(text), format = format]
                          {
                              EXPECT_EQ(form_->IF, format) << text;
                              EXPECT_EQ(form_->pbtn_ImageFormat->GetText(), String(text.c_str()));
                          });
                  }
              });
}

TEST_F(SaveGraphImageTest, CommittingOrCancellingTheNameMovesTheFocusToTheFormatButton)
{
    RunExport(false,
              [&](HeadlessHost& host, Driver& run)
              {
                  // A line feed commits and Escape cancels. In the second round the field still
                  // holds sine from the first, gets sine and Escape typed into it, and must read
                  // sine as before.
                  for (const char* ending : {"\n", "\x1b"})
                  {
                      TapControl(run, reinterpret_cast<Osp::Ui::Control * Form_SaveGraphImage::*>(
                                          &Form_SaveGraphImage::pEditField_ImageName));
                      // The first round ends with the focus on the format button, so in the second
                      // the tap has to bring it back before anything is typed.
                      run.Check([this] { EXPECT_TRUE(form_->pEditField_ImageName->HasFocus()); });
                      run.Do([&host, ending] { host.Type(std::string("sine") + ending); });
                      run.Check(
                          [this, ending]
                          {
                              EXPECT_TRUE(form_->pbtn_ImageFormat->HasFocus())
                                  << (ending[0] == '\n' ? "commit" : "cancel");
                              EXPECT_EQ(form_->pEditField_ImageName->GetText(), String("sine"));
                          });
                  }
              });
}

TEST_F(SaveGraphImageTest, BackReturnsToThePaperAndRemovesTheForm)
{
    RunExport(false,
              [&](HeadlessHost&, Driver& run)
              {
                  TapControl(run, reinterpret_cast<Osp::Ui::Control * Form_SaveGraphImage::*>(
                                      &Form_SaveGraphImage::pbtn_Back));
                  run.Check(
                      [this]
                      {
                          // Finding no control of that name shows that the form was taken out of
                          // the frame and not just covered by the paper; form_ must not be used
                          // after this.
                          Frame* frame = Driver::App().GetAppFrame();
                          EXPECT_EQ(frame->GetCurrentForm(), paper_);
                          EXPECT_EQ(frame->GetControl("IDF_FORM_SaveGraphImage"), nullptr);
                      });
              });
}

// saving

// Phone storage, the name sine and PNG give /Media/Images/sine.png, the paper's pixels exactly.
TEST_F(SaveGraphImageTest, EachFormatHoldsThePapersPixels)
{
    struct Case
    {
        const char* menuText;
        const char* file;
        int tolerance;
    };
    // PNG and BMP keep every pixel, so no difference is allowed. JPEG loses detail, so a single
    // pixel may be off by 40 while the average has to stay near 4.
    const Case cases[] = {{"PNG", "sine.png", 0}, {"BMP", "sine.bmp", 0}, {"JPEG", "sine.jpg", 40}};
    RunExport(
        false,
        [&](HeadlessHost&, Driver& run)
        {
            Check(run, &Form_SaveGraphImage::pCheckButton_AddInfoPanel, false);
            Name(run, "sine");
            // The name stays sine throughout; the extension differs with each format, so no round
            // meets an existing file and the overwrite question does not come up.
            for (const Case& c : cases)
            {
                Format(run, c.menuText);
                Save(run);
                ExpectMessage(run, "Image Saved...");
                run.Wait(1000);
                run.Check(
                    [this, c]
                    {
                        std::unique_ptr<Bitmap> picture = Decode(std::string("/Media/Images/") + c.file);
                        ASSERT_NE(picture, nullptr) << c.file;
                        ASSERT_EQ(picture->GetWidth(), kWidth);
                        ASSERT_EQ(picture->GetHeight(), kHeight);
                        // the buttons and the panel are no part of the paper's picture
                        const Rectangle skipped[] = {OPTION_KEY, Rectangle(390, 610, 90, 190),
                                                     Rectangle(65, 100, 300, 130)};
                        long long total = 0;
                        int worst = 0;
                        int compared = 0;
                        // Every third pixel in both directions gives 160 x 267 = 42720 samples,
                        // less those in the skipped areas. That is dense enough to notice a
                        // shifted picture and saves decoding work on all 384000 points.
                        for (int y = 0; y < kHeight; y += 3)
                            for (int x = 0; x < kWidth; x += 3)
                            {
                                if (std::any_of(std::begin(skipped), std::end(skipped),
                                                [&](const Rectangle& r) { return r.Contains(Point(x, y)); }))
                                    continue;
                                int d = Distance(PixelOf(*picture, x, y), paperPixels_.At(x, y));
                                worst = std::max(worst, d);
                                total += d;
                                ++compared;
                            }
                        EXPECT_LE(worst, c.tolerance) << c.file;
                        // This is a whole-number division: for JPEG the limit is 40 / 10 = 4, so
                        // an average of 4.9 still counts as 4. For PNG and BMP the strict check is
                        // the one on the worst pixel, since an average below 1 becomes 0.
                        EXPECT_LE(total / compared, c.tolerance / 10) << c.file;
                    });
            }
        });
    // The first bytes tell the format that was really written. A picture that decodes well could
    // still be in another format than its extension says.
    EXPECT_EQ(ReadReal(Phone("sine.png")).substr(0, 4), "\x89PNG");
    EXPECT_EQ(ReadReal(Phone("sine.bmp")).substr(0, 2), "BM");
    EXPECT_EQ(ReadReal(Phone("sine.jpg")).substr(0, 2), "\xFF\xD8");
}

// Both storages selected: the phone folder; the card alone: the card's; neither: nothing.
TEST_F(SaveGraphImageTest, TheStorageBoxesChooseTheFolder)
{
    RunExport(false,
              [&](HeadlessHost&, Driver& run)
              {
                  Check(run, &Form_SaveGraphImage::pCheckButton_StoragePhone, true);
                  Check(run, &Form_SaveGraphImage::pCheckButton_StorageMCard, true);
                  Name(run, "both");
                  Save(run);
                  ExpectMessage(run, "Image Saved...");
                  run.Wait(1000);
                  // The card's box stays selected from the first save, so this leaves the card
                  // alone.
                  Check(run, &Form_SaveGraphImage::pCheckButton_StoragePhone, false);
                  Name(run, "card");
                  Save(run);
                  ExpectMessage(run, "Image Saved...");
                  run.Wait(1000);
                  // Now neither box is selected, so the form has no folder to build a path from
                  // and reports that instead of saving.
                  Check(run, &Form_SaveGraphImage::pCheckButton_StorageMCard, false);
                  Name(run, "nowhere");
                  Save(run);
                  ExpectMessage(run, "Image Path is blank!");
                  run.Wait(5000);
              });
    // The files end in .jpg because the format was left as the form opened with it.
    EXPECT_TRUE(fs::is_regular_file(Phone("both.jpg")));
    EXPECT_FALSE(fs::exists(Card("both.jpg")));
    EXPECT_TRUE(fs::is_regular_file(Card("card.jpg")));
    EXPECT_FALSE(fs::exists(Phone("card.jpg")));
    EXPECT_EQ(FilesBelow(data_ / "Media").count("Images/nowhere.jpg"), 0u);
    EXPECT_FALSE(fs::exists(Card("nowhere.jpg")));
}

// No keeps the old file; Yes and a time-out of the question replace it.
TEST_F(SaveGraphImageTest, AnExistingFileIsReplacedUnlessTheAnswerIsNo)
{
    struct Case
    {
        const char* name;
        int answer;
        bool replaced;
    };
    // An answer of -1 stands for giving none: the step waits 8000 ms instead, and the question
    // runs out.
    const Case cases[] = {
        {"no", MSGBOX_RESULT_NO, false}, {"yes", MSGBOX_RESULT_YES, true}, {"late", -1, true}};
    // Written before the application starts, so each save finds its name taken. Each stream is a
    // temporary and is closed at the end of its statement.
    for (const Case& c : cases)
        std::ofstream(Phone(std::string(c.name) + ".png")) << "old picture";
    RunExport(false,
              [&](HeadlessHost& host, Driver& run)
              {
                  Format(run, "PNG");
                  for (const Case& c : cases)
                  {
                      Name(run, c.name);
                      Save(run);
                      ExpectMessage(run, "Overwrite?");
                      run.Do(
                          [&host, c]
                          {
                              if (c.answer < 0)
                                  host.Wait(8000);
                              else
                                  host.Answer(c.answer);
                          });
                      // After No there is no message to expect, and the next round follows
                      // directly with the form still open.
                      if (c.replaced)
                      {
                          ExpectMessage(run, "Image Saved...");
                          run.Wait(1000);
                      }
                  }
              });
    for (const Case& c : cases)
    {
        std::string bytes = ReadReal(Phone(std::string(c.name) + ".png"));
        // Both sides are truth values: for no the old text must still be there (true == true), for
        // yes and late it must be gone (false == false).
        EXPECT_EQ(bytes == "old picture", !c.replaced) << c.name;
        // Changed content alone could also be an empty or broken file, so the PNG signature is
        // checked as well.
        if (c.replaced)
        {
            EXPECT_EQ(bytes.substr(0, 4), "\x89PNG") << c.name;
        }
    }
}

// While tracing, the panel (green texts) and the pointer (red) are copied in at their places on
// the paper only when their boxes are checked.
TEST_F(SaveGraphImageTest, PanelAndPointerAreCopiedInAtTheirPlacesWhenAsked)
{
    Rectangle panel;
    Rectangle pointer;
    RunExport(true,
              [&](HeadlessHost&, Driver& run)
              {
                  run.Check(
                      [&]
                      {
                          // Copied while the form exists, because the rectangles are needed after
                          // the application has ended.
                          panel = form_->rectInfoPanel;
                          pointer = form_->rectTP;
                          ASSERT_NE(form_->pCanvas_OfTracingPointer, nullptr);
                      });
                  Format(run, "PNG");
                  Name(run, "with");
                  Save(run);
                  run.Wait(1000);
                  // The second save differs from the first only in its two boxes, so any green or
                  // red found in the first picture alone comes from them.
                  Check(run, &Form_SaveGraphImage::pCheckButton_AddInfoPanel, false);
                  Check(run, &Form_SaveGraphImage::pCheckButton_AddTracingPointer, false);
                  Name(run, "without");
                  Save(run);
                  run.Wait(1000);
              });
    std::unique_ptr<Bitmap> with = Decode("/Media/Images/with.png");
    std::unique_ptr<Bitmap> without = Decode("/Media/Images/without.png");
    ASSERT_TRUE(with && without);
    // Counts exact matches, adding 1 for each true comparison. This works because the pictures are
    // PNG, which keeps colours unchanged.
    auto count = [](const Bitmap& picture, const Rectangle& r, const Color& color)
    {
        int n = 0;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                n += PixelOf(picture, x, y) == color;
        return n;
    };
    const Color green(0, 255, 0);
    EXPECT_GT(count(*with, panel, green), 50);
    EXPECT_EQ(count(*without, panel, green), 0);
    EXPECT_GT(count(*with, pointer, Color::COLOR_RED), 20);
    EXPECT_EQ(count(*without, pointer, Color::COLOR_RED), 0);
    // Outside the pointer's rectangle each pixel of the panel must equal the one seen on the
    // paper, which proves its place as well as its content. The search stops at the first
    // difference, so a panel moved by one pixel gives one failure and not thousands.
    for (int y = panel.y; y < panel.y + panel.height; ++y)
        for (int x = panel.x; x < panel.x + panel.width; ++x)
            if (!pointer.Contains(Point(x, y)) && PixelOf(*with, x, y) != paperPixels_.At(x, y))
            {
                ADD_FAILURE() << "the panel differs from the screen's at (" << x << ", " << y << ")";
                return;
            }
}

// bad names

// The name builds a path: anything that could leave the folder or hide the file is refused and
// nothing is written anywhere; blanks around a name are dropped.
TEST_F(SaveGraphImageTest, HostileNamesAreRefusedAndWriteNothing)
{
    // Exactly the longest name allowed. It is saved at the end of the test, while the same name
    // with one more n is among the refused ones, so both sides of the limit are covered.
    const std::string longest(Form_SaveGraphImage::IMAGE_NAME_MAX, 'n');
    // The length 8 for the name with a NUL is needed: without it the string would end at nul, a
    // good name. The last case has 90 + 1 + 20 = 111 characters and is a lone dot once its blanks
    // are dropped, so the name has to be judged after trimming too.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "Image Name is blank!"},
        {"   ", "Image Name is blank!"},
        {"../escape", "Invalid Image Name!"},
        {"a/b", "Invalid Image Name!"},
        {"/etc/passwd", "Invalid Image Name!"},
        {"..\\..\\x", "Invalid Image Name!"},
        {".", "Invalid Image Name!"},
        {"..", "Invalid Image Name!"},
        {".hidden", "Invalid Image Name!"},
        {std::string("nul\0name", 8), "Invalid Image Name!"},
        {"tab\there", "Invalid Image Name!"},
        {"line\nbreak", "Invalid Image Name!"},
        {"del\x7f", "Invalid Image Name!"},
        {longest + "n", "Invalid Image Name!"},
        {std::string(90, ' ') + "." + std::string(20, ' '), "Invalid Image Name!"},
    };
    std::set<std::string> before;
    RunExport(false,
              [&](HeadlessHost&, Driver& run)
              {
                  // Taken in a step, when the application is already running, so files it makes
                  // while starting belong to the snapshot.
                  run.Do([&] { before = FilesBelow(data_); });
                  for (const auto& [name, message] : cases)
                  {
                      run.Do(
                          [this, name = name] {
                              // Built from the whole character range, because a conversion from a
                              // C string would stop at the NUL and lose the rest of the name.
                              form_->pEditField_ImageName->SetText(
                                  String(std::u16string(name.begin(), name.end())));
                          });
                      Save(run);
                      ExpectMessage(run, message);
                      run.Wait(5000);
                      // Compares everything below the data folder, not just the pictures, so a
                      // file that landed in another folder of it is noticed. It is repeated for
                      // each name, so a failure points to the name that caused it.
                      run.Check([&, name = name] { EXPECT_EQ(FilesBelow(data_), before) << name; });
                  }
                  Name(run, "  spaced  ");
                  Save(run);
                  ExpectMessage(run, "Image Saved...");
                  run.Wait(1000);
                  Name(run, longest);
                  Save(run);
                  ExpectMessage(run, "Image Saved...");
                  run.Wait(1000);
              });
    EXPECT_TRUE(fs::is_regular_file(Phone("spaced.jpg")));
    EXPECT_TRUE(fs::is_regular_file(Phone(longest + ".jpg")));
    // From Media/Images the name ../escape would lead to this file one folder up.
    EXPECT_FALSE(fs::exists(data_ / "Media/escape.jpg"));
    // What the name consisting of a single dot would give once .jpg is added.
    EXPECT_FALSE(fs::exists(data_ / "Media/Images/..jpg"));
}

// A folder where the picture should go: the platform's error is shown and the form stays.
TEST_F(SaveGraphImageTest, AFailedWriteShowsTheErrorKeepsTheFormAndWhatWasThere)
{
    // A folder carrying the picture's full name makes the write fail even after Yes. The file
    // inside it shows later whether the folder was touched.
    fs::create_directories(Phone("taken.jpg"));
    std::ofstream(Phone("taken.jpg") / "inside.txt") << "kept";
    RunExport(false,
              [&](HeadlessHost& host, Driver& run)
              {
                  Name(run, "taken");
                  Save(run);
                  ExpectMessage(run, "Overwrite?");
                  run.Do([&host] { host.Answer(MSGBOX_RESULT_YES); });
                  auto s = std::make_shared<Screen>();
                  run.Look(*s);
                  run.Check(
                      [s]
                      {
                          // Calling back() on an empty list is undefined, so this has to stop the
                          // step first.
                          ASSERT_FALSE(s->dump["overlays"].empty());
                          const auto& box = s->dump["overlays"].back();
                          EXPECT_EQ(box.value("type", ""), "MessageBox");
                          EXPECT_EQ(box.value("title", ""), "Error") << box.dump();
                          EXPECT_EQ(box.value("text", ""),
                                    "A value given is not valid; the picture was not saved.");
                      });
                  run.Do([&host] { host.Answer(MSGBOX_RESULT_OK); });
                  run.Check([this] { EXPECT_EQ(Driver::App().GetAppFrame()->GetCurrentForm(), form_); });
              });
    EXPECT_EQ(ReadReal(Phone("taken.jpg") / "inside.txt"), "kept");
    // The listing must hold the old file alone, which also rules out a partly written picture left
    // beside the folder.
    EXPECT_EQ(FilesBelow(data_ / "Media/Images"), (std::set<std::string>{"taken.jpg/inside.txt"}));
}
