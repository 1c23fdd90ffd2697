/*
 * Drives a ButtonArray laid out as a calculator keypad through a headless host and checks its
 * events, click sounds, vibration, dump and pixels. Gestures and steps are queued on the host
 * first; Run then builds the form and plays them in that order. Checks that need the live widget
 * therefore sit inside a Step, while checks on the recorded events come after Run. The picture
 * tests add flat-coloured files and read single screen pixels, and the last test compares a whole
 * screenshot with its reference.
 */
#include "ButtonArray.h"
#include "ClickSound.h"
#include "SpeedUP_Functions.h"

#include "../platform/TestApplication.h"
#include "ShotCheck.h"
#include "TestFolders.h"
#include "WidgetTestSupport.h"

#include <osp/Media.h>
#include <osp/System.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace hosted_test_names;
using Orvane::ButtonArray;
using Orvane::ClickSound;

namespace
{

// Top of the array on the screen. Key bounds are relative to the array, so this is added just
// where a screen point is needed.
constexpr int kKeypadY = 400;
constexpr int kKeyWidth = 120;
constexpr int kKeyHeight = 80;
// The clear key has two action ids: a tap reports 117, a long press 118.
constexpr int kClear = 117;
constexpr int kClearLong = 118;

// One key of the calculator keypad: action id, name and face.
struct Key
{
    int id;
    const char* name;
    // Stem of the picture files, to which "_normal.png" and "_pressed.png" are added. It differs
    // from the name where the name would not do in a path: "/" has the stem "division".
    const char* image;
};

// The keypad in row order, four keys a row.
const Key kKeypad[20] = {
    {117, "", "clear"}, {115, "", "MS"}, {119, "", "MemoryOption"}, {114, "=", "="},      {107, "7", "7"},
    {108, "8", "8"},    {109, "9", "9"}, {113, "/", "division"},    {104, "4", "4"},      {105, "5", "5"},
    {106, "6", "6"},    {112, "*", "x"}, {101, "1", "1"},           {102, "2", "2"},      {103, "3", "3"},
    {111, "-", "-"},    {100, "0", "0"}, {120, ".", "point"},       {121, "+/-", "sign"}, {110, "+", "+"},
};

// Bounds relative to the array. Key 105 has index 9, so column 1 and row 2, which gives (120, 160,
// 120, 80).
Rectangle KeyBounds(int index)
{
    return Rectangle((index % 4) * kKeyWidth, (index / 4) * kKeyHeight, kKeyWidth, kKeyHeight);
}

// Screen point in the middle of a key.
Point KeyCentre(int index)
{
    // For key 105 this gives x = 120 + 60 = 180 and y = 400 + 160 + 40 = 600.
    Rectangle b = KeyBounds(index);
    return Point(b.x + b.width / 2, kKeypadY + b.y + b.height / 2);
}

// Gives -1 for an id that is not on the keypad. KeyCentre does not check for that and would return
// x = -60, left of the screen, so the gesture helpers need an id from kKeypad.
int KeyIndex(int id)
{
    for (int i = 0; i < 20; ++i)
        if (kKeypad[i].id == id)
            return i;
    return -1;
}

// Writes a picture of exactly one key's size in a single colour, so that one pixel in the middle
// of a key is enough to tell which face is shown. The function returns void because ASSERT_EQ
// needs that; a failed assert leaves this function but not its caller.
void WriteFlatPicture(const std::filesystem::path& path, const Color& color)
{
    std::filesystem::create_directories(path.parent_path());
    Canvas canvas;
    canvas.Construct(Rectangle(0, 0, kKeyWidth, kKeyHeight));
    canvas.FillRectangle(color, Rectangle(0, 0, kKeyWidth, kKeyHeight));
    ASSERT_EQ(Osp::Media::WritePng(canvas, path.string()), E_SUCCESS);
}

// One action event as the listener heard it: the id, the source (the array, or the id of the button
// that was the source) and how many clicks had sounded by then.
struct Heard
{
    int actionId;
    bool fromArray;
    int sourceButton;
    size_t soundsBefore;
};

// Records the action events of one array.
class Recorder : public IActionEventListener
{
public:
    explicit Recorder(const HeadlessHost& host) : host_(host) {}
    void OnActionPerformed(const Control& source, int actionId) override
    {
        // The run-time type of the source tells the two routes apart: clicks are forwarded with
        // the array as source, long presses come with the button. With the array as source this
        // cast gives null and sourceButton is -1.
        auto* button = dynamic_cast<const Button*>(&source);
        // The sound count has to be read here, while the event is being delivered; after the run
        // it would show just the total and say nothing about the order.
        heard.push_back({actionId, dynamic_cast<const ButtonArray*>(&source) != nullptr,
                         button ? button->GetActionId() : -1, host_.GetSoundPlays().size()});
    }
    std::vector<Heard> heard;

private:
    const HeadlessHost& host_;
};

// Text for failure messages, such as "(105 from array) (118 from button 117) ". An empty list
// reads "nothing", so that the message is not blank.
std::string Describe(const std::vector<Heard>& heard)
{
    std::string text;
    for (const Heard& h : heard)
        text += "(" + std::to_string(h.actionId) + " from " +
                (h.fromArray ? std::string("array") : "button " + std::to_string(h.sourceButton)) + ") ";
    return text.empty() ? "nothing" : text;
}

// The calculator keypad in a form of its own, with a click sound.
class KeypadTest : public ::testing::Test
{
protected:
    KeypadTest() : recorder(host) { widget_test::WriteSilentClip(roots.Res() / "sounds" / "A2.mp3", 5); }
    // The pulses are recorded per process, not per host, so they are cleared here to keep them
    // from reaching the next test.
    ~KeypadTest() override { Osp::System::Vibrator::ClearRecordedPulses(); }

