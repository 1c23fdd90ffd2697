#include "WebHost.h"
#include "DesktopHost.h"

#include <osp/App.h>
#include <osp/Media.h>
#include <osp/System.h>

#include "app/EventLoop.h"
#include "app/HostServices.h"
#include "app/ImageViewer.h"
#include "io/StorageHook.h"
#include "media/AudioOutput.h"
#include "ui/ClipboardStore.h"
#include "ui/KeyInput.h"
#include "ui/RectangleList.h"
#include "ui/Screen.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <wasm_simd128.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

// ---- the page's side, in JavaScript ---------------------------------------------------------
// clang-format off

// Waits up to ms, yielding to the browser: the program is suspended until the promise is resolved
// (web.js makes this import suspending). Input, or the page going away, ends the wait early through
// Module.tallixWake.
EM_JS(void, tallix_wait, (double ms), {
    return new Promise(function(resolve) {
        let done = false;
        const wake = function()
        {
            if (done)
                return;
            done = true;
            clearTimeout(timer);
            Module.tallixWake = null;
            resolve();
        };
        const timer = setTimeout(wake, ms);
        Module.tallixWake = wake;
    });
});
// Ends the current wait as soon as the event being handled is done: a microtask runs once the
// handler returns, where a zero timeout would wait for the browser's clamp (4 ms once nested).
EM_JS(void, tallix_wake_soon, (), {
    queueMicrotask(function() {
        if (Module.tallixWake)
            Module.tallixWake();
    });
});
EM_JS(int, tallix_page_closing, (), { return Module.tallixClosing ? 1 : 0; });
// Tells the page that the program's stop work is done: what it wrote can now be kept.
EM_JS(void, tallix_stop_work_done, (), {
    if (Module.tallixStopWorkDone)
        Module.tallixStopWorkDone();
});

// Tells the page's storage of a changed file or folder: the page writes the data folder back to the
// browser's storage (IDBFS.syncfs) soon after.
EM_JS(void, tallix_storage_changed, (const char* path), {
    if (Module.tallixStorageChanged)
        Module.tallixStorageChanged(UTF8ToString(path));
});

// The size the screen takes in the page: the largest that fits the viewport, up to twice its own,
// keeping its shape. Sets the canvas's size in CSS pixels and returns the whole number of device
// pixels per screen pixel at or above the device's resolution there: the frame is drawn that fine
// and the browser fits it to the canvas (whole numbers keep repainted parts seamless).
EM_JS(double, tallix_fit_canvas, (int screenWidth, int screenHeight), {
    const canvas = document.getElementById("screen");
    const fit = Math.min(2, window.innerWidth / screenWidth, window.innerHeight / screenHeight);
    const css = fit > 0 ? fit : 1;
    if (canvas)
    {
        canvas.style.width = (screenWidth * css) + "px";
        canvas.style.height = (screenHeight * css) + "px";
    }
    return Math.max(1, Math.ceil(css * (window.devicePixelRatio || 1) - 0.01));
});

// Puts the changed rectangles of a frame of RGBA pixels on the canvas, read in place from the
// program's memory: count rectangles as (x, y, w, h) at rects. The frame is drawn at the device's
// resolution already (tallix_fit_canvas); a resized canvas gets the whole frame.
EM_JS(void, tallix_present, (const uint8_t* rgba, int width, int height, const int32_t* rects, int count), {
    const canvas = document.getElementById("screen");
    if (!canvas)
        return;
    let whole = false;
    if (canvas.width != width || canvas.height != height)
    {
        canvas.width = width;
        canvas.height = height;
        whole = true;
    }
    let image = Module.tallixImage;
    if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== rgba || image.width != width ||
        image.height != height)
        image = Module.tallixImage =
            new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
    const context = Module.tallixContext || (Module.tallixContext = canvas.getContext("2d", {alpha : false}));
    if (whole)
        context.putImageData(image, 0, 0);
    else
        for (let i = 0; i < count; ++i)
        {
            const r = (rects >> 2) + 4 * i;
            context.putImageData(image, 0, 0, HEAP32[r], HEAP32[r + 1], HEAP32[r + 2], HEAP32[r + 3]);
        }
    // For whoever measures the page: when frames were shown.
    Module.tallixLastPresent = performance.now();
    Module.tallixFirstPaint = Module.tallixFirstPaint || Module.tallixLastPresent;
    Module.tallixPresents = (Module.tallixPresents || 0) + 1;
});

