// The headless host: runs the application without a window, on a virtual clock, driven by a script.
#pragma once

#include <osp/Graphics.h>
#include <osp/Ui.h>

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace Osp
{
namespace Hosts
{

// One sound a player or the touch effect started: when (virtual clock), how loud, how long.
struct SoundPlay
{
    long long time = 0;
    int volume = 0;
    long long durationMs = 0;
};

// One picture the image viewer was asked to show.
struct ViewerRequest
{
    long long time = 0;
    std::string virtualPath;
    std::string realPath;
};

// Feeds the UI thread the steps of a script and moves its virtual clock; keeps the screen in
// memory. While one exists it is the platform's host and clock.
class HeadlessHost
{
public:
    HeadlessHost();
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Parses a whole script (blank lines and # comments ignored) into steps. On a malformed line,
    // returns false with error naming the line, and queues nothing.
    bool LoadScript(const std::vector<std::string>& lines, std::string& error);
    // Whether a loaded script takes a shot, the one step that reads the screen's pixels.
    bool ScriptTakesShots() const;
    // No one will read the screen's pixels in this run: the screen is left undrawn. Controls still
    // paint, so what they hold, dump and present is as when drawn; ScreenPixel reads nothing drawn.
    void LeaveScreenUndrawn();

    // Steps run one at a time whenever the application is idle; the application ends after the last.
    void Press(int x, int y);
    void Move(int x, int y);
    void Release(int x, int y);
    void Tap(int x, int y);
    void LongPress(int x, int y);
    void DoubleTap(int x, int y);
    void KeyDown(Ui::KeyCode key);
    void KeyUp(Ui::KeyCode key);
    void Key(Ui::KeyCode key);
    // Keyboard keys, each pressed and released, through the application's key policy.
    void Keys(const std::vector<Ui::KeyStroke>& strokes);
    // Types UTF-8 text into the focused edit field ("\n" commits, "\x1b" cancels, "\b" deletes).
    void Type(const std::string& text);
    void Wait(long long milliseconds);
    void Rotate(Ui::OrientationStatus orientation);
    void Answer(int modalResult);
    void Shot(const std::string& path);
    void Dump();
    void Quit();
    // The mouse wheel over a screen point (positive steps: down the page).
    void Wheel(int x, int y, int steps);
    // The desktop's edit keys: Ctrl+C, Ctrl+Shift+C, Ctrl+V.
    void Edit(Ui::EditCommand command);
    // Puts UTF-8 text on the clipboard; with an empty text, prints {"clipboard": TEXT} instead.
    void Clipboard(const std::string& text);
    // Runs any code as a step (for tests).
    void Step(std::function<void()> step);

    // Where dump lines go (standard output unless set).
    void SetOutput(std::ostream& out);
    // What dump would print now, without the line break.
    std::string DumpNow() const;
    // The colour of one pixel of the screen as last painted (after any pending repaint).
    Graphics::Color ScreenPixel(int x, int y) const;
    long long Now() const;
    // The screen rectangles presented since the last call, in order.
    std::vector<Graphics::Rectangle> TakePresentedAreas();

    // Sounds play nowhere and viewers open nothing here: each request is kept, oldest first.
    const std::vector<SoundPlay>& GetSoundPlays() const;
    const std::vector<ViewerRequest>& GetViewerRequests() const;

    // A step that could not be carried out stops the run; the host then reports it here.
    bool Failed() const;
    const std::string& GetError() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace Hosts
} // namespace Osp