    // Builds the keypad and plays what was queued before the call. afterBuild runs once the keys
    // exist and before the first queued gesture, so it is the place for a state that the gestures
    // should already meet.
    void Run(std::function<void()> afterBuild = nullptr)
    {
        TestApplication::Run(
            [this, afterBuild](TestApplication& app)
            {
                keypad = widget_test::AddClickingWidget<ButtonArray>(app, Rectangle(0, kKeypadY, 480, 400),
                                                                     recorder, sound);
                // Just the clear key gets a long press action; the other nineteen pass false and
                // -1.
                for (int i = 0; i < 20; ++i)
                    keypad->Add_Button(KeyBounds(i), kKeypad[i].id, "", kKeypad[i].name,
                                       kKeypad[i].id == kClear, kKeypad[i].id == kClear ? kClearLong : -1);
                if (afterBuild)
                    afterBuild();
            });
        // Without this check a failure inside the host could look like a mere lack of events,
        // which several tests expect.
        EXPECT_FALSE(host.Failed()) << host.GetError();
    }

    void Tap(int id)
    {
        Point p = KeyCentre(KeyIndex(id));
        host.Tap(p.x, p.y);
    }
    void LongPress(int id)
    {
        Point p = KeyCentre(KeyIndex(id));
        host.LongPress(p.x, p.y);
    }
    void Step(std::function<void()> step) { host.Step(std::move(step)); }

    TempRoots roots;
    // Declared before recorder, which keeps a reference to it: members are built in this order and
    // destroyed in reverse, so the host outlives the recorder.
    HeadlessHost host;
    Recorder recorder;
    ClickSound sound;
    // Null until the build handler in Run has set it, so tests use it just inside queued steps and
    // afterBuild.
    ButtonArray* keypad = nullptr;
};

} // namespace

// ---- clicks -------------------------------------------------------------------------------------

TEST_F(KeypadTest, EveryKeyReportsItsClickOnceFromTheArrayAfterTheClick)
{
    for (const Key& key : kKeypad)
        Tap(key.id);
    Run();
    // An ASSERT, because the loop below indexes the list up to 19 and must not run on a shorter
    // one.
    ASSERT_EQ(recorder.heard.size(), 20u) << Describe(recorder.heard);
    // The taps were queued in table order, so event i belongs to key i. Each tap makes one sound,
    // so the first event must see 1 and the last 20; a count of i would mean that the event came
    // before its click.
    for (size_t i = 0; i < 20; ++i)
    {
        const Heard& h = recorder.heard[i];
        EXPECT_EQ(h.actionId, kKeypad[i].id) << "key " << i;
        EXPECT_TRUE(h.fromArray) << "key " << kKeypad[i].id << " must report the array as source";
        EXPECT_EQ(h.soundsBefore, i + 1) << "key " << kKeypad[i].id << ": the click sounds before the event";
    }
}

