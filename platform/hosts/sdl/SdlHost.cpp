/*
 * Shows the application's screen in an SDL window and feeds SDL's input events back to it. Open
 * starts video, creates the window and registers the Impl as the event loop's driver, along with
 * its mixer, clipboard and image viewer. From then on input comes in through Idle, which waits for
 * one event and hands it to Handle, while pixels go out through Present, which copies them by way
 * of a kept frame to the window. Both directions share the placement that Place computes: drawing
 * scales by it and pointer positions are mapped back through it. The destructor releases the
 * services before the Impl goes.
 */
#include "SdlHost.h"
#include "DesktopViewer.h"
#include "SdlMixer.h"

#include <osp/Io.h>
#include <osp/Media.h>
#include <osp/System.h>

#include "app/EventLoop.h"
#include "app/HostServices.h"
#include "ui/ClipboardStore.h"
#include "ui/KeyInput.h"
#include "ui/Screen.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace Osp
{
namespace Hosts
{

namespace
{

// The upright screen, used for the window's first size and its fitting scale; after that the code
// asks Ui::Screen, whose size changes on a turn.
constexpr int SCREEN_WIDTH = 480;
constexpr int SCREEN_HEIGHT = 800;

// Milliseconds since the epoch. Idle subtracts this from the timers' due times, so Now must report
// the same clock.
long long WallClock()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The keysym names of the keys that type no character.
constexpr std::pair<SDL_Keycode, const char*> NAMED_KEYS[] = {{SDLK_RETURN, "Return"},
                                                              {SDLK_KP_ENTER, "KP_Enter"},
                                                              {SDLK_ESCAPE, "Escape"},
                                                              {SDLK_BACKSPACE, "BackSpace"},
                                                              {SDLK_TAB, "Tab"},
                                                              {SDLK_DELETE, "Delete"},
                                                              {SDLK_INSERT, "Insert"},
                                                              {SDLK_HOME, "Home"},
                                                              {SDLK_END, "End"},
                                                              {SDLK_PAGEUP, "Page_Up"},
                                                              {SDLK_PAGEDOWN, "Page_Down"},
                                                              {SDLK_LEFT, "Left"},
                                                              {SDLK_RIGHT, "Right"},
                                                              {SDLK_UP, "Up"},
                                                              {SDLK_DOWN, "Down"},
                                                              {SDLK_APPLICATION, "Menu"},
                                                              {SDLK_MENU, "Menu"},
                                                              {SDLK_F1, "F1"},
                                                              {SDLK_F2, "F2"},
                                                              {SDLK_F3, "F3"},
                                                              {SDLK_F4, "F4"},
                                                              {SDLK_F5, "F5"},
                                                              {SDLK_F6, "F6"},
                                                              {SDLK_F7, "F7"},
                                                              {SDLK_F8, "F8"},
                                                              {SDLK_F9, "F9"},
                                                              {SDLK_F10, "F10"},
                                                              {SDLK_F11, "F11"},
                                                              {SDLK_F12, "F12"}};

// The name of a key the key event itself names: a key that types nothing, or with Ctrl held (when
// no text comes) the key's own character; empty when the text event will name it.
std::string KeyName(const SDL_Keysym& key)
{
    // The table goes first because some of these keys have codes below 0x80: Return is 13 and
    // would otherwise, with Ctrl held, be named as a character.
    for (const auto& [code, name] : NAMED_KEYS)
        if (key.sym == code)
            return name;
    // Ctrl+C arrives with sym 99 and is named after the character c. Without Ctrl the same key
    // gives an empty name and is left to TypedText.
    if ((key.mod & KMOD_CTRL) && key.sym > 0 && key.sym < 0x80)
        return Ui::KeyNameOfCharacter(static_cast<char32_t>(key.sym));
    return std::string();
}

Ui::KeyStroke Stroke(const SDL_Keysym& key, bool repeat)
{
    Ui::KeyStroke stroke;
    stroke.name = KeyName(key);
    stroke.ctrl = key.mod & KMOD_CTRL;
    stroke.shift = key.mod & KMOD_SHIFT;
    stroke.alt = key.mod & KMOD_ALT;
    stroke.repeat = repeat;
    return stroke;
}

// The characters of UTF-8 text, one code point at a time.
std::vector<char32_t> CodePoints(const char* text)
{
    std::vector<char32_t> points;
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p;)
    {
        // The lead byte gives the length, and the mask keeps its payload bits. For é, bytes C3 A9,
        // the length is 2, C3 & 1F is 3, and (3 << 6) | 29 is E9.
        int length = *p < 0x80 ? 1 : *p < 0xE0 ? 2 : *p < 0xF0 ? 3 : 4;
        char32_t point = length == 1 ? *p : *p & (0x3F >> (length - 1));
        int taken = 1;
        // Stops at the first byte that is no continuation, the closing zero included, so a cut-off
        // sequence never reads past the end; taken is at least 1, so the outer loop moves on.
        for (; taken < length && (p[taken] & 0xC0) == 0x80; ++taken)
            point = (point << 6) | (p[taken] & 0x3F);
        points.push_back(point);
        p += taken;
    }
    return points;
}

// A variable set to the empty string counts as unset.
bool Set(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

// SDL falls back to drivers that draw nowhere; those count only when asked for by name.
bool DrawsNowhere(const char* driver)
{
    return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

bool StartVideo(std::string& error)
{
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("SDL_VIDEODRIVER"))
    {
        error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    // Reached with only DISPLAY set, so X11 is the one window system that can answer.
    if (!Set("SDL_VIDEODRIVER") && !Set("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // The screen is drawn by cairo already: present it straight through the window surface, never
    // through a GL renderer (which would map a software GL stack into the process).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        error = SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (DrawsNowhere(driver) && !Set("SDL_VIDEODRIVER"))
    {
        // Undone here because Open sets videoStarted only after success, so the destructor would
        // not do it.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no window system answered";
        return false;
    }
    return true;
}

std::string ShotName()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    std::strftime(name, sizeof name, "Screenshot-%Y%m%d-%H%M%S.png", &local);
    return name;
}

// Where the screen lies in the window: its offset and its display pixels per screen pixel.
struct Placement
{
    int x = 0;
    int y = 0;
    // Place stores only values above 0, so ToScreen can divide by it.
    double scale = 1;
};

// The largest scale (in quarter steps, at most 2) at which the screen fits the desktop's usable area.
double FittingScale()
{
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        return 1;
    // Only 95% of the height is counted. A usable area of 1920 by 1040 gives min(4, 1.235), which
    // rounds down to 1.0 in quarter steps; the clamp then keeps even a tiny display at 0.5 or
    // more.
    double fit = std::min(usable.w / double(SCREEN_WIDTH), usable.h * 0.95 / SCREEN_HEIGHT);
    return std::clamp(std::floor(fit * 4) / 4, 0.5, 2.0);
}

// The system clipboard, through SDL.
class SdlClipboard : public Ui::ClipboardStore
{
public:
    void Set(const std::string& utf8) override { SDL_SetClipboardText(utf8.c_str()); }
    std::string Get() const override
    {
        // SDL hands over a buffer that the caller must release, so the text is copied before
        // SDL_free.
        char* text = SDL_GetClipboardText();
        std::string copy = text ? text : "";
        SDL_free(text);
        return copy;
    }
};

// The neutral grey of the bars beside the screen when the window's shape differs from it.
constexpr Uint8 BAR_GREY = 0x30;
// How far one notch of a wheel scrolls, in the wheel's own steps.
constexpr int WHEEL_NOTCH = 1;

} // namespace

// The window, the screen's place in it and the services it provides.
struct SdlHost::Impl : App::HostDriver
{
    // Goes from the inside out: the window needs the video subsystem, so that stops last.
    // shownTarget is not freed, as the surface belongs to the window. The window and videoStarted
    // are tested because Open can fail halfway.
    ~Impl() override
    {
        SDL_FreeSurface(frame);
        if (window)
            SDL_DestroyWindow(window);
        if (videoStarted)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    long long Now() const override { return WallClock(); }

    // Handles at most one event per call, so the event loop must keep calling. A negative due time
    // means no timer and waits without limit.
    void Idle(long long nextTimerDue) override
    {
        SDL_Event event;
        int got = 0;
        if (nextTimerDue < 0)
            got = SDL_WaitEvent(&event);
        else
        {
            // An overdue timer gives 0, which only polls; a far one is cut to INT_MAX, since SDL
            // takes the wait as an int.
            long long wait = std::max(0LL, nextTimerDue - WallClock());
            got = SDL_WaitEventTimeout(&event, static_cast<int>(std::min<long long>(wait, INT_MAX)));
        }
        if (got)
            Handle(event);
    }

    void Present(const Graphics::Canvas& screen, const std::vector<Graphics::Rectangle>& areas) override
    {
        FollowScreenShape();
        UpdateTitle();
        auto& canvas = const_cast<Graphics::Canvas&>(screen);
        Graphics::BufferInfo pixels;
        if (IsFailed(canvas.Lock(pixels)))
            return;
        // Blit's early returns come back here, so the canvas is unlocked whatever happens in it.
        Blit(pixels, areas);
        canvas.Unlock();
    }

    void Sleep(long milliseconds) override { SDL_Delay(static_cast<Uint32>(milliseconds)); }

    // Composes the screen's pixels into the frame kept for shots, then shows the frame: only the
    // given areas while the frame, the window's surface and the placement stay as they were.
    void Blit(const Graphics::BufferInfo& pixels, const std::vector<Graphics::Rectangle>& areas)
    {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window, &width, &height);
        // A new or resized frame holds nothing yet, so the areas alone would leave the rest of it
        // blank.
        bool whole = !frame || frame->w != width || frame->h != height;
        if (whole)
        {
            SDL_FreeSurface(frame);
            frame = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        }
        // The surface belongs to the window, and SDL may replace it after a resize, so it is
        // fetched for each blit and never freed here.
        SDL_Surface* target = SDL_GetWindowSurface(window);
        if (!frame || !target)
            return;
        // Copying areas works only one to one and onto a surface that already shows the rest. If
        // the canvas is scaled to fit, or one area covers the screen anyway, everything is
        // composed afresh.
        whole = whole || target != shownTarget || !IsUnscaled(pixels) || CoversScreen(areas);
        shownTarget = target;
        if (whole)
        {
            if (!Compose(pixels, frame))
                return;
            SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(frame, nullptr, target, nullptr);
            SDL_UpdateWindowSurface(window);
            return;
        }
        std::vector<SDL_Rect> shown;
        for (const Graphics::Rectangle& area : areas)
            if (SDL_Rect place = WindowRect(area); CopyArea(pixels, place, target))
                shown.push_back(place);
        if (!shown.empty())
            SDL_UpdateWindowSurfaceRects(window, shown.data(), static_cast<int>(shown.size()));
    }

    // Whether the screen's pixels fill their place in the window one to one.
    bool IsUnscaled(const Graphics::BufferInfo& pixels) const
    {
        Graphics::Dimension size = Ui::Screen::Get().GetSize();
        return std::lround(size.width * placement.scale) == pixels.width &&
               std::lround(size.height * placement.scale) == pixels.height;
    }

    // One area has to cover the screen alone; several that cover it together do not count and are
    // copied one by one.
    static bool CoversScreen(const std::vector<Graphics::Rectangle>& areas)
    {
        Graphics::Dimension size = Ui::Screen::Get().GetSize();
        for (const Graphics::Rectangle& area : areas)
            if (area.x <= 0 && area.y <= 0 && area.x + area.width >= size.width &&
                area.y + area.height >= size.height)
                return true;
        return false;
    }

    // A rectangle of screen pixels as the window pixels it covers.
    SDL_Rect WindowRect(const Graphics::Rectangle& area) const
    {
        // Rounds outwards so that partly covered pixels are included: at 1.5, an area from 1 to 3
        // runs from 1.5 to 4.5 and becomes 1 to 5.
        int left = static_cast<int>(std::floor(area.x * placement.scale));
        int top = static_cast<int>(std::floor(area.y * placement.scale));
        int right = static_cast<int>(std::ceil((area.x + area.width) * placement.scale));
        int bottom = static_cast<int>(std::ceil((area.y + area.height) * placement.scale));
        return SDL_Rect{placement.x + left, placement.y + top, right - left, bottom - top};
    }

    // Copies the screen's pixels under a window rectangle into the frame and the window's surface.
    bool CopyArea(const Graphics::BufferInfo& pixels, SDL_Rect place, SDL_Surface* target) const
    {
        // Wraps the canvas's pixels without copying them, so freeing this surface leaves them
        // alone. It is valid only while Present holds the lock.
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(pixels.pPixels, pixels.width, pixels.height,
                                                                 32, pixels.pitch, SDL_PIXELFORMAT_ARGB8888);
        if (!source)
            return false;
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_Rect from{place.x - placement.x, place.y - placement.y, place.w, place.h};
        SDL_Rect into = place;
        bool copied = SDL_BlitSurface(source, &from, frame, &into) == 0;
        SDL_FreeSurface(source);
        // SDL_BlitSurface writes the clipped rectangle back into its destination, so it is set
        // again before the second copy.
        into = place;
        SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
        return copied && SDL_BlitSurface(frame, &place, target, &into) == 0;
    }

    // Draws the whole picture, bars included, into target. Unlike CopyArea it copes with a canvas
    // of another size than its place.
    bool Compose(const Graphics::BufferInfo& pixels, SDL_Surface* target) const
    {
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(pixels.pPixels, pixels.width, pixels.height,
                                                                 32, pixels.pitch, SDL_PIXELFORMAT_ARGB8888);
        if (!source)
            return false;
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, BAR_GREY, BAR_GREY, BAR_GREY));
        Graphics::Dimension size = Ui::Screen::Get().GetSize();
        SDL_Rect place{placement.x, placement.y, static_cast<int>(std::lround(size.width * placement.scale)),
                       static_cast<int>(std::lround(size.height * placement.scale))};
        int copied = place.w == pixels.width && place.h == pixels.height
                         ? SDL_BlitSurface(source, nullptr, target, &place)
                         : SDL_BlitScaled(source, nullptr, target, &place);
        SDL_FreeSurface(source);
        return copied == 0;
    }

    // After a turn the window takes the screen's new shape at the same scale.
    void FollowScreenShape()
    {
        Graphics::Dimension size = Ui::Screen::Get().GetSize();
        bool landscape = size.width > size.height;
        // Acts only when the orientation changes, so a window the user has resized is otherwise
        // left alone. At 1.5, a turn from 480 by 800 makes the window 1200 by 720.
        if (landscape == shownLandscape)
            return;
        shownLandscape = landscape;
        double scale = placement.scale;
        SDL_SetWindowSize(window, static_cast<int>(std::lround(size.width * scale)),
                          static_cast<int>(std::lround(size.height * scale)));
        Place();
    }

    // Fits the screen into the window, keeping its shape, centred between bars.
    void Place()
    {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window, &width, &height);
        Graphics::Dimension size = Ui::Screen::Get().GetSize();
        // The smaller ratio keeps the shape. For a screen of 480 by 800 in a window of 600 by 800
        // it is min(1.25, 1) = 1, with bars of 60 pixels left and right.
        double scale = std::min(width / double(size.width), height / double(size.height));
        if (!(scale > 0))
            return;
        placement.scale = scale;
        placement.x = (width - static_cast<int>(std::lround(size.width * scale))) / 2;
        placement.y = (height - static_cast<int>(std::lround(size.height * scale))) / 2;
        // Tells the screen how densely to draw, which lets Blit copy pixels one to one; as the
        // whole picture may have moved, all of it is marked for repainting.
        Ui::Screen::Get().SetPixelScale(scale);
        Ui::Screen::Get().Invalidate(Graphics::Rectangle(Graphics::Point(0, 0), size));
    }

    // Runs on every Present, so SDL is called only when the text differs. A form titled Graph in
    // the application Tallix gives Graph - Tallix; an empty title gives the application's name
    // alone.
    void UpdateTitle()
    {
        Ui::Controls::Form* form = Ui::Screen::Get().GetCurrentForm();
        std::string formTitle = form ? form->GetTitleText().ToUtf8() : std::string();
        std::string title = formTitle.empty() ? applicationName : formTitle + " - " + applicationName;
        if (title != shownTitle)
        {
            SDL_SetWindowTitle(window, title.c_str());
            shownTitle = title;
        }
    }

    void Handle(const SDL_Event& event)
    {
        Ui::Screen& screen = Ui::Screen::Get();
        switch (event.type)
        {
        case SDL_QUIT:
            App::EventLoop::Get().Quit();
            break;
        case SDL_WINDOWEVENT:
            WindowEvent(event.window);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // A press must start on the screen, but moves with the button held and releases pass
            // from anywhere in the window, so a drag that strays onto the bars still ends.
            if (event.button.button == SDL_BUTTON_LEFT && IsOnScreen(event.button.x, event.button.y))
                screen.Press(ToScreen(event.button.x, event.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.state & SDL_BUTTON_LMASK)
                screen.Move(ToScreen(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT)
                screen.Release(ToScreen(event.button.x, event.button.y));
            break;
        case SDL_MOUSEWHEEL:
            Wheel(event.wheel);
            break;
        case SDL_KEYDOWN:
            KeyDown(event.key);
            break;
        case SDL_TEXTINPUT:
            TypedText(event.text.text);
            break;
        case SDL_KEYUP:
            KeyUp(event.key);
            break;
        default:
            break;
        }
    }

    void WindowEvent(const SDL_WindowEvent& event)
    {
        if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            Place();
        else if (event.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            ctrlHeldBefore = SDL_GetModState() & KMOD_CTRL;
        else if (event.event == SDL_WINDOWEVENT_EXPOSED)
            Ui::Screen::Get().Invalidate(
                Graphics::Rectangle(Graphics::Point(0, 0), Ui::Screen::Get().GetSize()));
    }

    void Wheel(const SDL_MouseWheelEvent& wheel)
    {
        // SDL counts a turn away from the user as positive, and reversed when flipped. Either way
        // steps is negative away from the user and positive towards them.
        int steps = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? wheel.y : -wheel.y;
        int x = 0;
        int y = 0;
        SDL_GetMouseState(&x, &y);
        if (steps != 0 && IsOnScreen(x, y))
            Ui::Screen::Get().Wheel(ToScreen(x, y), steps * WHEEL_NOTCH);
    }

    bool IsOnScreen(int x, int y) const
    {
        Graphics::Dimension size = Ui::Screen::Get().GetSize();
        Graphics::Point p = ToScreen(x, y);
        return p.x >= 0 && p.y >= 0 && p.x < size.width && p.y < size.height && x >= placement.x &&
               y >= placement.y;
    }

    // Window pixels to screen pixels.
    Graphics::Point ToScreen(int x, int y) const
    {
        // Rounds down rather than towards zero: with an offset of 60 and a scale of 1.5, window
        // column 59 gives -0.67 and so -1, off the screen, instead of column 0.
        return Graphics::Point(static_cast<int>(std::floor((x - placement.x) / placement.scale)),
                               static_cast<int>(std::floor((y - placement.y) / placement.scale)));
    }

    // A key the key event names goes to the key policy at once; a typing key waits for its text.
    // With Ctrl held since before the window had the keyboard, keys count as repeats.
    void KeyDown(const SDL_KeyboardEvent& key)
    {
        // Kept for TypedText, as SDL's text event does not say whether the key repeats.
        textRepeats = key.repeat;
        Ui::KeyStroke stroke =
            Stroke(key.keysym, key.repeat || (ctrlHeldBefore && (key.keysym.mod & KMOD_CTRL)));
        if (!stroke.name.empty())
            Ui::DeliverKeyDown(stroke);
    }

    void KeyUp(const SDL_KeyboardEvent& key)
    {
        // Once a Ctrl key is let go, the next press of it is a new one and keys count normally
        // again.
        if (key.keysym.sym == SDLK_LCTRL || key.keysym.sym == SDLK_RCTRL)
            ctrlHeldBefore = false;
        Ui::KeyStroke stroke = Stroke(key.keysym, false);
        if (!stroke.name.empty())
            Ui::DeliverKeyUp(stroke);
    }

    // Sends a press and a release for each character, as a text event has no release of its own.
    // One event can carry several characters, and those without a key name are skipped.
    void TypedText(const char* text)
    {
        for (char32_t point : CodePoints(text))
        {
            Ui::KeyStroke stroke;
            stroke.name = Ui::KeyNameOfCharacter(point);
            stroke.repeat = textRepeats;
            if (stroke.name.empty())
                continue;
            Ui::DeliverKeyDown(stroke);
            Ui::DeliverKeyUp(stroke);
        }
    }

    void SaveScreenshot() override
    {
        if (!shotFolder.empty())
            Shoot();
    }

    void Shoot() const
    {
        std::string path = shotFolder + "/" + ShotName();
        result r = WritePng(path);
        if (IsFailed(r))
            AppLogException("cannot write the screenshot %s: %s", path.c_str(), GetErrorMessage(r));
        else
            AppLog("screenshot written to %s", path.c_str());
    }

    // Writes the frame shown once any pending repaint is done.
    result WritePng(const std::string& path) const
    {
        // Must come first, as a repaint that reaches Present may create or replace the frame
        // tested below.
        App::EventLoop::Get().RepaintIfPending();
        if (!frame)
            return E_INVALID_STATE;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_ABGR8888, 0);
        if (!rgba)
            return E_SYSTEM;
        std::vector<Uint8> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
        // Rows are copied one at a time because a surface's pitch may exceed four bytes per pixel,
        // while the buffer is packed tight.
        for (int row = 0; row < rgba->h; ++row)
            std::memcpy(pixels.data() + static_cast<size_t>(row) * rgba->w * 4,
                        static_cast<const Uint8*>(rgba->pixels) + static_cast<size_t>(row) * rgba->pitch,
                        static_cast<size_t>(rgba->w) * 4);
        Graphics::Dimension size(rgba->w, rgba->h);
        SDL_FreeSurface(rgba);
        Graphics::Bitmap bitmap;
        result r = bitmap.Construct(pixels.data(), size, Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
        return IsFailed(r) ? r : Media::WritePng(bitmap, path);
    }

    SDL_Window* window = nullptr;
    // What the window shows, kept for shots.
    SDL_Surface* frame = nullptr;
    // The window surface the frame was last shown on; a new one gets the whole frame.
    SDL_Surface* shownTarget = nullptr;
    Placement placement;
    bool shownLandscape = false;
    bool videoStarted = false;
    std::string applicationName;
    std::string shownTitle;
    std::string shotFolder;
    // Set on focus and in Open when Ctrl is already down, cleared when a Ctrl key comes up.
    bool ctrlHeldBefore = false;
    bool textRepeats = false;
    // Open hands out the addresses of these three, so the Impl must stay in place until the host
    // goes.
    SdlClipboard clipboard;
    SdlMixer mixer;
    DesktopViewer viewer;
};

SdlHost::SdlHost() : impl_(std::make_unique<Impl>()) {}

// Must run while impl_ still exists, since the services registered in Open point into it. The
// pixel scale that Place set goes back to 1.
SdlHost::~SdlHost()
{
    App::ReleaseHostServices(impl_.get(), &impl_->mixer);
    Ui::Screen::Get().SetPixelScale(1);
}

bool SdlHost::Open(const std::string& applicationName, double scale, const std::string& shotFolder,
                   std::string& error)
{
    if (!StartVideo(error))
        return false;
    // Set before anything else can fail, so that the destructor stops video even if no window is
    // made.
    impl_->videoStarted = true;
    // Zero asks for a fit. The display can be measured only once video has started.
    if (!(scale > 0))
        scale = FittingScale();
    impl_->applicationName = applicationName;
    impl_->shotFolder = shotFolder;
    impl_->window =
        SDL_CreateWindow(applicationName.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         static_cast<int>(std::lround(SCREEN_WIDTH * scale)),
                         static_cast<int>(std::lround(SCREEN_HEIGHT * scale)), SDL_WINDOW_RESIZABLE);
    if (!impl_->window)
    {
        error = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(impl_->window, SCREEN_WIDTH / 4, SCREEN_WIDTH / 4);
    impl_->shownTitle = applicationName;
    impl_->Place();
    impl_->ctrlHeldBefore = SDL_GetModState() & KMOD_CTRL;
    // Registration waits until nothing can fail any more, so a failed Open leaves no pointers
    // behind.
    Media::SetAudioOutput(&impl_->mixer);
    App::SetImageViewer(&impl_->viewer);
    Ui::SetClipboardStore(&impl_->clipboard);
    App::EventLoop::Get().SetHost(impl_.get());
    System::SetTickSource(nullptr);
    return true;
}

// Needs an open window. A missing or undecodable picture leaves the icon as it was and reports
// nothing.
void SdlHost::SetIcon(const std::string& virtualPath)
{
    if (!Io::File::IsFileExist(Base::String(virtualPath.c_str())))
        return;
    Media::Image decoder;
    decoder.Construct();
    std::unique_ptr<Graphics::Bitmap> icon(
        decoder.DecodeN(Base::String(virtualPath.c_str()), Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    if (!icon || !impl_->window)
        return;
    // RGBA32 means red, green, blue, alpha in byte order on any machine, which the loop below
    // relies on.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, icon->GetWidth(), icon->GetHeight(), 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return;
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x)
        {
            Graphics::Color c;
            icon->GetPixel(Graphics::Point(x, y), c);
            Uint8* pixel = static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
            pixel[0] = c.GetRed();
            pixel[1] = c.GetGreen();
            pixel[2] = c.GetBlue();
            pixel[3] = c.GetAlpha();
        }
    SDL_SetWindowIcon(impl_->window, surface);
    // SDL keeps its own copy of the icon.
    SDL_FreeSurface(surface);
}

// Gives E_INVALID_STATE before Open has made a window, and also while no frame has been composed.
result SdlHost::WriteWindowPng(const std::string& realPath) const
{
    return impl_->window ? impl_->WritePng(realPath) : E_INVALID_STATE;
}

SDL_Window* SdlHost::GetWindow() const
{
    return impl_->window;
}

bool SdlHost::HasSound() const
{
    return impl_->mixer.Open();
}

} // namespace Hosts
} // namespace Osp
