#include <osp/App.h>
#include <osp/Media.h>
#include <osp/Runtime.h>
#include <osp/Ui.h>
#include <osp/UiControls.h>
#include <osp/Uix.h>

#include "HeadlessHost.h"
#include "KeyLog.h"
#include "Script.h"
#include "SdlHost.h"
#include "TestApplication.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>

using namespace Osp;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;
using Osp::Hosts::SdlHost;

namespace
{

// The window draws into memory with the software renderer and the sound goes nowhere, whatever
// the machine has.
const bool driversChosen = []
{
    // Runs while the program's globals are set up, before a test can open a host, because SDL
    // reads these variables when it starts its video and audio. The final 1 overwrites what the
    // machine had set.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    return true;
}();

// Screen pixels are multiplied by this for the window: 480 by 800 becomes 960 by 1600, and a click
// at 100,200 is sent as 200,400.
constexpr int SCALE = 2;
// Past the long-press time of a key.
constexpr int HELD_KEY_MS = 1100;

// Writes each touch and key it hears as one line.
class InputLog : public ITouchEventListener, public KeyLog
{
public:
    void OnTouchPressed(const Control&, const Graphics::Point& p, const TouchEventInfo&) override
    {
        Add("pressed", p);
    }
    void OnTouchLongPressed(const Control&, const Graphics::Point& p, const TouchEventInfo&) override
    {
        Add("long", p);
    }
    void OnTouchReleased(const Control&, const Graphics::Point& p, const TouchEventInfo&) override
    {
        Add("released", p);
    }
    void OnTouchMoved(const Control&, const Graphics::Point& p, const TouchEventInfo&) override
    {
        Add("moved", p);
    }
    void OnTouchDoublePressed(const Control&, const Graphics::Point& p, const TouchEventInfo&) override
    {
        Add("double", p);
    }
    void OnTouchFocusIn(const Control&, const Graphics::Point&, const TouchEventInfo&) override {}
    void OnTouchFocusOut(const Control&, const Graphics::Point&, const TouchEventInfo&) override {}

private:
    void Add(const char* what, const Graphics::Point& p)
    {
        events.push_back(std::string(what) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
};

// Runs code once after a delay on the host's clock.
class Later : public Base::Runtime::ITimerEventListener
{
public:
    // The timer keeps a reference to this object, so a Later must not move; tests hold it in a
    // unique_ptr. It has to be created while the application runs and kept alive until it fires,
    // as destroying it takes the timer along.
    Later(int milliseconds, std::function<void()> run) : run_(std::move(run))
    {
        timer_.Construct(*this);
        timer_.Start(milliseconds);
    }
    void OnTimerExpired(Base::Runtime::Timer&) override { run_(); }

private:
    // Declared before the timer, so it is destroyed after it and the timer cannot outlive the code
    // it calls.
    std::function<void()> run_;
    Base::Runtime::Timer timer_;
};

// A desktop host on SDL's display-less driver, with roots of its own.
// Notes each key as the host names it ("down ctrl+shift+C", "up Page_Up", "repeat" for the
// keyboard's repeats), and does what the desktop's key table does for the few keys these tests use.
class KeyPolicyLog : public IKeyPolicy
{
public:
    bool OnKeyDown(const KeyStroke& key) override
    {
        keys.push_back("down " + Describe(key));
        if (key.name == "Page_Up" || key.name == "Page_Down")
            Keyboard::PressSideKey(key.name == "Page_Up" ? KEY_SIDE_UP : KEY_SIDE_DOWN);
        else if (key.ctrl && key.name == "r")
            Keyboard::TurnPhone();
        else if (key.ctrl && key.name == "q" && !key.repeat)
            App::Application::GetInstance()->Terminate();
        else if (key.name == "Return" || key.name == "BackSpace")
            Keyboard::Type(Base::String(key.name == "Return" ? "\n" : "\b"));
        else if (!key.ctrl && CharacterOfKeyName(key.name))
        {
            Base::String text;
            text.Append(static_cast<mchar>(CharacterOfKeyName(key.name)));
            Keyboard::Type(text);
        }
        return true;
    }
    void OnKeyUp(const KeyStroke& key) override
    {
        keys.push_back("up " + Describe(key));
        if (key.name == "Page_Up" || key.name == "Page_Down")
            Keyboard::ReleaseSideKey(key.name == "Page_Up" ? KEY_SIDE_UP : KEY_SIDE_DOWN);
    }
    bool Takes(const KeyStroke&) const override { return true; }

    static std::string Describe(const KeyStroke& key)
    {
        return std::string(key.repeat ? "repeat " : "") + (key.ctrl ? "ctrl+" : "") +
               (key.shift ? "shift+" : "") + (key.alt ? "alt+" : "") + key.name;
    }

    std::vector<std::string> keys;
};

class SdlHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetKeyPolicy(&keyLog);
        std::string error;
        ASSERT_TRUE(host.Open("tallix", SCALE, roots.Data().string(), error)) << error;
        window = host.GetWindow();
    }

