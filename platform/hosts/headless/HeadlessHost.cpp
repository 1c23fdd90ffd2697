/*
 * Runs an application without a window, driven by a queue of steps on a virtual clock. The input
 * methods, called from code or by LoadScript, only queue closures; the event loop later calls
 * Impl::Idle, which moves the clock, runs one step or ends the run. Time advances by assignment,
 * so a long press of 1000 ms costs no real waiting. The constructor registers the host, its clock
 * and its two recorders with the platform, so the object must outlive the run. A step that fails
 * records an error, drops the steps behind it and quits the loop.
 */
#include "HeadlessHost.h"
#include "Script.h"

#include <osp/App.h>
#include <osp/Media.h>
#include <osp/System.h>

#include "app/EventLoop.h"
#include "app/ImageViewer.h"
#include "media/AudioOutput.h"
#include "ui/KeyInput.h"
#include "ui/Screen.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <deque>
#include <iostream>

namespace Osp
{
namespace Hosts
{

namespace
{

// The fixed steps of the gestures, on the virtual clock.
constexpr long long TAP_HOLD_MS = 50;
constexpr long long LONG_PRESS_HOLD_MS = 1000;
constexpr long long DOUBLE_TAP_GAP_MS = 50;
constexpr long long KEY_HOLD_MS = 50;
// After a gesture, so that the next one is not taken for the second half of a double press.
constexpr long long SETTLE_MS = 350;

// Milliseconds. It lives outside Impl because VirtualTicks is a plain function without an object
// and the recorders stamp their entries with it. Hosts therefore share one clock, and constructing
// another one resets it.
long long virtualNow = 0;

long long VirtualTicks()
{
    return virtualNow;
}

// Read once, when a host is constructed, to give the virtual clock a realistic start; after that
// the two clocks run apart.
long long WallClock()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Keeps every sound started instead of playing it.
class SoundRecorder : public Media::AudioOutput
{
public:
    unsigned long long Start(std::shared_ptr<const Media::DecodedClip> clip, int volume) override
    {
        plays.push_back(SoundPlay{virtualNow, volume, clip->DurationMs()});
        // The count after the insertion serves as the sound's handle, so the first sound gets 1
        // and 0 is not handed out.
        return plays.size();
    }
    // Later changes are ignored: a recorded play keeps the volume it started with and the clip's
    // full duration, even if it is stopped early.
    void SetVolume(unsigned long long, int) override {}
    void Stop(unsigned long long) override {}

    std::vector<SoundPlay> plays;
};

// Keeps every picture the viewer was asked to show.
class ViewerRecorder : public App::ImageViewer
{
public:
    result Open(const Base::String& virtualPath, const std::string& realPath) override
    {
        requests.push_back(ViewerRequest{virtualNow, virtualPath.ToUtf8(), realPath});
        // Reports success, so the application carries on as if the picture had been shown.
        return E_SUCCESS;
    }

    std::vector<ViewerRequest> requests;
};

} // namespace

// The host proper: the virtual clock, the queue of steps and the failure of a step.
struct HeadlessHost::Impl : App::HostDriver
{
    // One step of the run, with the script line it comes from (0 for steps added in code).
    struct Step
    {
        int line;
        std::string source;
        std::function<void()> run;
    };

    long long Now() const override { return virtualNow; }

    // Does one thing per call and returns, so that the loop can fire timers in between. With the
    // clock at 1000, a wait until 1050 and a timer due at 1020, the first call moves the clock to
    // 1020, the next, with no earlier timer left, to 1050, and the one after that runs the next
    // step.
    void Idle(long long nextTimerDue) override
    {
        if (virtualNow < waitUntil)
        {
            // A negative due time means that no timer is set. A timer due exactly at the end of
            // the wait needs no stop of its own, since the clock lands on that time anyway.
            bool timerFirst = nextTimerDue >= 0 && nextTimerDue < waitUntil;
            // An overdue timer must not turn the clock back, hence the maximum.
            virtualNow = timerFirst ? std::max(virtualNow, nextTimerDue) : waitUntil;
            return;
        }
        // Reached only after the last wait has passed, so a trailing wait still gives timers their
        // time. Timers due later do not keep the run going.
        if (steps.empty())
        {
            App::EventLoop::Get().Quit();
            return;
        }
        // Taken out of the queue before it runs, because a step may clear the queue (Fail and Quit
        // do) and would otherwise destroy its own closure while executing.
        Step step = std::move(steps.front());
        steps.pop_front();
        currentLine = step.line;
        currentSource = step.source;
        step.run();
    }