TEST_F(KeypadTest, AReleaseOutsideThePressedKeyReportsNothing)
{
    // The finger goes down on "5" at (180, 600) and up on "6" at (300, 600). Neither the key
    // pressed first nor the one under the release may report or click.
    Point from = KeyCentre(KeyIndex(105));
    Point to = KeyCentre(KeyIndex(106));
    host.Press(from.x, from.y);
    host.Move(to.x, to.y);
    host.Release(to.x, to.y);
    Run();
    EXPECT_TRUE(recorder.heard.empty()) << Describe(recorder.heard);
    EXPECT_TRUE(host.GetSoundPlays().empty());
}

TEST_F(KeypadTest, ADisabledKeyReportsNothing)
{
    Tap(105);
    Tap(106);
    // Disabling happens in afterBuild and so before both taps. The tap on 106 shows that the rest
    // of the keypad still works.
    Run([this] { keypad->Get_Button(String("5"))->SetEnabled(false); });
    ASSERT_EQ(recorder.heard.size(), 1u) << Describe(recorder.heard);
    EXPECT_EQ(recorder.heard[0].actionId, 106);
}

TEST_F(KeypadTest, AnIdNeverAddedIsNotForwarded)
{
    Step(
        [this]
        {
            // Calls the array's handler directly, as a button would. 118 is refused like 999: it
            // was registered as a long press action, not as the action of a key. Just 110 gets
            // through, hence one event and one sound.
            keypad->OnActionPerformed(*keypad, 999);
            keypad->OnActionPerformed(*keypad, kClearLong);
            keypad->OnActionPerformed(*keypad, 110);
        });
    Run();
    ASSERT_EQ(recorder.heard.size(), 1u) << Describe(recorder.heard);
    EXPECT_EQ(recorder.heard[0].actionId, 110);
    EXPECT_EQ(host.GetSoundPlays().size(), 1u) << "refused ids make no click";
}

TEST_F(KeypadTest, AnArrayWithoutListenerSwallowsClicks)
{
    Tap(105);
    Run(
        [this]
        {
            // The second array lies at the same place as the first and is added later, so it takes
            // the tap on 105. Having a null listener it must drop the click, and the recorder on
            // the first array hears nothing.
            auto* orphan = new ButtonArray;
            orphan->Create(Rectangle(0, kKeypadY, 480, 400), nullptr);
            keypad->GetParent()->AddControl(*orphan);
            orphan->Add_Button(KeyBounds(KeyIndex(105)), 105, "", "5", false, -1);
        });
    EXPECT_TRUE(recorder.heard.empty()) << Describe(recorder.heard);
}

// ---- long presses -------------------------------------------------------------------------------

TEST_F(KeypadTest, LongPressOnClearReportsTheLongIdFromTheButtonAndSwallowsTheRelease)
{
    LongPress(kClear);
    Run();
    ASSERT_EQ(recorder.heard.size(), 1u) << Describe(recorder.heard);
    // The event carries the long id 118, while its source is the button whose own action id is
    // still 117.
    EXPECT_EQ(recorder.heard[0].actionId, kClearLong);
    EXPECT_EQ(recorder.heard[0].sourceButton, kClear) << "the held button is the source";
    EXPECT_EQ(recorder.heard[0].soundsBefore, 1u);
    EXPECT_EQ(host.GetSoundPlays().size(), 1u) << "the swallowed release makes no second click";
}

TEST_F(KeypadTest, LongPressOnAKeyWithoutLongActionClicksOnRelease)
{
    // These keys were added with -1 as their long action, so holding them must end in an ordinary
    // click from the array.
    const int ids[] = {105, 114, 115, 119, 121};
    for (int id : ids)
        LongPress(id);
    Run();
    ASSERT_EQ(recorder.heard.size(), 5u) << Describe(recorder.heard);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(recorder.heard[i].actionId, ids[i]);
        EXPECT_TRUE(recorder.heard[i].fromArray);
    }
}

