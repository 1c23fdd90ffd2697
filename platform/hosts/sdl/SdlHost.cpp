#include "SdlHost.h"
#include "DesktopViewer.h"
#include "SdlMixer.h"

#include <osp/Media.h>
#include <osp/System.h>

#include "app/EventLoop.h"
#include "ui/Screen.h"

#include <SDL.h>

#include <chrono>
#include <climits>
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

constexpr int SCREEN_WIDTH = 480;
constexpr int SCREEN_HEIGHT = 800;

long long WallClock()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

Ui::KeyCode SideKey(SDL_Keycode key)
{
    if (key == SDLK_PAGEUP)
        return Ui::KEY_SIDE_UP;
    if (key == SDLK_PAGEDOWN)
        return Ui::KEY_SIDE_DOWN;
    return Ui::KEY_INVALID;
}

// The control character a key types into an edit field: commit, cancel or delete back.
const char* EditingKey(SDL_Keycode key)
{
    switch (key)
    {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return "\n";
    case SDLK_ESCAPE:
        return "\x1b";
    case SDLK_BACKSPACE:
        return "\b";
    default:
        return nullptr;
    }
}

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
    if (!Set("SDL_VIDEODRIVER") && !Set("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        error = SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (DrawsNowhere(driver) && !Set("SDL_VIDEODRIVER"))
    {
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

} // namespace

// The window, its renderer and the texture holding the last screen presented.
struct SdlHost::Impl : App::HostDriver
{
    ~Impl() override
    {
        if (texture)
            SDL_DestroyTexture(texture);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        if (videoStarted)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    long long Now() const override { return WallClock(); }

    void Idle(long long nextTimerDue) override
    {
        SDL_Event event;
        int got = 0;
        if (nextTimerDue < 0)
            got = SDL_WaitEvent(&event);
        else
        {
            long long wait = std::max(0LL, nextTimerDue - WallClock());
            got = SDL_WaitEventTimeout(&event, static_cast<int>(std::min<long long>(wait, INT_MAX)));
        }
        if (got)
            Handle(event);
    }

    void Present(const Graphics::Canvas& screen) override
    {
        Graphics::BufferInfo pixels;
        auto& canvas = const_cast<Graphics::Canvas&>(screen);
        if (IsFailed(canvas.Lock(pixels)))
            return;
        if (!texture || pixels.width != textureWidth || pixels.height != textureHeight)
            Resize(pixels.width, pixels.height);
        if (texture)
            SDL_UpdateTexture(texture, nullptr, pixels.pPixels, pixels.pitch);
        canvas.Unlock();
        UpdateTitle();
        Render();
        SDL_RenderPresent(renderer);
    }

    void Sleep(long milliseconds) override { SDL_Delay(static_cast<Uint32>(milliseconds)); }

    void Resize(int width, int height)
    {
        if (texture)
            SDL_DestroyTexture(texture);
        texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        textureWidth = width;
        textureHeight = height;
        SDL_SetWindowSize(window, width * scale, height * scale);
    }

    void Render() const
    {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        if (texture)
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    }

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
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
            {
                Render();
                SDL_RenderPresent(renderer);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT)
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
        case SDL_KEYDOWN:
            KeyDown(event.key);
            break;
        case SDL_TEXTINPUT:
            screen.TypeText(Base::String(event.text.text));
            break;
        case SDL_KEYUP:
            if (SideKey(event.key.keysym.sym) != Ui::KEY_INVALID)
                screen.KeyUp(SideKey(event.key.keysym.sym));
            break;
        default:
            break;
        }
    }

    // Window pixels to screen pixels.
    Graphics::Point ToScreen(int x, int y) const { return Graphics::Point(x / scale, y / scale); }

    void KeyDown(const SDL_KeyboardEvent& key)
    {
        if (key.repeat)
            return;
        if (SideKey(key.keysym.sym) != Ui::KEY_INVALID)
            Ui::Screen::Get().KeyDown(SideKey(key.keysym.sym));
        else if (key.keysym.sym == SDLK_r && (key.keysym.mod & KMOD_CTRL))
            Rotate();
        else if (key.keysym.sym == SDLK_F12 && !shotFolder.empty())
            Shoot();
        else if (const char* control = EditingKey(key.keysym.sym))
            Ui::Screen::Get().TypeText(Base::String(control));
    }

    void Rotate()
    {
        phone = phone == Ui::ORIENTATION_STATUS_PORTRAIT ? Ui::ORIENTATION_STATUS_LANDSCAPE
                                                         : Ui::ORIENTATION_STATUS_PORTRAIT;
        Ui::Screen::Get().SetPhoneOrientation(phone);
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

    result WritePng(const std::string& path) const
    {
        int width = 0;
        int height = 0;
        if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0)
            return E_SYSTEM;
        std::vector<Uint8> rgba(static_cast<size_t>(width) * height * 4);
        Render();
        int read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(), width * 4);
        SDL_RenderPresent(renderer);
        if (read != 0)
            return E_SYSTEM;
        Graphics::Bitmap bitmap;
        result r = bitmap.Construct(rgba.data(), Graphics::Dimension(width, height),
                                    Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
        return IsFailed(r) ? r : Media::WritePng(bitmap, path);
    }

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;
    int scale = 1;
    bool videoStarted = false;
    std::string applicationName;
    std::string shownTitle;
    std::string shotFolder;
    Ui::OrientationStatus phone = Ui::ORIENTATION_STATUS_PORTRAIT;
    SdlMixer mixer;
    bool hasSound = false;
    DesktopViewer viewer;
};

SdlHost::SdlHost() : impl_(std::make_unique<Impl>()) {}

SdlHost::~SdlHost()
{
    App::EventLoop& loop = App::EventLoop::Get();
    if (loop.GetHost() == impl_.get())
        loop.SetHost(nullptr);
    if (Media::GetAudioOutput() == &impl_->mixer)
        Media::SetAudioOutput(nullptr);
    App::SetImageViewer(nullptr);
}

bool SdlHost::Open(const std::string& applicationName, int scale, const std::string& shotFolder,
                   std::string& error)
{
    if (!StartVideo(error))
        return false;
    impl_->videoStarted = true;
    impl_->scale = scale;
    impl_->applicationName = applicationName;
    impl_->shotFolder = shotFolder;
    impl_->window = SDL_CreateWindow(applicationName.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale, 0);
    if (impl_->window)
        impl_->renderer = SDL_CreateRenderer(impl_->window, -1, 0);
    if (!impl_->renderer)
    {
        error = SDL_GetError();
        return false;
    }
    impl_->shownTitle = applicationName;
    std::string soundError;
    impl_->hasSound = impl_->mixer.Open(soundError);
    if (impl_->hasSound)
        Media::SetAudioOutput(&impl_->mixer);
    else
        AppLog("no sound: %s", soundError.c_str());
    App::SetImageViewer(&impl_->viewer);
    App::EventLoop::Get().SetHost(impl_.get());
    System::SetTickSource(nullptr);
    return true;
}

result SdlHost::WriteWindowPng(const std::string& realPath) const
{
    return impl_->renderer ? impl_->WritePng(realPath) : E_INVALID_STATE;
}

SDL_Window* SdlHost::GetWindow() const
{
    return impl_->window;
}

bool SdlHost::HasSound() const
{
    return impl_->hasSound;
}

} // namespace Hosts
} // namespace Osp