    // Puts a mouse event at screen pixels as the window (SCALE times larger) would send it.
    void Mouse(Uint32 type, int x, int y) const
    {
        // Zeroes the whole union first, so fields not set below have a known value. SDL_PushEvent
        // copies the event, and the local may go when the method returns.
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION)
        {
            event.motion.windowID = SDL_GetWindowID(window);
            event.motion.x = x * SCALE;
            event.motion.y = y * SCALE;
            // Marks the left button as held during the move, which makes it a drag and not a
            // hover.
            event.motion.state = SDL_BUTTON_LMASK;
        }
        else
        {
            event.button.windowID = SDL_GetWindowID(window);
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = x * SCALE;
            event.button.y = y * SCALE;
        }
        SDL_PushEvent(&event);
    }

    void TearDown() override { SetKeyPolicy(nullptr); }

    void Key(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) const
    {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = SDL_GetWindowID(window);
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
    }

    static void Type(const char* text)
    {
        SDL_Event typed{};
        typed.type = SDL_TEXTINPUT;
        std::strcpy(typed.text.text, text);
        SDL_PushEvent(&typed);
    }

public:
    // Public and static because the sound test below, which does not use this fixture, ends its
    // run with it too. It merely queues the quit event; what was pushed earlier is still handled
    // first.
    static void Close()
    {
        SDL_Event event{};
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
    }

protected:
    static Form* AddForm(TestApplication& app, InputLog& log)
    {
        auto* form = new Form;
        form->Construct(FORM_STYLE_NORMAL);
        // Without automatic orientation the form would not turn with Ctrl+R. The background colour
        // is the one the window shots look for, and the log is held by reference, so it has to
        // outlive the run.
        form->SetOrientation(ORIENTATION_AUTOMATIC);
        form->SetBackgroundColor(Graphics::Color(0, 128, 255));
        form->AddTouchEventListener(log);
        form->AddKeyEventListener(log);
        app.GetAppFrame()->AddControl(*form);
        app.GetAppFrame()->SetCurrentForm(*form);
        return form;
    }

    KeyPolicyLog keyLog;
    // Declared before the host and therefore destroyed after it, so the directories exist as long
    // as the host does.
    TempRoots roots;
    SdlHost host;
    // Borrowed from the host, which must still be open when a test uses it.
    SDL_Window* window = nullptr;
};

// An application that notes that its exit work ran.
class ClosingApplication : public App::Application
{
public:
    static inline bool terminated = false;
    // Ends with Ctrl+Q instead of closing the window.
    static inline bool quitKey = false;
    static App::Application* Create() { return new ClosingApplication; }
    bool OnAppInitializing(App::AppRegistry&) override
    {
        auto* form = new Form;
        form->Construct(FORM_STYLE_NORMAL);
        GetAppFrame()->AddControl(*form);
        SDL_Event event{};
        event.type = quitKey ? SDL_KEYDOWN : SDL_QUIT;
        event.key.keysym.sym = SDLK_q;
        event.key.keysym.mod = KMOD_LCTRL;
        // A repeat of a key held from before quits nothing; the fresh press after it does.
        event.key.repeat = 1;
        if (quitKey)
            SDL_PushEvent(&event);
        event.key.repeat = 0;
        SDL_PushEvent(&event);
        return true;
    }
    bool OnAppTerminating(App::AppRegistry&, bool) override
    {
        terminated = true;
        return true;
    }
};

} // namespace

// window