TEST_F(KeypadTest, TheNextTapAfterALongPressIsForwarded)
{
    // Tapping the same key again shows that just one release is swallowed: the ids heard are 118,
    // 117 and 107.
    LongPress(kClear);
    Tap(kClear);
    Tap(107);
    Run();
    ASSERT_EQ(recorder.heard.size(), 3u) << Describe(recorder.heard);
    EXPECT_EQ(recorder.heard[0].actionId, kClearLong);
    EXPECT_EQ(recorder.heard[1].actionId, kClear);
    EXPECT_TRUE(recorder.heard[1].fromArray);
    EXPECT_EQ(recorder.heard[2].actionId, 107);
}

// The key reported is the one under the finger when the press turns long: a finger that slid a few
// pixels from the clear key onto its neighbour gets nothing, one that slid onto the clear key gets
// the long action from the key it first pressed.
TEST_F(KeypadTest, LongPressGoesByTheKeyUnderTheFinger)
{
    // The clear key covers x from 0 to 119 and key 115 starts at 120. The gestures cross that edge
    // between x = 117 and x = 123, a slide of six pixels.
    const int y = KeyCentre(0).y;
    host.Press(kKeyWidth - 3, y);
    host.Move(kKeyWidth + 3, y);
    host.Wait(1000);
    host.Release(kKeyWidth + 3, y);
    host.Wait(400);
    host.Press(kKeyWidth + 3, y);
    host.Move(kKeyWidth - 3, y);
    host.Wait(1000);
    host.Release(kKeyWidth - 3, y);
    Run();
    // One event for two gestures. The first brings no long action, as key 115 has none, and no
    // click either, as the release is outside the key first pressed.
    ASSERT_EQ(recorder.heard.size(), 1u) << Describe(recorder.heard);
    EXPECT_EQ(recorder.heard[0].actionId, kClearLong);
    EXPECT_EQ(recorder.heard[0].sourceButton, 115);
}

// ---- vibration ----------------------------------------------------------------------------------

TEST_F(KeypadTest, NoVibratorRunsUnlessVibrationIsOn)
{
    Osp::System::Vibrator::ClearRecordedPulses();
    Tap(105);
    LongPress(kClear);
    // Runs between the two rounds of gestures, so it sees the tap and the long press made while
    // vibration was still off.
    Step([] { EXPECT_TRUE(Osp::System::Vibrator::GetRecordedPulses().empty()); });
    Step([this] { keypad->Set_Vibration(true); });
    Tap(105);
    LongPress(kClear);
    Run();
    const auto& pulses = Osp::System::Vibrator::GetRecordedPulses();
    // One record for the tap and one for the long press of the second round. The four events
    // checked below show that both rounds were heard alike.
    ASSERT_EQ(pulses.size(), 2u);
    for (const auto& pulse : pulses)
    {
        EXPECT_EQ(pulse.onPeriod, 18000);
        EXPECT_EQ(pulse.offPeriod, 300);
        EXPECT_EQ(pulse.count, 2);
        EXPECT_EQ(pulse.level, 100);
    }
    EXPECT_EQ(recorder.heard.size(), 4u);
}

// ---- finding keys -------------------------------------------------------------------------------