// Client coordinates to screen pixels, through where the canvas is shown and at what size.
EM_JS(int, tallix_screen_x, (double clientX, int screenWidth), {
    const rect = document.getElementById("screen").getBoundingClientRect();
    return Math.floor((clientX - rect.left) * screenWidth / Math.max(1, rect.width));
});
// With the canvas shown 400 CSS pixels high from 50 down, a click at 250 on a screen of 800 gives
// (250 - 50) * 800 / 400 = 400. Results outside the screen are not clamped.
EM_JS(int, tallix_screen_y, (double clientY, int screenHeight), {
    const rect = document.getElementById("screen").getBoundingClientRect();
    return Math.floor((clientY - rect.top) * screenHeight / Math.max(1, rect.height));
});

EM_JS(void, tallix_set_title, (const char* title), { document.title = UTF8ToString(title); });

// A sound of interleaved 16-bit samples as an audio buffer of the page; returns its number.
EM_JS(int, tallix_buffer_make, (const int16_t* samples, int frames, int channels, int rate), {
    const buffers = Module.tallixBuffers || (Module.tallixBuffers = new Map());
    const buffer = new AudioBuffer({length : frames, numberOfChannels : channels, sampleRate : rate});
    for (let c = 0; c < channels; ++c)
    {
        const data = buffer.getChannelData(c);
        for (let i = 0; i < frames; ++i)
            data[i] = HEAP16[(samples >> 1) + i * channels + c] / 32768;
    }
    Module.tallixLastBuffer = (Module.tallixLastBuffer || 0) + 1;
    buffers.set(Module.tallixLastBuffer, buffer);
    return Module.tallixLastBuffer;
});
EM_JS(void, tallix_buffer_drop, (int buffer), { Module.tallixBuffers.delete(buffer); });

// Plays a buffer; silent until the page's audio is unlocked by a first tap or key. The sound starts
// once the program yields (after the frame it is drawing is shown); until then the voice is pending.
EM_JS(void, tallix_voice_start, (double voice, int buffer, double gain), {
    const audio = Module.tallixAudio && Module.tallixAudio();
    const found = Module.tallixBuffers && Module.tallixBuffers.get(buffer);
    if (!audio || !found)
        return;
    const voices = Module.tallixVoices || (Module.tallixVoices = new Map());
    const pending = {gain : gain};
    voices.set(voice, pending);
    queueMicrotask(function() {
        if (voices.get(voice) !== pending)
            return;
        const source = audio.createBufferSource();
        const volume = audio.createGain();
        volume.gain.value = pending.gain;
        source.buffer = found;
        source.connect(volume).connect(audio.destination);
        voices.set(voice, {source : source, volume : volume});
        source.onended = () => voices.delete(voice);
        source.start();
    });
});
EM_JS(void, tallix_voice_volume, (double voice, double gain), {
    const found = Module.tallixVoices && Module.tallixVoices.get(voice);
    if (found && found.volume)
        found.volume.gain.value = gain;
    else if (found)
        found.gain = gain;
});
EM_JS(void, tallix_voice_stop, (double voice), {
    const found = Module.tallixVoices && Module.tallixVoices.get(voice);
    if (found && found.source)
        found.source.stop();
    else if (found)
        Module.tallixVoices.delete(voice);
});