    void Present(const Graphics::Canvas&, const std::vector<Graphics::Rectangle>& areas) override
    {
        presented.insert(presented.end(), areas.begin(), areas.end());
    }

    // May carry the clock past waitUntil; Idle then goes straight on to the next step.
    void Sleep(long milliseconds) override { virtualNow += milliseconds; }

    void Add(std::function<void()> run) { steps.push_back(Step{scriptLine, scriptSource, std::move(run)}); }

    void AddWait(long long milliseconds)
    {
        // The end of the wait is worked out when the step runs, since the clock's value at that
        // moment is not known while queueing.
        Add([this, milliseconds] { waitUntil = virtualNow + milliseconds; });
    }

    // Meant to be called from inside a running step: the message names the script line of that
    // step, or no line when it was added in code.
    void Fail(const std::string& problem)
    {
        error = currentLine > 0 ? "script line " + std::to_string(currentLine) + ": " + Quoted(problem) +
                                      ": " + Quoted(currentSource)
                                : Quoted(problem);
        std::cerr << error << '\n';
        steps.clear();
        App::EventLoop::Get().Quit();
    }

    // Pending work goes first, so that what it changes is included in the repaint.
    void Settle()
    {
        App::EventLoop::Get().RunPending();
        App::EventLoop::Get().RepaintIfPending();
    }