TEST_F(KeypadTest, KeysAreFoundByIdNameAndPoint)
{
    Step(
        [this]
        {
            EXPECT_EQ(keypad->Get_Button(114), keypad->Get_Button(String("=")));
            // Index 3 is the last key of the first row: x = 3 * 120 = 360. The bounds are relative
            // to the array, so y is 0 and not 400.
            EXPECT_EQ(keypad->Get_Button(114)->GetBounds(), Rectangle(360, 0, 120, 80));
            EXPECT_EQ(keypad->Get_Button(999), nullptr);
            EXPECT_EQ(keypad->Get_Button(String("no such key")), nullptr);
            EXPECT_EQ(keypad->Get_Button(String(""))->GetActionId(), kClear) << "the first unnamed key";

            EXPECT_EQ(keypad->Get_ButtonIndex_From_ClickedEventID(kClear), 0);
            EXPECT_EQ(keypad->Get_ButtonIndex_From_ClickedEventID(110), 19);
            // Index 0 is thus the answer for the clear key and for an unknown id alike, whereas
            // Get_Button gives null for an unknown one.
            EXPECT_EQ(keypad->Get_ButtonIndex_From_ClickedEventID(999), 0)
                << "unknown ids give the first index";

            // These points are relative to the array. A key's right and bottom edges are
            // exclusive: x = 119 still belongs to the clear key and 120 to its neighbour, and
            // (479, 399) is the last pixel of the last key.
            EXPECT_EQ(keypad->Get_ButtonFromPoint(Point(0, 0))->GetActionId(), kClear);
            EXPECT_EQ(keypad->Get_ButtonFromPoint(Point(119, 79))->GetActionId(), kClear);
            EXPECT_EQ(keypad->Get_ButtonFromPoint(Point(120, 79))->GetActionId(), 115);
            EXPECT_EQ(keypad->Get_ButtonFromPoint(Point(479, 399))->GetActionId(), 110);
            EXPECT_EQ(keypad->Get_ButtonFromPoint(Point(480, 399)), nullptr);
            EXPECT_EQ(keypad->Get_ButtonFromPoint(Point(-1, 10)), nullptr);
        });
    Run();
}

TEST_F(KeypadTest, DumpShowsEveryKeyAndTheLongPressPairs)
{
    std::string dump;
    // The dump has to be taken while the form is alive; the text is kept in a local string and
    // parsed after the run.
    Step([&] { dump = host.DumpNow(); });
    Run();
    nlohmann::json form = nlohmann::json::parse(dump);
    const nlohmann::json& array = form["controls"][0];
    ASSERT_EQ(array["type"], "ButtonArray");
    EXPECT_EQ(array["bounds"], nlohmann::json::parse("[0,400,480,400]"));
    // One pair of action id and long press id for each key that has a long action, so just the
    // clear key appears.
    EXPECT_EQ(array["long_press"], nlohmann::json::parse("[[117,118]]"));
    EXPECT_EQ(array["vibration"], false);
    ASSERT_EQ(array["children"].size(), 20u);
    for (size_t i = 0; i < 20; ++i)
    {
        EXPECT_EQ(array["children"][i]["action"], kKeypad[i].id);
        EXPECT_EQ(array["children"][i]["name"], kKeypad[i].name);
    }
}

// ---- pictures -----------------------------------------------------------------------------------

// Faces in flat colours: red normal, blue pressed, green as a replacement pressed face.
class KeypadPictureTest : public KeypadTest
{
protected:
    KeypadPictureTest()
    {
        WriteFlatPicture(roots.Res() / "keys" / "red.png", Color(255, 0, 0));
        WriteFlatPicture(roots.Res() / "keys" / "blue.png", Color(0, 0, 255));
        WriteFlatPicture(roots.Res() / "keys" / "green.png", Color(0, 255, 0));
        // Begins like a PNG file but holds no image, so opening it works and decoding it fails.
        std::ofstream(roots.Res() / "keys" / "corrupt.png", std::ios::binary) << "\x89PNG\r\n\x1a\n broken";
    }

    // What the middle of key 105 shows now, released or pressed.
    void ExpectFace(const char* what, const Color& released, const Color& pressed)
    {
        Point p = KeyCentre(KeyIndex(105));
        // The steps run after this method has returned, so they copy the point and the colours.
        // The text is copied as a pointer only, which is why callers pass string literals.
        Step([=, this] { EXPECT_EQ(host.ScreenPixel(p.x, p.y), released) << what << ", released"; });
        host.Press(p.x, p.y);
        // Gives the pressed face time to be drawn, yet is short enough not to become a long press.
        host.Wait(50);
        Step([=, this] { EXPECT_EQ(host.ScreenPixel(p.x, p.y), pressed) << what << ", pressed"; });
        host.Release(p.x, p.y);
        host.Wait(400);
    }
};