// The clipboard: what was copied here or last pasted into the page; a copy also goes to the
// system's clipboard where the browser allows it.
EM_JS(void, tallix_clipboard_set, (const char* text), {
    Module.tallixClipboard = UTF8ToString(text);
    if (navigator.clipboard)
        navigator.clipboard.writeText(Module.tallixClipboard).catch(() => {});
});
// Returns memory from malloc that the caller must free, as WebClipboard::Get does. The extra byte
// holds the terminating zero.
EM_JS(char*, tallix_clipboard_get, (), {
    const text = Module.tallixClipboard || "";
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// Offers a file of the virtual file system as a download.
EM_JS(int, tallix_download, (const char* path), {
    try
    {
        const name = UTF8ToString(path);
        const blob = new Blob([FS.readFile(name)]);
        const link = document.createElement("a");
        link.href = URL.createObjectURL(blob);
        // Keeps what follows the last slash, so /tmp/Screenshot.png is offered as Screenshot.png.
        // Without a slash lastIndexOf gives -1 and the whole name is kept.
        link.download = name.substring(name.lastIndexOf("/") + 1);
        document.body.appendChild(link);
        link.click();
        link.remove();
        // The click only starts the download, so the blob's URL has to stay valid for a while.
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
        return 1;
    }
    catch (e)
    {
        // A file that cannot be read ends up here, and DownloadViewer::Open turns the 0 into
        // E_SYSTEM.
        return 0;
    }
});

// clang-format on

namespace Osp
{
namespace Hosts
{

namespace
{

// Selects the same element that tallix_present draws on.
constexpr const char* CANVAS = "#screen";
// How long one wait yields to the browser at most (input ends it at once).
constexpr long long IDLE_SLICE_MS = 1000;

// Milliseconds since the epoch. Now reports this clock, and Idle and Sleep measure their waits
// against it.
long long WallClock()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// One input event taken from the page, handled when the application is idle.
struct Input
{
    enum Kind
    {
        Press,
        Move,
        Release,
        KeyDown,
        KeyUp,
        Paste,
        Wheel,
        Resize
    } kind;
    int x = 0;
    int y = 0;
    int steps = 0;
    Ui::KeyStroke key = {};
};

// The browser's names of the keys that type no character, and their keysym names.
constexpr std::pair<const char*, const char*> NAMED_KEYS[] = {{"Enter", "Return"},
                                                              {"Escape", "Escape"},
                                                              {"Backspace", "BackSpace"},
                                                              {"Tab", "Tab"},
                                                              {"Delete", "Delete"},
                                                              {"Insert", "Insert"},
                                                              {"Home", "Home"},
                                                              {"End", "End"},
                                                              {"PageUp", "Page_Up"},
                                                              {"PageDown", "Page_Down"},
                                                              {"ArrowLeft", "Left"},
                                                              {"ArrowRight", "Right"},
                                                              {"ArrowUp", "Up"},
                                                              {"ArrowDown", "Down"},
                                                              {"ContextMenu", "Menu"},
                                                              {"F1", "F1"},
                                                              {"F2", "F2"},
                                                              {"F3", "F3"},
                                                              {"F4", "F4"},
                                                              {"F5", "F5"},
                                                              {"F6", "F6"},
                                                              {"F7", "F7"},
                                                              {"F8", "F8"},
                                                              {"F9", "F9"},
                                                              {"F10", "F10"},
                                                              {"F11", "F11"},
                                                              {"F12", "F12"}};

// The one character of a key's name, or 0 when the name is longer (a named key).
char32_t CharacterOf(const char* key)
{
    auto* p = reinterpret_cast<const unsigned char*>(key);
    size_t length = std::strlen(key);
    size_t expected = p[0] < 0x80 ? 1 : p[0] < 0xE0 ? 2 : p[0] < 0xF0 ? 3 : 4;
    if (length == 0 || length != expected)
        return 0;
    char32_t point = expected == 1 ? p[0] : p[0] & (0x3F >> (expected - 1));
    for (size_t i = 1; i < expected; ++i)
        point = (point << 6) | (p[i] & 0x3F);
    return point;
}

// The keysym name of the key the browser reports; empty for keys the program has no name for.
Ui::KeyStroke Stroke(const EmscriptenKeyboardEvent& event)
{
    Ui::KeyStroke stroke;
    stroke.ctrl = event.ctrlKey || event.metaKey;
    stroke.shift = event.shiftKey;
    stroke.alt = event.altKey;
    stroke.repeat = event.repeat;
    char32_t character = CharacterOf(event.key);
    if (std::strcmp(event.code, "NumpadEnter") == 0)
        stroke.name = "KP_Enter";
    else if (character != 0)
        stroke.name = Ui::KeyNameOfCharacter(character);
    else
        for (const auto& [browser, name] : NAMED_KEYS)
            if (stroke.name.empty() && std::strcmp(event.key, browser) == 0)
                stroke.name = name;
    return stroke;
}

// The page's paste event brings the pasted text, so the paste keys are left to the browser.
bool IsPasteKey(const Ui::KeyStroke& key)
{
    return (key.ctrl && (key.name == "v" || key.name == "V")) || (key.shift && key.name == "Insert");
}

// The input queue of the open host, for the page's paste events.
std::deque<Input>* pageInputs = nullptr;

// Sends players' voices to WebAudio. The page keeps the buffers of the last few sounds played, so
// a sound played again (a key's click) is not copied again.
class WebAudioOutput : public Media::AudioOutput
{
public:
    unsigned long long Start(std::shared_ptr<const Media::DecodedClip> clip, int volume) override
    {
        unsigned long long voice = ++lastVoice_;
        if (clip->channels > 0 && clip->samples.size() >= static_cast<size_t>(clip->channels))
            tallix_voice_start(static_cast<double>(voice), BufferOf(*clip), Gain(volume));
        return voice;
    }
    void SetVolume(unsigned long long voice, int volume) override
    {
        tallix_voice_volume(static_cast<double>(voice), Gain(volume));
    }
    void Stop(unsigned long long voice) override { tallix_voice_stop(static_cast<double>(voice)); }

private:
    // 99 is full volume and gives 1.0, 50 gives about 0.505; values outside 0 to 99 are clamped.
    static double Gain(int volume) { return std::clamp(volume, 0, 99) / 99.0; }

    struct Buffer
    {
        int rate;
        int channels;
        std::vector<int16_t> samples;
        int number;
    };

    int BufferOf(const Media::DecodedClip& clip)
    {
        constexpr size_t KEPT_BUFFERS = 4;
        for (const Buffer& kept : buffers_)
            if (kept.rate == clip.rate && kept.channels == clip.channels && kept.samples == clip.samples)
                return kept.number;
        int frames = static_cast<int>(clip.samples.size()) / clip.channels;
        int number = tallix_buffer_make(clip.samples.data(), frames, clip.channels, clip.rate);
        if (buffers_.size() == KEPT_BUFFERS)
        {
            tallix_buffer_drop(buffers_.front().number);
            buffers_.pop_front();
        }
        buffers_.push_back(Buffer{clip.rate, clip.channels, clip.samples, number});
        return number;
    }

    unsigned long long lastVoice_ = 0;
    std::deque<Buffer> buffers_;
};

class WebClipboard : public Ui::ClipboardStore
{
public:
    void Set(const std::string& utf8) override { tallix_clipboard_set(utf8.c_str()); }
    std::string Get() const override
    {
        // Owns the malloc'd text until it has been copied into the result.
        std::unique_ptr<char, decltype(&std::free)> text(tallix_clipboard_get(), &std::free);
        return text.get();
    }
};

// Shows a picture by handing it to the person as a download.
class DownloadViewer : public App::ImageViewer
{
public:
    result Open(const Base::String&, const std::string& realPath) override
    {
        return tallix_download(realPath.c_str()) ? E_SUCCESS : E_SYSTEM;
    }
};

} // namespace

struct WebHost::Impl : App::HostDriver
{
    long long Now() const override { return WallClock(); }

    void Idle(long long nextTimerDue) override
    {
        if (tallix_page_closing() && !stopWorkDone)
            RunStopWork();
        else if (inputs.empty())
        {
            long long wait = nextTimerDue < 0 ? IDLE_SLICE_MS : std::max(0LL, nextTimerDue - WallClock());
            // A repaint asked for while presenting (the first frame sizes the canvas) comes next.
            if (App::EventLoop::Get().IsRepaintPending())
                wait = 0;
            Wait(std::min(wait, IDLE_SLICE_MS));
        }
        while (!inputs.empty())
        {
            Input input = std::move(inputs.front());
            inputs.pop_front();
            Handle(input);
        }
    }

    // Shows what was presented, then yields to the browser for up to milliseconds.
    void Wait(long long milliseconds)
    {
        ShowFrame();
        tallix_wait(static_cast<double>(milliseconds));
    }

    // Sizes the page's canvas to the viewport and draws the screen at the device's resolution.
    void Fit()
    {
        Graphics::Dimension size = Ui::Screen::Get().GetSize();
        fittedSize = size;
        Ui::Screen::Get().SetPixelScale(tallix_fit_canvas(size.width, size.height));
        App::EventLoop::Get().RequestRepaint();
    }

    // The browser shows the canvas only once the program yields, so the presented areas are put on
    // the canvas together then (ShowFrame), as one frame.
    void Present(const Graphics::Canvas&, const std::vector<Graphics::Rectangle>& areas) override
    {
        Graphics::Dimension size = Ui::Screen::Get().GetSize();
        if (size.width != fittedSize.width || size.height != fittedSize.height)
        {
            Fit();
            return;
        }
        for (const Graphics::Rectangle& area : areas)
            Ui::AddMergedRectangle(damage, InFramePixels(area), MOST_DAMAGED_PARTS);
        framePending = true;
    }

    // A rectangle of screen pixels in the frame's pixels (the screen is drawn at the page's scale).
    static Graphics::Rectangle InFramePixels(const Graphics::Rectangle& area)
    {
        double scale = Ui::Screen::Get().GetPixelScale();
        int left = static_cast<int>(std::floor(area.x * scale));
        int top = static_cast<int>(std::floor(area.y * scale));
        return Graphics::Rectangle(left, top,
                                   static_cast<int>(std::ceil((area.x + area.width) * scale)) - left,
                                   static_cast<int>(std::ceil((area.y + area.height) * scale)) - top);
    }

    // Puts the damaged parts of the drawn frame on the canvas (all of it when its size changed).
    void ShowFrame()
    {
        if (!framePending)
            return;
        framePending = false;
        Graphics::BufferInfo pixels;
        Graphics::Canvas& screen = Ui::Screen::Get().GetCanvas();
        if (IsFailed(screen.Lock(pixels)))
            return;
        if (pixels.width != width || pixels.height != height || rgba.empty())
        {
            width = pixels.width;
            height = pixels.height;
            rgba.assign(static_cast<size_t>(width) * height, 0);
            damage.assign(1, Graphics::Rectangle(0, 0, width, height));
        }
        std::vector<int32_t> rects;
        for (const Graphics::Rectangle& part : damage)
        {
            Graphics::Rectangle taken = TakeArea(pixels, part);
            if (!taken.IsEmpty())
                rects.insert(rects.end(), {taken.x, taken.y, taken.width, taken.height});
        }
        damage.clear();
        screen.Unlock();
        tallix_present(reinterpret_cast<const uint8_t*>(rgba.data()), width, height, rects.data(),
                       static_cast<int>(rects.size() / 4));
        UpdateTitle();
    }

    // Cairo's ARGB words as the canvas's RGBA bytes, opaque: four at a time, then one by one.
    static void ToRgba(const uint32_t* argb, uint32_t* rgba, int count)
    {
        const v128_t opaque = wasm_i32x4_splat(static_cast<int32_t>(0xFF000000u));
        int i = 0;
        for (; i + 4 <= count; i += 4)
        {
            v128_t in = wasm_v128_load(argb + i);
            v128_t out = wasm_i8x16_shuffle(in, in, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
            wasm_v128_store(rgba + i, wasm_v128_or(out, opaque));
        }
        for (; i < count; ++i)
            rgba[i] =
                0xFF000000u | ((argb[i] & 0xFFu) << 16) | (argb[i] & 0xFF00u) | ((argb[i] >> 16) & 0xFFu);
    }

    // Takes a part of the drawn frame (clipped to it) into the RGBA frame; returns that part.
    Graphics::Rectangle TakeArea(const Graphics::BufferInfo& pixels, const Graphics::Rectangle& part)
    {
        Graphics::Rectangle area = part.GetIntersection(Graphics::Rectangle(0, 0, width, height));
        if (area.IsEmpty())
            return Graphics::Rectangle();
        for (int y = area.y; y < area.y + area.height; ++y)
        {
            const auto* row =
                static_cast<const uint32_t*>(pixels.pPixels) + static_cast<size_t>(y) * pixels.pitch / 4;
            uint32_t* out = rgba.data() + static_cast<size_t>(y) * width;
            ToRgba(row + area.x, out + area.x, area.width);
        }
        return area;
    }

    void Sleep(long milliseconds) override
    {
        long long until = WallClock() + std::max(0L, milliseconds);
        for (long long now = WallClock(); now < until; now = WallClock())
            Wait(until - now);
    }

    // The page gives no time to end the application when it goes away: the application's stop work
    // (history, registry) runs now, once, and the page then keeps the data folder.
    void RunStopWork()
    {
        stopWorkDone = true;
        App::Application* app = App::Application::GetInstance();
        if (app && app->GetAppRegistry())
            app->OnAppTerminating(*app->GetAppRegistry(), false);
        tallix_stop_work_done();
    }

    // Puts the current form's title before the application's name, or uses the name alone, and
    // touches the page only when the result differs from shownTitle.
    void UpdateTitle()
    {
        Ui::Controls::Form* form = Ui::Screen::Get().GetCurrentForm();
        std::string formTitle = form ? form->GetTitleText().ToUtf8() : std::string();
        std::string title = formTitle.empty() ? applicationName : formTitle + " - " + applicationName;
        if (title != shownTitle)
        {
            tallix_set_title(title.c_str());
            shownTitle = title;
        }
    }

    void Handle(const Input& input)
    {
        Ui::Screen& screen = Ui::Screen::Get();
        switch (input.kind)
        {
        case Input::Press:
            screen.Press(Graphics::Point(input.x, input.y));
            break;
        case Input::Move:
            screen.Move(Graphics::Point(input.x, input.y));
            break;
        case Input::Release:
            screen.Release(Graphics::Point(input.x, input.y));
            break;
        case Input::KeyDown:
            Ui::DeliverKeyDown(input.key);
            break;
        case Input::KeyUp:
            Ui::DeliverKeyUp(input.key);
            break;
        case Input::Paste:
            screen.RunEditCommand(Ui::EDIT_COMMAND_PASTE);
            break;
        case Input::Resize:
            Fit();
            break;
        case Input::Wheel:
            screen.Wheel(Graphics::Point(input.x, input.y), input.steps);
            break;
        }
    }

    // The screen as a PNG download, as the desktop's F12 writes a screenshot.
    void SaveScreenshot() override
    {
        Graphics::BufferInfo pixels;
        Graphics::Canvas& screen = Ui::Screen::Get().GetCanvas();
        if (IsFailed(screen.Lock(pixels)))
            return;
        std::vector<uint32_t> argb(static_cast<size_t>(pixels.width) * pixels.height);
        for (int y = 0; y < pixels.height; ++y)
            std::memcpy(argb.data() + static_cast<size_t>(y) * pixels.width,
                        static_cast<const uint8_t*>(pixels.pPixels) + static_cast<size_t>(y) * pixels.pitch,
                        static_cast<size_t>(pixels.width) * 4);
        screen.Unlock();
        Graphics::Bitmap bitmap;
        const char* path = "/tmp/Screenshot.png";
        if (!IsFailed(bitmap.Construct(reinterpret_cast<const uint8_t*>(argb.data()),
                                       Graphics::Dimension(pixels.width, pixels.height),
                                       Graphics::BITMAP_PIXEL_FORMAT_ARGB8888)) &&
            !IsFailed(Media::WritePng(bitmap, path)))
            tallix_download(path);
    }

    // The wake is deferred until the callback has returned, so a callback can still complete the
    // entry it has just queued, as OnWheel does.
    void Push(Input input)
    {
        inputs.push_back(std::move(input));
        tallix_wake_soon();
    }

    void Point(Input::Kind kind, double clientX, double clientY)
    {
        Input input{kind};
        Graphics::Dimension size = Ui::Screen::Get().GetSize();
        input.x = tallix_screen_x(clientX, std::max(1, size.width));
        input.y = tallix_screen_y(clientY, std::max(1, size.height));
        Push(input);
    }

    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* data)
    {
        auto* self = static_cast<Impl*>(data);
        // A move is exempt from the button test because it reports no change of button; mouseDown
        // tells whether it belongs to a drag. Other buttons are left to the browser.
        if (event->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE)
            return EM_FALSE;
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN)
        {
            self->mouseDown = true;
            self->Point(Input::Press, event->clientX, event->clientY);
        }
        else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE && self->mouseDown)
            self->Point(Input::Move, event->clientX, event->clientY);
        else if (type == EMSCRIPTEN_EVENT_MOUSEUP && self->mouseDown)
        {
            // Cleared on a release anywhere in the document, so a drag that ends off the canvas
            // does not leave the press down.
            self->mouseDown = false;
            self->Point(Input::Release, event->clientX, event->clientY);
        }
        else
            return EM_FALSE;
        return EM_TRUE;
    }

    // The first finger down is the touch; other fingers are ignored until it lifts.
    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* data)
    {
        // finger holds the identifier of the touch being followed, or -1 for none. While touch 0
        // is down, a second one with identifier 1 fails the first test below and is skipped by the
        // next, for its moves and its lifting alike. A cancelled touch counts as a release, so the
        // press still ends.
        auto* self = static_cast<Impl*>(data);
        for (int i = 0; i < event->numTouches; ++i)
        {
            const EmscriptenTouchPoint& touch = event->touches[i];
            if (!touch.isChanged)
                continue;
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART && self->finger < 0)
            {
                self->finger = touch.identifier;
                self->Point(Input::Press, touch.clientX, touch.clientY);
            }
            else if (touch.identifier != self->finger)
                continue;
            else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE)
                self->Point(Input::Move, touch.clientX, touch.clientY);
            else if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL)
            {
                self->finger = -1;
                self->Point(Input::Release, touch.clientX, touch.clientY);
            }
        }
        // Claiming the event keeps the browser from scrolling and from sending mouse events for
        // the same tap, which would reach OnMouse as a second press.
        return EM_TRUE;
    }

    // Keys go, named, to the key policy; those it has no action for stay the browser's.
    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* data)
    {
        auto* self = static_cast<Impl*>(data);
        Input input{type == EMSCRIPTEN_EVENT_KEYUP ? Input::KeyUp : Input::KeyDown};
        input.key = Stroke(*event);
        if (input.key.name.empty() || IsPasteKey(input.key) || !Ui::KeyPolicyTakes(input.key))
            return EM_FALSE;
        self->Push(std::move(input));
        return EM_TRUE;
    }

    // A resized window, or another pixel ratio (the page zoomed or moved to another display).
    static EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* data)
    {
        static_cast<Impl*>(data)->Push(Input{Input::Resize});
        return EM_FALSE;
    }

    static EM_BOOL OnWheel(int, const EmscriptenWheelEvent* event, void* data)
    {
        auto* self = static_cast<Impl*>(data);
        // A purely sideways scroll is left to the browser.
        if (event->deltaY == 0)
            return EM_FALSE;
        self->Point(Input::Wheel, event->mouse.clientX, event->mouse.clientY);
        // The last entry is the one Point has just queued. Only the direction counts: a deltaY of
        // 120 and one of 3 both give 1 step.
        self->inputs.back().steps = event->deltaY > 0 ? 1 : -1;
        return EM_TRUE;
    }

    void Listen()
    {
        emscripten_set_mousedown_callback(CANVAS, this, EM_FALSE, OnMouse);
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE, OnMouse);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE, OnMouse);
        emscripten_set_touchstart_callback(CANVAS, this, EM_FALSE, OnTouch);
        emscripten_set_touchmove_callback(CANVAS, this, EM_FALSE, OnTouch);
        emscripten_set_touchend_callback(CANVAS, this, EM_FALSE, OnTouch);
        emscripten_set_touchcancel_callback(CANVAS, this, EM_FALSE, OnTouch);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnKey);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnKey);
        emscripten_set_wheel_callback(CANVAS, this, EM_FALSE, OnWheel);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnResize);
        pageInputs = &inputs;
    }

    void StopListening()
    {
        emscripten_html5_remove_all_event_listeners();
        // Cleared only if it still points to this queue, so that tallix_paste neither uses a
        // destroyed queue nor loses another host's.
        if (pageInputs == &inputs)
            pageInputs = nullptr;
    }

    std::deque<Input> inputs;
    bool stopWorkDone = false;
    // The frame shown, as the canvas's RGBA bytes.
    std::vector<uint32_t> rgba;
    // The parts of the frame drawn since it was last put on the canvas; past a few, one spans them.
    static constexpr size_t MOST_DAMAGED_PARTS = 8;
    std::vector<Graphics::Rectangle> damage;
    bool framePending = false;
    int width = 480;
    int height = 800;
    bool mouseDown = false;
    // The screen size the canvas was last fitted for.
    Graphics::Dimension fittedSize;
    int finger = -1;
    std::string applicationName;
    std::string shownTitle;
    WebAudioOutput audio;
    DownloadViewer viewer;
    WebClipboard clipboard;
};