TEST_F(SdlHostTest, TheWindowIsTheScreenTimesTheScaleAndTurnsWithCtrlR)
{
    InputLog log;
    TestApplication::Run(
        [&](TestApplication& app)
        {
            AddForm(app, log);
            // The turn makes the screen 800 by 480, so the window must become 1600 by 960. Its
            // size is read after Run, while the fixture still holds the window open.
            Key(SDL_KEYDOWN, SDLK_r, KMOD_LCTRL);
            Key(SDL_KEYUP, SDLK_r, KMOD_LCTRL);
            Close();
        });
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(width, 800 * SCALE);
    EXPECT_EQ(height, 480 * SCALE);
}

TEST_F(SdlHostTest, TheTitleIsTheApplicationsNameAfterTheFormsTitle)
{
    InputLog log;
    std::string plain;
    std::unique_ptr<Later> retitle;
    TestApplication::Run(
        [&](TestApplication& app)
        {
            Form* form = AddForm(app, log);
            // The delay lets the window take its first title before it is read. The form is
            // captured by value, since that pointer is a local of the setup lambda and would be
            // gone when the timer fires.
            retitle = std::make_unique<Later>(20,
                                              [&, form]
                                              {
                                                  plain = SDL_GetWindowTitle(window);
                                                  form->SetTitleText("Graph");
                                                  // The quit event follows at once, so the new title
                                                  // has to reach the window before the run ends.
                                                  form->RequestRedraw();
                                                  Close();
                                              });
        });
    EXPECT_EQ(plain, "tallix");
    EXPECT_EQ(std::string(SDL_GetWindowTitle(window)), "Graph - tallix");
}