TEST_F(KeypadPictureTest, PathsSetTheFacesAndEmptyOrBadPathsKeepThem)
{
    const Color red(255, 0, 0), blue(0, 0, 255), green(0, 255, 0);
    Step([this] { keypad->Set_Bitmap(105, "/Res/keys/red.png", "/Res/keys/blue.png", nullptr); });
    ExpectFace("both paths", red, blue);
    Step([this] { keypad->Set_Bitmap(105, "", "/Res/keys/green.png", nullptr); });
    ExpectFace("pressed path only", red, green);
    Step(
        [this]
        {
            // Four loads that cannot succeed: a file that is not there, one that does not decode
            // and two paths that lead outside the resources. The faces set before, red and green,
            // must stay.
            keypad->Set_Bitmap(105, "/Res/keys/missing.png", "/Res/keys/corrupt.png", nullptr);
            keypad->Set_Bitmap(105, "/Res/../Home/x.png", "/etc/passwd", nullptr);
            // Were this applied to key 105 by mistake, both of its faces would turn blue and the
            // next check would fail.
            keypad->Set_Bitmap(999, "/Res/keys/blue.png", "/Res/keys/blue.png", nullptr);
        });
    ExpectFace("missing, corrupt, refused paths and an unknown id", red, green);
    Run();
    // ExpectFace presses and releases key 105 once per call, and it was called three times.
    EXPECT_EQ(recorder.heard.size(), 3u);
}

TEST_F(KeypadPictureTest, APressedFaceIsReadWhenItsKeyIsFirstPressed)
{
    const Color red(255, 0, 0), blue(0, 0, 255);
    Step([this] { keypad->Set_Bitmap(105, "/Res/keys/red.png", "/Res/keys/late.png", nullptr); });
    // Must come after the step that sets the path. Reading the file at that moment would find
    // nothing, so a blue pressed face proves that it is read later.
    Step([this] { WriteFlatPicture(roots.Res() / "keys" / "late.png", Color(0, 0, 255)); });
    ExpectFace("a pressed face written after it was set", red, blue);
    Run();
}

TEST_F(KeypadPictureTest, DisabledKeysShowTheDisabledBitmap)
{
    Point p = KeyCentre(KeyIndex(105));
    Step(
        [this]
        {
            Orvane::SpeedUP_Functions loader;
            // Deleted at the end of this step, before the pixel is read, so the key must be able
            // to draw its disabled face without the caller's bitmap.
            std::unique_ptr<Bitmap> disabled(loader.Get_BitmapN("/Res/keys/green.png"));
            ASSERT_NE(disabled, nullptr);
            keypad->Set_Bitmap(105, "/Res/keys/red.png", "/Res/keys/blue.png", disabled.get());
            keypad->Get_Button(105)->SetEnabled(false);
            keypad->RequestRedraw();
        });
    host.Wait(50);
    Step([=, this] { EXPECT_EQ(host.ScreenPixel(p.x, p.y), Color(0, 255, 0)); });
    Run();
}

TEST_F(KeypadPictureTest, BitmapsAreSetAndDeletedOnceWhenAsked)
{
    const Color red(255, 0, 0), blue(0, 0, 255);
    Step(
        [this]
        {
            Orvane::SpeedUP_Functions loader;
            // The last argument, true, hands the bitmaps over for deletion, so the caller keeps no
            // pointer to them.
            keypad->Set_Bitmap(105, loader.Get_BitmapN("/Res/keys/red.png"),
                               loader.Get_BitmapN("/Res/keys/blue.png"), nullptr, true);
            // One bitmap serves as all three faces and must be deleted once, not three times. A
            // double delete would show up as a crash or under a memory checker rather than as a
            // failed expectation.
            Bitmap* shared = loader.Get_BitmapN("/Res/keys/green.png");
            keypad->Set_Bitmap(106, shared, shared, shared, true);
            // No key has this id, but the bitmap was handed over all the same, and nobody else is
            // left to delete it.
            keypad->Set_Bitmap(999, loader.Get_BitmapN("/Res/keys/green.png"), nullptr, nullptr, true);
            std::unique_ptr<Bitmap> kept(loader.Get_BitmapN("/Res/keys/blue.png"));
            // With false the caller stays the owner, and the unique_ptr deletes the bitmap when
            // the step ends.
            keypad->Set_Bitmap(107, kept.get(), nullptr, nullptr, false);
        });
    ExpectFace("bitmaps handed over", red, blue);
    Run();
}