    std::deque<Step> steps;
    // Grows with each presented frame until TakePresentedAreas empties it.
    std::vector<Graphics::Rectangle> presented;
    long long waitUntil = 0;
    // The line and source given to steps being queued; currentLine and currentSource belong to the
    // step being run. Two pairs are needed because the whole script is queued before its first
    // step runs.
    int scriptLine = 0;
    std::string scriptSource;
    int currentLine = 0;
    std::string currentSource;
    bool shoots = false;
    std::string error;
    std::ostream* out = &std::cout;
    SoundRecorder sounds;
    ViewerRecorder viewer;
};

HeadlessHost::HeadlessHost() : impl_(std::make_unique<Impl>())
{
    virtualNow = WallClock();
    // No wait is open at the start, so the first call of Idle can run a step.
    impl_->waitUntil = virtualNow;
    App::EventLoop::Get().SetHost(impl_.get());
    System::SetTickSource(&VirtualTicks);
    Media::SetAudioOutput(&impl_->sounds);
    App::SetImageViewer(&impl_->viewer);
}

// The registered pointers lead into impl_, which is destroyed after this body. The loop's host and
// the audio output are cleared only if they are still this object's, so a replacement set by
// someone else stays in place.
HeadlessHost::~HeadlessHost()
{
    App::EventLoop& loop = App::EventLoop::Get();
    if (loop.GetHost() == impl_.get())
        loop.SetHost(nullptr);
    System::SetTickSource(nullptr);
    if (Media::GetAudioOutput() == &impl_->sounds)
        Media::SetAudioOutput(nullptr);
    App::SetImageViewer(nullptr);
}

// Parses the whole script first, so a syntax error queues nothing and is returned through the
// error argument, not through GetError. One command may become several steps, all carrying its
// line: a tap makes four.
bool HeadlessHost::LoadScript(const std::vector<std::string>& lines, std::string& error)
{
    std::vector<ScriptCommand> commands;
    if (!ParseScript(lines, commands, error))
        return false;
    for (const ScriptCommand& c : commands)
    {
        impl_->scriptLine = c.line;
        impl_->scriptSource = c.source;
        switch (c.kind)
        {
        case CommandKind::Tap:
            Tap(c.x, c.y);
            break;
        case CommandKind::LongPress:
            LongPress(c.x, c.y);
            break;
        case CommandKind::DoubleTap:
            DoubleTap(c.x, c.y);
            break;
        case CommandKind::Press:
            Press(c.x, c.y);
            break;
        case CommandKind::Move:
            Move(c.x, c.y);
            break;
        case CommandKind::Release:
            Release(c.x, c.y);
            break;
        case CommandKind::Key:
            Key(c.key);
            break;
        case CommandKind::KeyDown:
            KeyDown(c.key);
            break;
        case CommandKind::KeyUp:
            KeyUp(c.key);
            break;
        case CommandKind::Wait:
            Wait(c.milliseconds);
            break;
        case CommandKind::Answer:
            Answer(c.answer);
            break;
        case CommandKind::Text:
            Type(c.argument);
            break;
        case CommandKind::Rotate:
            Rotate(c.orientation);
            break;
        case CommandKind::Shot:
            // Set while loading, so ScriptTakesShots can answer before the run begins.
            impl_->shoots = true;
            Shot(c.argument);
            break;
        case CommandKind::Dump:
            Dump();
            break;
        case CommandKind::Quit:
            Quit();
            break;
        case CommandKind::Wheel:
            Wheel(c.x, c.y, c.steps);
            break;
        case CommandKind::Edit:
            Edit(c.edit);
            break;
        case CommandKind::Clipboard:
            Clipboard(c.argument);
            break;
        case CommandKind::Keys:
            Keys(c.strokes);
            break;
        }
    }
    // Steps added in code after this must not be blamed on the script's last line.
    impl_->scriptLine = 0;
    impl_->scriptSource.clear();
    return true;
}

bool HeadlessHost::ScriptTakesShots() const
{
    return impl_->shoots;
}

void HeadlessHost::LeaveScreenUndrawn()
{
    Ui::Screen::Get().SetPixelsUnread();
}

void HeadlessHost::Press(int x, int y)
{
    impl_->Add([x, y] { Ui::Screen::Get().Press(Graphics::Point(x, y)); });
}

void HeadlessHost::Move(int x, int y)
{
    impl_->Add([x, y] { Ui::Screen::Get().Move(Graphics::Point(x, y)); });
}

void HeadlessHost::Release(int x, int y)
{
    impl_->Add([x, y] { Ui::Screen::Get().Release(Graphics::Point(x, y)); });
}

// Takes 400 ms of virtual time: 50 held and 350 to settle.
void HeadlessHost::Tap(int x, int y)
{
    Press(x, y);
    impl_->AddWait(TAP_HOLD_MS);
    Release(x, y);
    impl_->AddWait(SETTLE_MS);
}

void HeadlessHost::LongPress(int x, int y)
{
    Press(x, y);
    impl_->AddWait(LONG_PRESS_HOLD_MS);
    Release(x, y);
    impl_->AddWait(SETTLE_MS);
}

// The second press comes 100 ms after the first, 50 held and 50 between; the whole gesture takes
// 500 ms.
void HeadlessHost::DoubleTap(int x, int y)
{
    Press(x, y);
    impl_->AddWait(TAP_HOLD_MS);
    Release(x, y);
    impl_->AddWait(DOUBLE_TAP_GAP_MS);
    Press(x, y);
    impl_->AddWait(TAP_HOLD_MS);
    Release(x, y);
    impl_->AddWait(SETTLE_MS);
}

void HeadlessHost::KeyDown(Ui::KeyCode key)
{
    impl_->Add([key] { Ui::Screen::Get().KeyDown(key); });
}

void HeadlessHost::KeyUp(Ui::KeyCode key)
{
    impl_->Add([key] { Ui::Screen::Get().KeyUp(key); });
}

void HeadlessHost::Key(Ui::KeyCode key)
{
    KeyDown(key);
    impl_->AddWait(KEY_HOLD_MS);
    KeyUp(key);
}

// Down and up are separate steps with no wait between them, so unlike Key this leaves the clock
// where it is. Each closure holds its own copy of the stroke, so the caller's vector need not
// last.
void HeadlessHost::Keys(const std::vector<Ui::KeyStroke>& strokes)
{
    for (const Ui::KeyStroke& stroke : strokes)
    {
        impl_->Add([stroke] { Ui::DeliverKeyDown(stroke); });
        impl_->Add([stroke] { Ui::DeliverKeyUp(stroke); });
    }
}

void HeadlessHost::Type(const std::string& text)
{
    impl_->Add(
        [this, text]
        {
            if (!Ui::Screen::Get().TypeText(Base::String(text.c_str())))
                impl_->Fail("no edit field has the focus");
        });
}

void HeadlessHost::Wait(long long milliseconds)
{
    impl_->AddWait(milliseconds);
}

void HeadlessHost::Rotate(Ui::OrientationStatus orientation)
{
    impl_->Add([orientation] { Ui::Screen::Get().SetPhoneOrientation(orientation); });
}

// The box is looked up when the step runs, so it may be opened by an earlier step. A missing box
// or button ends the run with an error.
void HeadlessHost::Answer(int modalResult)
{
    impl_->Add(
        [this, modalResult]
        {
            Ui::Controls::MessageBox* box = Ui::Screen::Get().GetTopMessageBox();
            if (!box)
                impl_->Fail("no message box to answer");
            else if (!box->Answer(static_cast<Ui::Controls::MessageBoxModalResult>(modalResult)))
                impl_->Fail("the message box has no such button");
        });
}

void HeadlessHost::Shot(const std::string& path)
{
    impl_->Add(
        [this, path]
        {
            // Without this the picture could miss changes made by the steps just before it.
            impl_->Settle();
            result r = Media::WritePng(Ui::Screen::Get().GetCanvas(), path);
            if (IsFailed(r))
                impl_->Fail(std::string("cannot write ") + path + ": " + GetErrorMessage(r));
        });
}

void HeadlessHost::Dump()
{
    impl_->Add(
        [this]
        {
            impl_->Settle();
            *impl_->out << Ui::Screen::Get().Dump() << std::endl;
        });
}

void HeadlessHost::Quit()
{
    impl_->Add(
        [this]
        {
            // Steps queued behind this one are dropped and do not run.
            impl_->steps.clear();
            App::EventLoop::Get().Quit();
        });
}

void HeadlessHost::Wheel(int x, int y, int steps)
{
    impl_->Add([x, y, steps] { Ui::Screen::Get().Wheel(Graphics::Point(x, y), steps); });
}

void HeadlessHost::Edit(Ui::EditCommand command)
{
    impl_->Add([command] { Ui::Screen::Get().RunEditCommand(command); });
}

void HeadlessHost::Clipboard(const std::string& text)
{
    impl_->Add(
        [this, text]
        {
            impl_->Settle();
            // Empty text means reading: the clipboard is printed as one line of JSON, with invalid
            // UTF-8 replaced instead of throwing. An empty string therefore cannot be set this
            // way.
            if (!text.empty())
                Ui::Clipboard::SetText(Base::String(text.c_str()));
            else
                *impl_->out << nlohmann::json{{"clipboard", Ui::Clipboard::GetText().ToUtf8()}}.dump(
                                   -1, ' ', false, nlohmann::json::error_handler_t::replace)
                            << std::endl;
        });
}

// The closure runs in queue order with the input around it, which lets a caller take measurements
// between two inputs.
void HeadlessHost::Step(std::function<void()> step)
{
    impl_->Add(std::move(step));
}

// Only the address is kept, so the stream must outlive the run. It is read when a step prints, so
// the change also covers steps already queued.
void HeadlessHost::SetOutput(std::ostream& out)
{
    impl_->out = &out;
}

// Does not settle first, unlike the queued Dump, so pending work and repaints are not forced.
std::string HeadlessHost::DumpNow() const
{
    return Ui::Screen::Get().Dump();
}

// Although const, it runs pending work and repaints before reading the pixel.
Graphics::Color HeadlessHost::ScreenPixel(int x, int y) const
{
    impl_->Settle();
    Graphics::Color color;
    Ui::Screen::Get().GetCanvas().GetPixel(Graphics::Point(x, y), color);
    return color;
}

long long HeadlessHost::Now() const
{
    return virtualNow;
}

// The swap leaves the stored list empty, so each area is handed over once.
std::vector<Graphics::Rectangle> HeadlessHost::TakePresentedAreas()
{
    std::vector<Graphics::Rectangle> areas;
    areas.swap(impl_->presented);
    return areas;
}

const std::vector<SoundPlay>& HeadlessHost::GetSoundPlays() const
{
    return impl_->sounds.plays;
}

const std::vector<ViewerRequest>& HeadlessHost::GetViewerRequests() const
{
    return impl_->viewer.requests;
}

// Covers failures of steps during the run; a script that did not parse leaves this false.
bool HeadlessHost::Failed() const
{
    return !impl_->error.empty();
}

const std::string& HeadlessHost::GetError() const
{
    return impl_->error;
}

} // namespace Hosts
} // namespace Osp