TEST_F(SdlHostTest, AWindowShotShowsTheScreenScaled)
{
    InputLog log;
    TestApplication::Run(
        [&](TestApplication& app)
        {
            AddForm(app, log);
            Close();
        });
    // The shot is written by its real path and read back as /Home/window.png, a path inside the
    // test's own roots; the directory has to be there before the file is written.
    std::filesystem::create_directories(roots.Data() / "Home");
    ASSERT_EQ(host.WriteWindowPng((roots.Data() / "Home" / "window.png").string()), E_SUCCESS);
    Media::Image image;
    image.Construct();
    std::unique_ptr<Graphics::Bitmap> shot(
        image.DecodeN(Base::String("/Home/window.png"), Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->GetWidth(), 480 * SCALE);
    EXPECT_EQ(shot->GetHeight(), 800 * SCALE);
    Graphics::Color pixel;
    // Window pixel 400,900 is screen pixel 200,450, in the middle of the form's plain background.
    shot->GetPixel(Graphics::Point(400, 900), pixel);
    EXPECT_EQ(pixel, Graphics::Color(0, 128, 255));
}

// input

TEST_F(SdlHostTest, TheMouseIsTheFingerInScreenPixels)
{
    InputLog log;
    TestApplication::Run(
        [&](TestApplication& app)
        {
            AddForm(app, log);
            // Sent as window pixels 200,400 and expected back as 100,200, so the log shows that
            // the host undoes the scale for presses, moves and releases.
            Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
            Mouse(SDL_MOUSEMOTION, 160, 260);
            Mouse(SDL_MOUSEBUTTONUP, 160, 260);
            Close();
        });
    EXPECT_EQ(log.events, (std::vector<std::string>{"pressed 100,200", "moved 160,260", "released 160,260"}));
}

TEST_F(SdlHostTest, AResizedWindowKeepsTheShapeAndMapsClicksThroughTheSameTransform)
{
    InputLog log;
    std::unique_ptr<Later> click;
    std::vector<std::unique_ptr<Later>> looks;
    Graphics::Color bar;
    Graphics::Color inside;
    // The shot waits until the click came through, so the resize before it was handled too.
    std::function<void()> shoot = [&]
    {
        // Two entries mean that both press and release have arrived. Until then the function
        // schedules itself again every 50 ms.
        if (log.events.size() < 2)
        {
            // This runs inside a Later that is itself stored in looks. Growing the vector moves
            // the unique_ptrs but not the objects they point to, so the running one stays valid.
            looks.push_back(std::make_unique<Later>(50, shoot));
            return;
        }
        std::filesystem::create_directories(roots.Data() / "Home");
        host.WriteWindowPng((roots.Data() / "Home" / "w.png").string());
        Close();
    };
    // Wider than tall for the screen: bars left and right, scale 2.5 from the height.
    SDL_SetWindowSize(window, 1501, 2000);
    // The new size is requested before Run, so the application starts with a window that no longer
    // fits the screen's shape. The scale is the smaller of 1501 / 480 = 3.1 and 2000 / 800 = 2.5;
    // the picture is then 1200 wide and leaves 301 pixels for the two bars.
    TestApplication::Run(
        [&](TestApplication& app)
        {
            AddForm(app, log);
            click = std::make_unique<Later>(100,
                                            [&]
                                            {
                                                SDL_Event event{};
                                                event.type = SDL_MOUSEBUTTONDOWN;
                                                event.button.windowID = SDL_GetWindowID(window);
                                                event.button.button = SDL_BUTTON_LEFT;
                                                // Undoes the mapping by hand for screen point
                                                // 100,200: the left bar of 150 plus 100 * 2.5 = 400,
                                                // and 200 * 2.5 = 500. Multiplying by 5 before
                                                // dividing by 2 keeps the integers exact.
                                                event.button.x = 150 + 100 * 5 / 2;
                                                event.button.y = 200 * 5 / 2;
                                                SDL_PushEvent(&event);
                                                event.type = SDL_MOUSEBUTTONUP;
                                                SDL_PushEvent(&event);
                                            });
            // The first look comes 50 ms after the click is sent; if the click has not been
            // handled by then, shoot waits on.
            looks.push_back(std::make_unique<Later>(150, shoot));
        });
    Media::Image image;
    image.Construct();
    std::unique_ptr<Graphics::Bitmap> shot(
        image.DecodeN(Base::String("/Home/w.png"), Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->GetWidth(), 1501);
    EXPECT_EQ(shot->GetHeight(), 2000);
    // x = 20 lies in the left bar, which ends near 150, and x = 750 is the middle of the picture.
    // The shot has the size of the window, bars included.
    shot->GetPixel(Graphics::Point(20, 1000), bar);
    shot->GetPixel(Graphics::Point(750, 1000), inside);
    EXPECT_EQ(bar, Graphics::Color(0x30, 0x30, 0x30));
    EXPECT_EQ(inside, Graphics::Color(0, 128, 255));
    EXPECT_EQ(log.events, (std::vector<std::string>{"pressed 100,200", "released 100,200"}));
}

TEST_F(SdlHostTest, CtrlQEndsTheApplicationNormally)
{
    ClosingApplication::terminated = false;
    // Makes the application press Ctrl+Q instead of closing the window. The check of Execute is an
    // EXPECT, so the flag is put back even if it fails and the next test closes the window as
    // usual.
    ClosingApplication::quitKey = true;
    EXPECT_EQ(App::Application::Execute(&ClosingApplication::Create, nullptr), E_SUCCESS);
    ClosingApplication::quitKey = false;
    // OnAppTerminating must have run: the key takes the orderly way out and does not just stop the
    // process.
    EXPECT_TRUE(ClosingApplication::terminated);
}

TEST_F(SdlHostTest, TheEditKeysUseTheDesktopsClipboard)
{
    InputLog log;
    TestApplication::Run(
        [&](TestApplication& app)
        {
            AddForm(app, log);
            SDL_SetClipboardText("from the desktop");
            EXPECT_EQ(Clipboard::GetText().ToUtf8(), "from the desktop");
            Key(SDL_KEYDOWN, SDLK_c, KMOD_LCTRL);
            Key(SDL_KEYDOWN, SDLK_c, KMOD_LCTRL | KMOD_LSHIFT);
            Key(SDL_KEYDOWN, SDLK_v, KMOD_LCTRL);
            Key(SDL_KEYDOWN, SDLK_INSERT, KMOD_LSHIFT);
            Close();
        });
    EXPECT_EQ(keyLog.keys, (std::vector<std::string>{"down ctrl+c", "down ctrl+shift+C", "down ctrl+v",
                                                     "down shift+Insert"}));
    Clipboard::SetText("to the desktop");
    char* text = SDL_GetClipboardText();
    EXPECT_STREQ(text, "to the desktop");
    SDL_free(text);
}

TEST_F(SdlHostTest, PageKeysAreTheSideKeysAndAHeldKeyIsALongPress)
{
    InputLog log;
    std::unique_ptr<Later> release;
    TestApplication::Run(
        [&](TestApplication& app)
        {
            AddForm(app, log);
            // Page Down is released at once and gives just a down and an up. Page Up stays down
            // for 1100 ms of real time, past the long-press limit, so a long press must come
            // between its down and up.
            Key(SDL_KEYDOWN, SDLK_PAGEDOWN);
            Key(SDL_KEYUP, SDLK_PAGEDOWN);
            Key(SDL_KEYDOWN, SDLK_PAGEUP);
            release = std::make_unique<Later>(HELD_KEY_MS,
                                              [&]
                                              {
                                                  Key(SDL_KEYUP, SDLK_PAGEUP);
                                                  Close();
                                              });
        });
    EXPECT_EQ(log.events, (std::vector<std::string>{"key down " + std::to_string(KEY_SIDE_DOWN),
                                                    "key up " + std::to_string(KEY_SIDE_DOWN),
                                                    "key down " + std::to_string(KEY_SIDE_UP),
                                                    "key long " + std::to_string(KEY_SIDE_UP),
                                                    "key up " + std::to_string(KEY_SIDE_UP)}));
}

TEST_F(SdlHostTest, ClosingTheWindowEndsTheApplicationNormally)
{
    ClosingApplication::terminated = false;
    EXPECT_EQ(App::Application::Execute(&ClosingApplication::Create, nullptr), E_SUCCESS);
    EXPECT_TRUE(ClosingApplication::terminated);
}

// sound and viewer

namespace
{

// Notes the end of its clip.
class EndListener : public Media::IPlayerEventListener
{
public:
    void OnPlayerOpened(result) override {}
    // A flag is enough here, as the tests ask whether the end arrived; each player gets a listener
    // of its own, so one end cannot stand in for the other.
    void OnPlayerEndOfClip() override { ended = true; }
    void OnPlayerSeekCompleted(result) override {}
    void OnPlayerBuffering(int) override {}
    void OnPlayerErrorOccurred(Media::PlayerErrorReason) override {}
    void OnPlayerInterrupted() override {}
    void OnPlayerReleased() override {}
    bool ended = false;
};

// Ten frames of silent MPEG-1 layer III at 128 kbit/s, 44.1 kHz.
std::unique_ptr<Base::ByteBuffer> SilentClip()
{
    constexpr int FRAME_BYTES = 417;
    auto buffer = std::make_unique<Base::ByteBuffer>();
    // Room for exactly ten frames, 4170 bytes. The loop relies on SetArray moving the position on,
    // so the frames follow one another, and Flip then makes them readable from the start. The clip
    // lasts about 261 ms.
    buffer->Construct(10 * FRAME_BYTES);
    const byte header[] = {0xFF, 0xFB, 0x90, 0x00};
    std::vector<byte> frame(FRAME_BYTES, 0);
    std::copy(header, header + 4, frame.begin());
    for (int i = 0; i < 10; ++i)
        buffer->SetArray(frame.data(), 0, FRAME_BYTES);
    buffer->Flip();
    return buffer;
}

} // namespace

TEST_F(SdlHostTest, PlayersSoundAtOnceAndReportTheirEndsOnTheWallClock)
{
    ASSERT_TRUE(host.HasSound());
    EndListener firstListener;
    EndListener secondListener;
    Media::Player first;
    Media::Player second;
    std::unique_ptr<Later> close;
    // Taken before the run, so the elapsed time compared at the end covers at least the whole
    // clip. Ends reported too early on the wall clock would make it shorter than the duration.
    auto started = std::chrono::steady_clock::now();
    TestApplication::Run(
        [&](TestApplication&)
        {
            auto clip = SilentClip();
            first.Construct(firstListener);
            second.Construct(secondListener);
            ASSERT_EQ(first.OpenBuffer(*clip), E_SUCCESS);
            // Both players open the same buffer one after the other, which works because opening
            // leaves its position alone.
            ASSERT_EQ(second.OpenBuffer(*clip), E_SUCCESS);
            second.SetVolume(10);
            first.Play();
            second.Play();
            // Quits 50 ms after the clips should be over, leaving both end events time to arrive.
            // The two play together; one after the other they would need twice that time.
            close = std::make_unique<Later>(first.GetDuration() + 50, [] { Close(); });
        });
    EXPECT_TRUE(firstListener.ended);
    EXPECT_TRUE(secondListener.ended);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(first.GetDuration()));
}

TEST_F(SdlHostTest, TheViewerGetsThePathAsOneArgumentWithoutAShell)
{
    std::filesystem::path bin = roots.Data() / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::path record = roots.Data() / "opened.txt";
    {
        // Stands in for the desktop's opener: a script that writes the number of its arguments and
        // the first one to a file. The inner block closes the stream, so the script is complete
        // before it is started.
        std::ofstream fake(bin / "xdg-open");
        fake << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" > '" << record.string() << "'\n";
    }
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    // getenv gives null for an unset variable, which a std::string cannot be built from. The
    // test's directory goes in front of the old path, so its xdg-open is found first.
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);

    // A space, a semicolon, a command substitution and a quote are all valid in a file name, but a
    // shell would split the name or run part of it.
    const char name[] = "a b;$(touch pwned)'.png";
    std::filesystem::create_directories(roots.Data() / "Media/Images");
    std::ofstream(roots.Data() / "Media/Images" / name) << "picture";
    std::unique_ptr<App::AppControl> viewer(
        App::AppManager::FindAppControlN(App::APPCONTROL_IMAGE, App::OPERATION_VIEW));
    ASSERT_NE(viewer, nullptr);
    Base::Collection::ArrayList arguments;
    arguments.Add(*new Base::String("type:image"));
    arguments.Add(*new Base::String((std::string("path:/Media/Images/") + name).c_str()));
    result r = viewer->Start(&arguments);
    // Deletes the strings made with new above. PATH is restored right after, before the result is
    // checked, because a failed ASSERT would leave the test with the changed value.
    arguments.RemoveAll(true);
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_EQ(r, E_SUCCESS);

    std::string line;
    // The viewer is a process of its own, so the file appears some time later. The loop opens it
    // anew every 10 ms, for up to 5 seconds, until a line can be read.
    for (int i = 0; i < 500 && line.empty(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(record);
        std::getline(in, line);
    }
    // The leading 1 shows that the name arrived as a single argument, and as the real path instead
    // of /Media/Images. A file named pwned would mean that the substitution had been carried out.
    EXPECT_EQ(line, "1|" + (roots.Data() / "Media/Images" / name).string());
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

// typing

namespace
{

// Notes commits and cancels of an edit field.
class TextLog : public ITextEventListener
{
public:
    void OnTextValueChanged(const Control& source) override
    {
        // The cast to a reference throws if the source is not an edit field, so this log may be
        // added to edit fields only.
        events.push_back("commit " + dynamic_cast<const EditField&>(source).GetText().ToUtf8());
    }
    void OnTextValueChangeCanceled(const Control&) override { events.push_back("cancel"); }
    std::vector<std::string> events;
};

EditField* AddField(Form& form, TextLog& log)
{
    auto* field = new EditField;
    // Covers x from 20 to 320 and y from 100 to 160; the taps at 100,130 in the tests below are
    // aimed at it.
    field->Construct(Graphics::Rectangle(20, 100, 300, 60));
    field->AddTextEventListener(log);
    form.AddControl(*field);
    return field;
}

} // namespace

TEST_F(SdlHostTest, TypedTextGoesToTheFocusedFieldAndEnterCommits)
{
    InputLog input;
    TextLog log;
    TestApplication::Run(
        [&](TestApplication& app)
        {
            AddField(*AddForm(app, input), log);
            Mouse(SDL_MOUSEBUTTONDOWN, 100, 130);
            Mouse(SDL_MOUSEBUTTONUP, 100, 130);
            Key(SDL_KEYDOWN, SDLK_x);
            Type("x²+1");
            Key(SDL_KEYDOWN, SDLK_BACKSPACE);
            Key(SDL_KEYDOWN, SDLK_RETURN);
            Key(SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_LSHIFT, 1);
            Close();
        });
    EXPECT_EQ(log.events, std::vector<std::string>{"commit x²+"});
    // A typing key is named by the text it types, once.
    EXPECT_EQ(keyLog.keys, (std::vector<std::string>{"down x", "up x", "down U00B2", "up U00B2", "down plus",
                                                     "up plus", "down 1", "up 1", "down BackSpace",
                                                     "down Return", "down repeat shift+KP_Enter"}));
}

TEST(HeadlessTypingTest, TheTextLineTypesWithItsEscapes)
{
    TempRoots roots;
    Osp::Hosts::HeadlessHost host;
    std::string error;
    ASSERT_TRUE(
        host.LoadScript({"tap 100 130", "text 12\\\\3\\b4 \\n", "tap 100 130", "text gone\\e"}, error))
        << error;
    TextLog log;
    EditField* field = nullptr;
    std::string committed;
    // Queued behind the script, so it reads the field after the cancel and shows that the
    // committed text has come back in place of "gone".
    host.Step([&] { committed = field->GetText().ToUtf8(); });
    TestApplication::Run(
        [&](TestApplication& app)
        {
            auto* form = new Form;
            form->Construct(FORM_STYLE_NORMAL);
            app.GetAppFrame()->AddControl(*form);
            field = AddField(*form, log);
        });
    EXPECT_FALSE(host.Failed()) << host.GetError();
    EXPECT_EQ(committed, "12\\4 ");
    EXPECT_EQ(log.events, (std::vector<std::string>{"commit 12\\4 ", "cancel"}));
}

TEST(HeadlessTypingTest, TextWithoutAFocusedFieldOrWithABadEscapeFails)
{
    std::vector<Osp::Hosts::ScriptCommand> commands;
    std::string error;
    // Escapes are checked while the script is parsed, before anything runs. An unknown letter and
    // a backslash at the end of the line are both refused, and the message repeats the line with
    // its number.
    EXPECT_FALSE(Osp::Hosts::ParseScript({"text a\\q"}, commands, error));
    EXPECT_EQ(error, "script line 1: unknown escape in the text (\\n, \\e, \\b or \\\\): text a\\q");
    EXPECT_FALSE(Osp::Hosts::ParseScript({"text a\\"}, commands, error));

    TempRoots roots;
    Osp::Hosts::HeadlessHost host;
    // Loading succeeds, as the line itself is well formed. That no field has the focus shows just
    // when the command runs, so the error is read from the host after Run.
    ASSERT_TRUE(host.LoadScript({"text 5"}, error)) << error;
    TestApplication::Run(
        [&](TestApplication& app)
        {
            auto* form = new Form;
            form->Construct(FORM_STYLE_NORMAL);
            app.GetAppFrame()->AddControl(*form);
        });
    EXPECT_EQ(host.GetError(), "script line 1: no edit field has the focus: text 5");
}

TEST(SdlSoundTest, TheMixerWritesTheSoundOfOverlappingClips)
{
    TempRoots roots;
    std::string file = (roots.Data() / "sound.raw").string();
    // Has to be set before the host is opened. SDL's disk driver writes the mixed sound to the
    // named file instead of a device; the fixture is not used, since its host would already be
    // open with the dummy driver.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    int peak = 0;
    {
        // Lives in a block of its own, so the host is gone and the sound file finished before it
        // is read below.
        SdlHost host;
        std::string error;
        ASSERT_TRUE(host.Open("tallix", 1, roots.Data().string(), error)) << error;
        ASSERT_TRUE(host.HasSound());
        std::unique_ptr<Later> again;
        std::unique_ptr<Later> close;
        TestApplication::Run(
            [&](TestApplication&)
            {
                Uix::TouchEffect::Play(Uix::TOUCH_EFFECT_SOUND);
                // Starts the same effect a second time 5 ms after the first. The run goes on for
                // 300 ms so that the mixer can write both out.
                again = std::make_unique<Later>(5, [] { Uix::TouchEffect::Play(Uix::TOUCH_EFFECT_SOUND); });
                close = std::make_unique<Later>(300, [] { SdlHostTest::Close(); });
            });
    }
    // Puts back the driver chosen at the top for tests that run after this one.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::ifstream in(file, std::ios::binary);
    // Reads the file as signed 16-bit samples until a read comes up short. The value is widened to
    // int before abs, as -32768 has no positive counterpart in 16 bits. A peak above 1000 rules
    // out silence.
    for (int16_t sample = 0; in.read(reinterpret_cast<char*>(&sample), sizeof sample);)
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    EXPECT_GT(peak, 1000);
}