TEST_F(KeypadPictureTest, TheBackgroundShowsWhereNoKeyCovers)
{
    Step(
        [this]
        {
            keypad->GetParent()->SetBackgroundColor(Color(7, 7, 7));
            // Hiding the key lets the pixel at its centre show what lies behind it: first the
            // form, then the array's colour, then the array's picture.
            keypad->Get_Button(105)->SetShowState(false);
            keypad->RequestRedraw();
        });
    Point p = KeyCentre(KeyIndex(105));
    host.Wait(50);
    Step([=, this]
         { EXPECT_EQ(host.ScreenPixel(p.x, p.y), Color(7, 7, 7)) << "a bare array shows the form"; });
    // A bitmap that was never constructed leaves just the colour to be shown.
    Step([this] { keypad->Set_ButtonArray_Backgroung(Bitmap(), Color(10, 20, 30)); });
    host.Wait(50);
    Step([=, this] { EXPECT_EQ(host.ScreenPixel(p.x, p.y), Color(10, 20, 30)); });
    Step(
        [this]
        {
            Canvas big;
            big.Construct(Rectangle(0, 0, 480, 400));
            big.FillRectangle(Color(0, 0, 255), Rectangle(0, 0, 480, 400));
            std::unique_ptr<Bitmap> whole(new Bitmap);
            whole->Construct(big, Rectangle(0, 0, 480, 400));
            // The picture is as large as the array and takes precedence over the colour passed
            // with it, so the pixel must be blue and not (10, 20, 30).
            keypad->Set_ButtonArray_Backgroung(*whole, Color(10, 20, 30));
        });
    host.Wait(50);
    Step([=, this] { EXPECT_EQ(host.ScreenPixel(p.x, p.y), Color(0, 0, 255)); });
    Run();
}

// ---- screenshot ---------------------------------------------------------------------------------

// ButtonArray_keypad.png, written beside the test program and compared with its reference: the
// calculator keypad with the build's faces, the "5" key held down.
using KeypadScreenshot = widget_test::BuiltPicturesTest;

TEST_F(KeypadScreenshot, KeypadWithTheBuiltFaces)
{
    if (!BuiltHas("480x800/ButtonArray/clear_normal.png"))
        GTEST_SKIP() << "no built faces (build the resources target)";
    // Queued before the form is run, like the gestures in the other tests, so the shot is taken
    // once the keypad below is in place.
    ShotWhileHeld(KeyCentre(KeyIndex(105)), "ButtonArray_keypad.png");
    RunOnBlackForm(
        [&](Form& form)
        {
            auto* keypad = new ButtonArray;
            keypad->Create(Rectangle(0, kKeypadY, 480, 400), nullptr);
            form.AddControl(*keypad);
            Orvane::SpeedUP_Functions loader;
            // One bitmap is shared by the twenty keys and lives until the loop is done, so it must
            // not be handed over to any of them.
            std::unique_ptr<Bitmap> disabled(
                loader.Get_BitmapN("/Res/480x800/ButtonArray/DisabledButton.png"));
            for (int i = 0; i < 20; ++i)
            {
                const Key& key = kKeypad[i];
                keypad->Add_Button(KeyBounds(i), key.id, "", key.name, key.id == kClear,
                                   key.id == kClear ? kClearLong : -1);
                // For the clear key the two paths become
                // "/Res/480x800/ButtonArray/clear_normal.png" and
                // "/Res/480x800/ButtonArray/clear_pressed.png".
                String stem = String("/Res/480x800/ButtonArray/") + String(key.image);
                keypad->Set_Bitmap(key.id, stem + "_normal.png", stem + "_pressed.png", disabled.get());
            }
        });
    shot_check::ExpectMatchesReference(ShotPath("ButtonArray_keypad.png"));
}