WebHost::WebHost() : impl_(std::make_unique<Impl>()) {}

WebHost::~WebHost()
{
    impl_->StopListening();
    App::ReleaseHostServices(impl_.get(), &impl_->audio);
    Io::SetStorageHook(nullptr);
}

void WebHost::Open(const std::string& applicationName)
{
    impl_->applicationName = applicationName;
    impl_->Listen();
    Media::SetAudioOutput(&impl_->audio);
    App::SetImageViewer(&impl_->viewer);
    Ui::SetClipboardStore(&impl_->clipboard);
    Io::SetStorageHook([](const std::string& realPath) { tallix_storage_changed(realPath.c_str()); });
    App::EventLoop::Get().SetHost(impl_.get());
    System::SetTickSource(nullptr);
}

// Uses the title and the application alone; the icon, scale, data folder and program name have no
// part in a page. The host lives in this call until runApplication returns, which works because
// its waits yield to the browser.
int RunDesktop(const std::string& title, const std::string&, double, const std::string&, const char*,
               const std::function<int()>& runApplication)
{
    WebHost host;
    host.Open(title);
    return runApplication();
}

// Called by the page when text was pasted into it (the text is then the clipboard's).
extern "C" EMSCRIPTEN_KEEPALIVE void tallix_paste()
{
    if (pageInputs)
    {
        pageInputs->push_back(Input{Input::Paste});
        tallix_wake_soon();
    }
}

} // namespace Hosts
} // namespace Osp
