// The screen in memory, the windows on it, and the routing of touches and keys (private to the
// platform and its hosts).
#pragma once

#include <osp/Graphics.h>
#include <osp/Ui.h>
#include <osp/UiControls.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Osp
{
namespace Ui
{

// Reaches the private state of controls for the screen's painting, routing and dump.
struct UiAccess
{
    static unsigned long long Serial(const Control& control) { return control.serial_; }
    static const std::vector<Control*>& Children(const Container& container) { return container.children_; }
    static bool IsShownFlag(const Control& control) { return control.shown_; }
    static const std::vector<ITouchEventListener*>& TouchListeners(const Control& control)
    {
        return control.touchListeners_;
    }
    static const std::vector<IKeyEventListener*>& KeyListeners(const Control& control)
    {
        return control.keyListeners_;
    }
    static void DrawLook(Control& control, Canvas& canvas) { control.DrawLook(canvas); }
    static void OnTouchEvent(Control& control, const TouchEventInfo& info) { control.OnTouchEvent(info); }
    static void SetParent(Control& control, Container* parent) { control.parent_ = parent; }
    static void Initialize(Control& control);
    static void Terminate(Control& control);
    static void SetBoundsQuietly(Control& control, const Rectangle& bounds);
    // The control that has the focus, or null.
    static Control* FocusedControl();
    // Counts the calls of SetFocus, so that a control can tell the focus left it in between.
    static unsigned long long FocusChanges();
    static void NotifyOrientation(Controls::Form& form, OrientationStatus status);
    // Scroll panels: whether their children reach below them, and their indicator above the children.
    static bool CanScroll(const Controls::ScrollPanel& panel) { return panel.ScrollRange() > 0; }
    static void DrawScrollIndicator(const Controls::ScrollPanel& panel, Canvas& canvas)
    {
        panel.DrawIndicator(canvas);
    }
    static bool OnWheel(Control& control, const Point& position, int steps)
    {
        return control.OnWheel(position, steps);
    }
    static Orientation FormOrientation(const Controls::Form& form) { return form.orientation_; }
    static OrientationStatus& ShownStatus(Controls::Form& form) { return form.shownStatus_; }
    static Rectangle SoftkeyBounds(const Controls::Form& form, Controls::Softkey softkey)
    {
        return form.SoftkeyBounds(softkey);
    }
};

// The live controls by serial number, so that queued work can tell whether its control still exists.
class ControlRegistry
{
public:
    static unsigned long long Register(Control& control);
    static void Unregister(unsigned long long serial);
    static Control* Find(unsigned long long serial);
};

// The screen: its pixels, the application frame and the popups shown above the current form.
class Screen
{
public:
    static Screen& Get();

    void SetFrame(Controls::Frame* frame);
    Controls::Frame* GetFrame() const { return frame_; }
    Controls::Form* GetCurrentForm() const;

    Graphics::Canvas& GetCanvas();
    // No one reads the screen's pixels (a scripted run that takes no shot): its canvas then draws
    // nothing, while the controls paint and the screen presents as usual.
    void SetPixelsUnread();
    Dimension GetSize() const;
    // Display pixels per screen pixel: the canvas keeps the screen's size but draws at this
    // resolution (the desktop host follows its window's size).
    void SetPixelScale(double scale);
    double GetPixelScale() const { return pixelScale_; }
    OrientationStatus GetOrientation() const { return shown_; }
    OrientationStatus GetPhoneOrientation() const { return phone_; }
    // The way the phone is held; the current form follows it when its orientation allows.
    void SetPhoneOrientation(OrientationStatus status);
    // Matches the screen to the current form's orientation.
    void ApplyOrientation();

    // Places a top-level window in the middle of the screen.
    void CentreWindow(Container& window);
    void ShowOverlay(Container& window);
    void HideOverlay(Container& window);
    const std::vector<Container*>& GetOverlays() const { return overlays_; }
    // The window that takes touches and keys: the top overlay, else the current form.
    Container* GetTopWindow() const;
    Controls::MessageBox* GetTopMessageBox() const;

    // Where the control lies on the screen, and the part of that its ancestors leave visible.
    Rectangle GetScreenBounds(const Control& control) const;
    Rectangle GetVisibleBounds(const Control& control) const;
    // Whether the control lies in the current form or a shown overlay.
    bool IsOnShownWindow(const Control& control) const;

    // Marks a rectangle of the screen for the next repaint, which repaints only the marked ones;
    // a repaint asked for without any marked repaints everything.
    void Invalidate(const Rectangle& area);
    // Marks the part of the screen the control covers, when it lies on a shown window.
    void InvalidateControl(const Control& control);
    void RepaintAll();
    // The loop's painter: repaints what was marked and presents it.
    void RepaintDirty();
    void Paint(Control& control);
    // What drawing may reach now: the rectangle being repainted, else the whole screen.
    Rectangle GetPaintClip() const;
    unsigned long long GetPaintCount() const { return paints_; }
    // Marks a rectangle drawn outside a repaint, so that the next Present shows it.
    void MarkDrawn(const Rectangle& area);
    // Shows the rectangles drawn since the last time.
    void Present();

    void Press(const Point& point);
    void Move(const Point& point);
    void Release(const Point& point);
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    bool IsTouchCaptured() const { return capture_ != 0; }
    // Gives typed text to the focused edit field: characters go in at its caret, U+0008 deletes
    // the one before it, a line break (U+000A or U+000D) commits and U+001B cancels the editing.
    // Without a focused field the current form's character listeners get the characters, while no
    // overlay is on top. False when nobody takes them.
    // Escape (U+001B) without a focused field first closes the top window: a message box as its
    // Cancel, No or OK, a menu as a touch outside it, a popup or form by its button named or reading
    // "Cancel", "Close" or "No" (a popup with no other button by its "OK"), a form by its softkey
    // "Back" or "Cancel"; only a form without such a button hears it as a character. Characters go
    // to the top popup's character listeners, if any.
    // A key while a message box without buttons is up closes the box and then counts as usual.
    // On a form without character listeners "+" and "-" press and release the side keys.
    bool TypeText(const Base::String& text);
    // An edit key: a focused edit field copies its text or takes the clipboard's text as typed;
    // else the current form's edit command listeners hear it, while no overlay is on top.
    bool RunEditCommand(EditCommand command);
    // The mouse wheel over a screen point: the control under it, else its nearest ancestor that
    // takes the wheel, scrolls or zooms. Ignored while a touch is held.
    void Wheel(const Point& point, int steps);

    // One JSON line describing what the screen shows.
    std::string Dump() const;

    // Deletes a removed control once the current event is handled.
    void DeferDelete(Control* control);
    void FlushDeferred();
    bool IsDeletionPending(const Control& control) const;
    // A control deleted by its owner before its turn came.
    void ForgetDeferred(const Control* control);

    // Forgets the frame, overlays and input state (the frame itself is deleted by its owner).
    void Reset();

private:
    Screen() = default;
    void PaintTree(Control& control, const Rectangle& clip);
    // Clears the area and paints the current form and the overlays into it.
    void PaintArea(const Rectangle& area);
    // Whether the current form, opaque or with an opaque background, covers the area, so that no
    // clear is needed below it.
    bool IsFilledByCurrentForm(const Rectangle& area) const;
    Rectangle FullScreen() const;
    // The area widened to whole display pixels; the whole screen where the scale allows no such grid.
    Rectangle AlignedToPixels(const Rectangle& area) const;
    Control* HitTest(Control& control, const Point& point) const;
    Point ToLocal(const Control& control, const Point& point) const;
    void DeliverTouch(Control& control, TouchStatus status, const Point& local);
    // Once a touch on a scroll panel's child has moved far, the panel takes the touch over.
    void HandOverDrag(Control& target, const Point& point);
    void PaintAboveChildren(Control& control, const Rectangle& onScreen, const Rectangle& visible);
    void OnLongPress();
    void OnKeyLongPress(KeyCode key);
    void DeliverKey(KeyCode key, int phase);
    void ResizeCanvas(const Dimension& size);
    // Closes a message box without buttons on top; then runs again (later) what the key was to do.
    bool CloseTimedMessage(std::function<void()> again);
    bool CloseTopWindow();
    // Presses a form's softkey that reads "Back" or "Cancel"; false when it has none.
    bool PressBackSoftkey(Container* window);
    // Ends the held touch without a release, so that the control under it does not act.
    void CancelTouch();

    Controls::Frame* frame_ = nullptr;
    std::unique_ptr<Graphics::Canvas> canvas_;
    std::vector<Container*> overlays_;
    bool pixelsUnread_ = false;
    double pixelScale_ = 1;
    OrientationStatus phone_ = ORIENTATION_STATUS_PORTRAIT;
    OrientationStatus shown_ = ORIENTATION_STATUS_PORTRAIT;

    unsigned long long capture_ = 0;
    Point pressStart_;
    Point lastPoint_;
    Point lastLocal_;
    bool captureInside_ = true;
    bool movedFar_ = false;
    unsigned long long longPressTimer_ = 0;
    unsigned long long lastPressSerial_ = 0;
    long long lastPressTime_ = 0;
    bool hasLastPress_ = false;

    KeyCode heldKey_ = KEY_INVALID;
    unsigned long long keyLongPressTimer_ = 0;

    std::vector<Control*> deferred_;

    std::vector<Rectangle> dirty_;
    std::vector<Rectangle> drawn_;
    // Screen pixels per grid step whose display pixels are whole; 0 when the scale has none.
    int pixelGrid_ = 1;
    Rectangle paintClip_;
    bool painting_ = false;
    unsigned long long paints_ = 0;
};

// Touch timing and tolerance.
constexpr long LONG_PRESS_MS = 800;
constexpr long DOUBLE_PRESS_MS = 300;
constexpr int STILL_TOLERANCE_PX = 10;

} // namespace Ui
} // namespace Osp
