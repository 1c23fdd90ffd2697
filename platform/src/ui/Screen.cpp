/*
 * Paints trees of controls into a canvas in memory and routes touches and keys to them.
 * Invalidated rectangles collect in dirty_ until the event loop calls the painter that SetFrame
 * installs; painting moves them to drawn_, and Present hands those to the host. A press captures
 * one control by serial number, and later moves and the release go to it rather than to whatever
 * lies under the finger. Listeners and OnDraw may delete controls or change the overlays, so the
 * code works on copied lists and looks serials up again after calling out.
 */
#include "Screen.h"

#include "../app/EventLoop.h"
#include "../graphics/SurfaceAccess.h"
#include "RectangleList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Osp
{
namespace Ui
{

using Controls::Form;
using Controls::Frame;
using Controls::MessageBox;

namespace
{

constexpr int PORTRAIT_WIDTH = 480;
constexpr int PORTRAIT_HEIGHT = 800;

Rectangle Offset(const Rectangle& r, int dx, int dy)
{
    return Rectangle(r.x + dx, r.y + dy, r.width, r.height);
}

// Beyond this many dirty rectangles they become one.
constexpr size_t MAX_DIRTY_RECTANGLES = 8;

// The smallest number of screen pixels that spans whole display pixels at the scale, or 0.
int PixelGridOf(double scale)
{
    constexpr int LARGEST_GRID = 16;
    // Takes the first grid that fits: at scale 1.5 one pixel spans 1.5 and fails, two span 3, so
    // the result is 2; 1.25 gives 4. The tolerance absorbs floating-point error in the product.
    for (int grid = 1; grid <= LARGEST_GRID; ++grid)
    {
        double span = grid * scale;
        if (std::abs(span - std::round(span)) < 1e-6)
            return grid;
    }
    return 0;
}

const Control& RootOf(const Control& control)
{
    const Control* c = &control;
    while (c->GetParent())
        c = c->GetParent();
    return *c;
}

} // namespace

Screen& Screen::Get()
{
    static Screen screen;
    return screen;
}

// A null frame is accepted: there is then no current form, and the orientation falls back to
// portrait.
void Screen::SetFrame(Frame* frame)
{
    frame_ = frame;
    App::EventLoop::Get().SetPainter([this] { RepaintDirty(); });
    ApplyOrientation();
}

Form* Screen::GetCurrentForm() const
{
    return frame_ ? frame_->GetCurrentForm() : nullptr;
}

Graphics::Canvas& Screen::GetCanvas()
{
    if (!canvas_)
        ResizeCanvas(GetSize());
    return *canvas_;
}

Dimension Screen::GetSize() const
{
    if (shown_ == ORIENTATION_STATUS_LANDSCAPE)
        return Dimension(PORTRAIT_HEIGHT, PORTRAIT_WIDTH);
    return Dimension(PORTRAIT_WIDTH, PORTRAIT_HEIGHT);
}

void Screen::SetPixelScale(double scale)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative scales.
    if (!(scale > 0) || scale == pixelScale_)
        return;
    pixelScale_ = scale;
    pixelGrid_ = PixelGridOf(scale);
    Graphics::SurfaceAccess::SetOffscreenScale(scale);
    // The new canvas starts out black, so everything has to be marked for repainting.
    ResizeCanvas(GetSize());
    Invalidate(FullScreen());
}

void Screen::SetPixelsUnread()
{
    // Remembered as well as applied, because ResizeCanvas replaces the canvas and must set the new
    // one up the same way.
    pixelsUnread_ = true;
    if (canvas_)
        Graphics::SurfaceAccess::DrawNothingOn(*canvas_);
}

void Screen::ResizeCanvas(const Dimension& size)
{
    // The old canvas is destroyed here, so a reference obtained from GetCanvas must not be kept
    // across a change of scale or orientation.
    canvas_ = std::make_unique<Graphics::Canvas>();
    Graphics::SurfaceAccess::ConstructScaled(*canvas_, size, pixelScale_);
    if (pixelsUnread_)
        Graphics::SurfaceAccess::DrawNothingOn(*canvas_);
    canvas_->SetBackgroundColor(Color(0, 0, 0));
    canvas_->Clear();
    ++paints_;
}

void Screen::SetPhoneOrientation(OrientationStatus status)
{
    phone_ = status;
    ApplyOrientation();
}

void Screen::ApplyOrientation()
{
    Form* form = GetCurrentForm();
    OrientationStatus wanted = ORIENTATION_STATUS_PORTRAIT;
    if (form)
    {
        switch (UiAccess::FormOrientation(*form))
        {
        case ORIENTATION_LANDSCAPE:
        case ORIENTATION_LANDSCAPE_REVERSE:
            wanted = ORIENTATION_STATUS_LANDSCAPE;
            break;
        case ORIENTATION_AUTOMATIC:
        case ORIENTATION_AUTOMATIC_FOUR_DIRECTION:
            // Automatic forms follow the way the phone is held; the fixed orientations above and
            // below ignore phone_.
            wanted = phone_ == ORIENTATION_STATUS_LANDSCAPE ? ORIENTATION_STATUS_LANDSCAPE
                                                            : ORIENTATION_STATUS_PORTRAIT;
            break;
        default:
            break;
        }
    }
    // The second condition covers the first call, when the orientation already matches but no
    // canvas exists yet.
    if (wanted != shown_ || !canvas_)
    {
        shown_ = wanted;
        ResizeCanvas(GetSize());
    }
    Dimension size = GetSize();
    Rectangle full(0, 0, size.width, size.height);
    if (frame_)
        UiAccess::SetBoundsQuietly(*frame_, full);
    if (form)
    {
        if (form->GetBounds() != full)
            UiAccess::SetBoundsQuietly(*form, full);
        if (UiAccess::ShownStatus(*form) != wanted)
        {
            // Stored before the notice goes out, so that a listener leading back into this method
            // with the same orientation does not set off a second notice.
            UiAccess::ShownStatus(*form) = wanted;
            UiAccess::NotifyOrientation(*form, wanted);
        }
    }
    // The screen may have swapped its width and height, which moves the middle that overlays are
    // placed in.
    for (Container* overlay : overlays_)
        CentreWindow(*overlay);
    Invalidate(FullScreen());
}

void Screen::CentreWindow(Container& window)
{
    Dimension size = GetSize();
    Rectangle bounds = window.GetBounds();
    // A 400 by 200 window on the 480 by 800 screen lands at (40, 300). A window larger than the
    // screen gets a negative origin and sticks out on both sides.
    Rectangle centred((size.width - bounds.width) / 2, (size.height - bounds.height) / 2, bounds.width,
                      bounds.height);
    if (centred == bounds)
        return;
    bool shown = IsOnShownWindow(window);
    // Both the old and the new place are marked: the first to uncover what was behind the window,
    // the second to show it.
    if (shown)
        Invalidate(bounds);
    UiAccess::SetBoundsQuietly(window, centred);
    if (shown)
        Invalidate(centred);
}

void Screen::ShowOverlay(Container& window)
{
    // A message box ends a touch held anywhere outside itself, so the control below does not act
    // when the finger lifts. Other overlays leave the touch running.
    if (Control* held = ControlRegistry::Find(capture_))
        if (dynamic_cast<MessageBox*>(&window) && &RootOf(*held) != &window)
            CancelTouch();
    // A window that is already shown is taken out first, so it moves to the top instead of
    // standing in the list twice.
    HideOverlay(window);
    CentreWindow(window);
    overlays_.push_back(&window);
    Invalidate(GetScreenBounds(window));
}

void Screen::HideOverlay(Container& window)
{
    // Does nothing for a window that is not shown. The list holds plain pointers, so taking one
    // out does not delete the window.
    for (auto it = overlays_.begin(); it != overlays_.end(); ++it)
        if (*it == &window)
        {
            overlays_.erase(it);
            Invalidate(GetScreenBounds(window));
            return;
        }
}

Container* Screen::GetTopWindow() const
{
    if (!overlays_.empty())
        return overlays_.back();
    return GetCurrentForm();
}

MessageBox* Screen::GetTopMessageBox() const
{
    // Searched from the top down, so a box is found even when another kind of overlay lies above
    // it.
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it)
        if (auto* box = dynamic_cast<MessageBox*>(*it))
            return box;
    return nullptr;
}

Rectangle Screen::GetScreenBounds(const Control& control) const
{
    Rectangle bounds = control.GetBounds();
    // Bounds are relative to the parent's client area, so each ancestor adds its own position and
    // its client offset. A child at (10, 20) in a parent at (5, 100) whose client area starts at
    // (0, 30) comes to (15, 150) before the next ancestor is added.
    for (const Container* p = control.GetParent(); p; p = p->GetParent())
    {
        Rectangle client = p->GetClientAreaBounds();
        bounds = Offset(bounds, p->GetX() + client.x, p->GetY() + client.y);
    }
    return bounds;
}

Rectangle Screen::GetVisibleBounds(const Control& control) const
{
    Dimension size = GetSize();
    Rectangle visible = GetScreenBounds(control).GetIntersection(Rectangle(0, 0, size.width, size.height));
    for (const Container* p = control.GetParent(); p; p = p->GetParent())
    {
        Rectangle onScreen = GetScreenBounds(*p);
        Rectangle client = Offset(p->GetClientAreaBounds(), onScreen.x, onScreen.y);
        // Clipped by the client area and by the ancestor's own bounds, so a client area that
        // reaches past its control cannot let children show outside it.
        visible = visible.GetIntersection(client).GetIntersection(onScreen);
    }
    return visible;
}

bool Screen::IsOnShownWindow(const Control& control) const
{
    const Control& root = RootOf(control);
    for (Container* overlay : overlays_)
        if (overlay == &root)
            return true;
    if (&root != frame_ || !frame_)
        return false;
    // Climbs to the direct child of the frame that holds the control and compares it with the
    // current form. Controls on the frame's other forms therefore do not count as shown, though
    // they share the same root.
    const Control* form = &control;
    while (form->GetParent() && form->GetParent() != frame_)
        form = form->GetParent();
    return form == frame_ || form == GetCurrentForm();
}

Rectangle Screen::FullScreen() const
{
    Dimension size = GetSize();
    return Rectangle(0, 0, size.width, size.height);
}

Rectangle Screen::AlignedToPixels(const Rectangle& area) const
{
    if (pixelGrid_ == 0)
        return FullScreen();
    // Dividing as double and then rounding keeps negative values right, where integer division
    // would round them towards zero. With a grid of 2, x 3 and width 4 become left 2 and right 8,
    // thus width 6.
    auto down = [this](int v) { return static_cast<int>(std::floor(double(v) / pixelGrid_)) * pixelGrid_; };
    auto up = [this](int v) { return static_cast<int>(std::ceil(double(v) / pixelGrid_)) * pixelGrid_; };
    int left = down(area.x);
    int top = down(area.y);
    int right = up(area.x + area.width);
    int bottom = up(area.y + area.height);
    // Rounding up can pass the screen's edge, so the result is cut back to it.
    return Rectangle(left, top, right - left, bottom - top).GetIntersection(FullScreen());
}

void Screen::Invalidate(const Rectangle& area)
{
    Rectangle visible = AlignedToPixels(area.GetIntersection(FullScreen()));
    if (visible.IsEmpty())
        return;
    AddMergedRectangle(dirty_, visible, MAX_DIRTY_RECTANGLES);
    App::EventLoop::Get().RequestRepaint();
}

void Screen::InvalidateControl(const Control& control)
{
    if (IsOnShownWindow(control))
        Invalidate(GetVisibleBounds(control));
}

void Screen::RepaintAll()
{
    // Pending marks are dropped because the full paint covers them.
    dirty_.clear();
    PaintArea(FullScreen());
    MarkDrawn(FullScreen());
    Present();
}

void Screen::RepaintDirty()
{
    std::vector<Rectangle> areas;
    // Taken out before painting starts, so that rectangles invalidated while controls draw collect
    // in a fresh list for the next repaint.
    areas.swap(dirty_);
    if (areas.empty())
        areas.push_back(FullScreen());
    for (const Rectangle& area : areas)
    {
        PaintArea(area);
        MarkDrawn(area);
    }
    Present();
}

void Screen::PaintArea(const Rectangle& area)
{
    if (!IsFilledByCurrentForm(area))
    {
        ++paints_;
        Graphics::Canvas canvas;
        if (IsFailed(canvas.Construct(GetCanvas(), area)))
            return;
        canvas.SetBackgroundColor(Color(0, 0, 0));
        canvas.Clear();
    }
    // OnDraw may call Paint and so start a paint within this one. The outer state is saved here
    // and put back below, which lets the outer paint go on with its own clip.
    bool wasPainting = painting_;
    Rectangle outerClip = paintClip_;
    painting_ = true;
    paintClip_ = area;
    if (Form* form = GetCurrentForm())
        PaintTree(*form, area);
    // Works on a copy, since drawing may show or hide overlays and thereby change overlays_.
    std::vector<Container*> overlays = overlays_;
    for (Container* overlay : overlays)
        PaintTree(*overlay, area);
    painting_ = wasPainting;
    // Left to the outermost paint: lifting the restrictions at the end of a nested one would take
    // them away from controls still being painted.
    if (!painting_)
        Graphics::SurfaceAccess::LiftDrawingRestrictions();
    paintClip_ = outerClip;
}

bool Screen::IsFilledByCurrentForm(const Rectangle& area) const
{
    const Form* form = GetCurrentForm();
    return form && UiAccess::IsShownFlag(*form) &&
           (form->IsOpaque() || form->GetBackgroundColor().GetAlpha() == 255) &&
           GetVisibleBounds(*form).GetIntersection(area) == area;
}

Rectangle Screen::GetPaintClip() const
{
    return painting_ ? paintClip_ : FullScreen();
}

void Screen::MarkDrawn(const Rectangle& area)
{
    AddMergedRectangle(drawn_, area.GetIntersection(FullScreen()), MAX_DIRTY_RECTANGLES);
}

// Paints one control at once instead of waiting for the loop. Nothing happens when the control or
// an ancestor is hidden, when it is not on a shown window, or when no part of it lies in the
// current paint clip. Inside another paint it stays within that paint's rectangle and leaves
// presenting to the outermost call.
void Screen::Paint(Control& control)
{
    for (const Control* c = &control; c; c = c->GetParent())
        if (!UiAccess::IsShownFlag(*c))
            return;
    if (!IsOnShownWindow(control))
        return;
    Rectangle visible = GetVisibleBounds(control).GetIntersection(GetPaintClip());
    if (visible.IsEmpty())
        return;
    bool wasPainting = painting_;
    Rectangle outerClip = paintClip_;
    painting_ = true;
    paintClip_ = visible;
    // Ancestors are not repainted, so a control without an opaque background is drawn over the
    // pixels already there.
    PaintTree(control, visible);
    const Control& root = RootOf(control);
    // Windows above the control must be painted again, or it would cover them. For a control on
    // the form that means every overlay; with overlays A, B and C and a control in B, it means C
    // alone, because the flag turns true after B is passed.
    bool above = &root == frame_;
    std::vector<Container*> overlays = overlays_;
    for (Container* overlay : overlays)
    {
        if (above)
            PaintTree(*overlay, visible);
        if (overlay == &root)
            above = true;
    }
    painting_ = wasPainting;
    if (!painting_)
        Graphics::SurfaceAccess::LiftDrawingRestrictions();
    paintClip_ = outerClip;
    MarkDrawn(visible);
    if (!painting_)
        Present();
}

// Paints the control's background and look, then lets OnDraw add to it, then paints the children
// in list order and last what belongs above them. Each level narrows the clip, and a subtree
// entirely outside it is skipped.
void Screen::PaintTree(Control& control, const Rectangle& clip)
{
    if (!UiAccess::IsShownFlag(control))
        return;
    Rectangle onScreen = GetScreenBounds(control);
    Rectangle visible = onScreen.GetIntersection(clip);
    if (visible.IsEmpty())
        return;
    ++paints_;
    unsigned long long serial = UiAccess::Serial(control);
    {
        Graphics::Canvas canvas;
        if (IsFailed(canvas.Construct(GetCanvas(), onScreen)))
            return;
        // The canvas has its origin at the control's top left corner, so screen rectangles are
        // shifted back by the control's position. The clip bounds are the whole visible part of
        // the control, while the restriction narrows drawing to the part being repainted now.
        canvas.SetClipBounds(Offset(GetVisibleBounds(control), -onScreen.x, -onScreen.y));
        Graphics::SurfaceAccess::RestrictDrawing(canvas, Offset(visible, -onScreen.x, -onScreen.y));
        Color background = control.GetBackgroundColor();
        // No fill is made for an opaque control, nor for a fully transparent background.
        if (background.GetAlpha() > 0 && !control.IsOpaque())
            canvas.FillRectangle(background, Rectangle(0, 0, onScreen.width, onScreen.height));
        UiAccess::DrawLook(control, canvas);
    }
    control.OnDraw();
    // OnDraw may have deleted the control, so neither it nor its children may be touched until the
    // serial is found again.
    if (!ControlRegistry::Find(serial))
        return;
    auto* container = dynamic_cast<Container*>(&control);
    if (!container)
        return;
    Rectangle client =
        Offset(container->GetClientAreaBounds(), onScreen.x, onScreen.y).GetIntersection(visible);
    // Serials are gathered rather than pointers, because painting one child may delete its
    // siblings or change the list.
    std::vector<unsigned long long> children;
    for (Control* child : UiAccess::Children(*container))
        children.push_back(UiAccess::Serial(*child));
    for (unsigned long long childSerial : children)
        if (Control* child = ControlRegistry::Find(childSerial))
            PaintTree(*child, client);
    if (ControlRegistry::Find(serial))
        PaintAboveChildren(control, onScreen, visible);
}

void Screen::PaintAboveChildren(Control& control, const Rectangle& onScreen, const Rectangle& visible)
{
    auto* panel = dynamic_cast<Controls::ScrollPanel*>(&control);
    if (!panel)
        return;
    // A canvas of its own is needed, as the one used for the background and look ended with its
    // block.
    Graphics::Canvas canvas;
    if (IsFailed(canvas.Construct(GetCanvas(), onScreen)))
        return;
    canvas.SetClipBounds(Offset(GetVisibleBounds(control), -onScreen.x, -onScreen.y));
    Graphics::SurfaceAccess::RestrictDrawing(canvas, Offset(visible, -onScreen.x, -onScreen.y));
    UiAccess::DrawScrollIndicator(*panel, canvas);
}

void Screen::Present()
{
    if (drawn_.empty())
        return;
    std::vector<Rectangle> areas;
    // Emptied before the host is called, so that anything marked during the call waits for the
    // next Present. Without a host the rectangles are simply dropped.
    areas.swap(drawn_);
    if (App::HostDriver* host = App::EventLoop::Get().GetHost())
        host->Present(GetCanvas(), areas);
}

// ---- touch --------------------------------------------------------------------------------------

Control* Screen::HitTest(Control& control, const Point& point) const
{
    // A hidden or disabled control also shuts out its children; the search then goes on with the
    // siblings behind it and may end at the parent.
    if (!UiAccess::IsShownFlag(control) || !control.IsEnabled())
        return nullptr;
    if (!GetVisibleBounds(control).Contains(point))
        return nullptr;
    if (auto* container = dynamic_cast<Container*>(&control))
    {
        const std::vector<Control*>& children = UiAccess::Children(*container);
        // Children are painted in list order, so the last one lies on top and is asked first.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (Control* hit = HitTest(**it, point))
                return hit;
    }
    return &control;
}

Point Screen::ToLocal(const Control& control, const Point& point) const
{
    Rectangle onScreen = GetScreenBounds(control);
    return Point(point.x - onScreen.x, point.y - onScreen.y);
}

// Tells the listeners first and the control's own handler last. The listener list is copied, so
// additions and removals made by a listener count from the next event. Delivery stops as soon as a
// listener has deleted the control.
void Screen::DeliverTouch(Control& control, TouchStatus status, const Point& local)
{
    unsigned long long serial = UiAccess::Serial(control);
    TouchEventInfo info(status, ToLocal(control, pressStart_), local);
    std::vector<ITouchEventListener*> listeners = UiAccess::TouchListeners(control);
    for (ITouchEventListener* listener : listeners)
    {
        if (!ControlRegistry::Find(serial))
            return;
        switch (status)
        {
        case TOUCH_PRESSED:
            listener->OnTouchPressed(control, local, info);
            break;
        case TOUCH_LONG_PRESSED:
            listener->OnTouchLongPressed(control, local, info);
            break;
        case TOUCH_RELEASED:
            listener->OnTouchReleased(control, local, info);
            break;
        case TOUCH_MOVED:
            listener->OnTouchMoved(control, local, info);
            break;
        case TOUCH_DOUBLE_PRESSED:
            listener->OnTouchDoublePressed(control, local, info);
            break;
        case TOUCH_FOCUS_IN:
            listener->OnTouchFocusIn(control, local, info);
            break;
        case TOUCH_FOCUS_OUT:
            listener->OnTouchFocusOut(control, local, info);
            break;
        }
    }
    if (ControlRegistry::Find(serial))
        UiAccess::OnTouchEvent(control, info);
}

void PressScreenAt(const Point& point)
{
    Screen::Get().Press(point);
}

void ReleaseScreenAt(const Point& point)
{
    Screen::Get().Release(point);
}

Rectangle GetScreenBoundsOf(const Control& control)
{
    return Screen::Get().GetScreenBounds(control);
}

unsigned long long GetScreenPaintCount()
{
    return Screen::Get().GetPaintCount();
}

void Screen::Press(const Point& point)
{
    // A press without a release in between first ends the earlier touch at its last known point,
    // since one touch is tracked at a time.
    if (capture_)
        Release(lastPoint_);
    Container* window = GetTopWindow();
    // A touch beside the top window is dropped rather than passed to the windows below.
    if (!window || !GetScreenBounds(*window).Contains(point))
        return;
    Control* target = HitTest(*window, point);
    if (!target)
        return;
    App::EventLoop& loop = App::EventLoop::Get();
    long long now = loop.Now();
    capture_ = UiAccess::Serial(*target);
    pressStart_ = point;
    captureInside_ = true;
    movedFar_ = false;
    bool isDouble = hasLastPress_ && lastPressSerial_ == capture_ && now - lastPressTime_ <= DOUBLE_PRESS_MS;
    // A double press uses up the pair, so a third quick press starts afresh. For presses at 0, 200
    // and 400 ms on one control, the second is a double and the third is a plain press.
    hasLastPress_ = !isDouble;
    lastPressSerial_ = capture_;
    lastPressTime_ = now;
    longPressTimer_ = loop.Schedule(now + LONG_PRESS_MS,
                                    [this]
                                    {
                                        // Cleared first, so that later code does not unschedule a
                                        // timer that has already fired.
                                        longPressTimer_ = 0;
                                        OnLongPress();
                                    });
    lastPoint_ = point;
    lastLocal_ = ToLocal(*target, point);
    // A listener may end or replace the touch, which changes capture_; the copy still names the
    // control that was pressed.
    unsigned long long serial = capture_;
    DeliverTouch(*target, TOUCH_PRESSED, lastLocal_);
    if (isDouble)
        if (Control* still = ControlRegistry::Find(serial))
            DeliverTouch(*still, TOUCH_DOUBLE_PRESSED, ToLocal(*still, point));
}

void Screen::OnLongPress()
{
    Control* target = ControlRegistry::Find(capture_);
    // The capture stays in place, so the control still receives the release after a long press.
    if (target && !movedFar_)
        DeliverTouch(*target, TOUCH_LONG_PRESSED, lastLocal_);
}

void Screen::Move(const Point& point)
{
    if (!capture_)
        return;
    Control* target = ControlRegistry::Find(capture_);
    // The captured control is gone, so there is nobody to tell; Release still stops the timer and
    // clears the capture.
    if (!target)
    {
        Release(point);
        return;
    }
    // Each axis is measured by itself and the limit is inclusive: a move by (10, 10) is still a
    // tap, one by (11, 0) is a drag. The block runs again for each move beyond the limit, so a
    // drag that starts sideways can be handed over once it turns mostly vertical.
    if (std::abs(point.x - pressStart_.x) > STILL_TOLERANCE_PX ||
        std::abs(point.y - pressStart_.y) > STILL_TOLERANCE_PX)
    {
        movedFar_ = true;
        // A drag is no tap, so no half of a double press.
        hasLastPress_ = false;
        App::EventLoop::Get().Unschedule(longPressTimer_);
        longPressTimer_ = 0;
        HandOverDrag(*target, point);
        // Looked up again because the capture may have passed to a scroll panel, or a listener may
        // have deleted the control.
        target = ControlRegistry::Find(capture_);
        if (!target)
        {
            Release(point);
            return;
        }
    }
    unsigned long long serial = capture_;
    lastPoint_ = point;
    lastLocal_ = ToLocal(*target, point);
    DeliverTouch(*target, TOUCH_MOVED, lastLocal_);
    target = ControlRegistry::Find(serial);
    if (!target)
        return;
    bool inside = GetScreenBounds(*target).Contains(point);
    // Reported on crossings alone, so focus in and focus out alternate. Press starts with the
    // finger counted as inside.
    if (inside != captureInside_)
    {
        captureInside_ = inside;
        DeliverTouch(*target, inside ? TOUCH_FOCUS_IN : TOUCH_FOCUS_OUT, ToLocal(*target, point));
    }
}

void Screen::HandOverDrag(Control& target, const Point& point)
{
    // Drags that are more sideways than vertical stay with the control, and so does an exact
    // diagonal such as (12, 12).
    if (std::abs(point.y - pressStart_.y) <= std::abs(point.x - pressStart_.x))
        return;
    // These two keep a drag that began on them.
    if (dynamic_cast<Controls::ScrollPanel*>(&target) || dynamic_cast<Controls::List*>(&target))
        return;
    for (Container* p = target.GetParent(); p; p = p->GetParent())
    {
        auto* panel = dynamic_cast<Controls::ScrollPanel*>(p);
        // A panel whose content fits is passed over, so the drag reaches the nearest ancestor that
        // can scroll.
        if (!panel || !UiAccess::CanScroll(*panel))
            continue;
        unsigned long long serial = UiAccess::Serial(*panel);
        // The old control hears that the touch left it and gets no release. The panel gets no
        // press either: its first event is the move that follows, whose info carries the original
        // starting point.
        if (captureInside_)
            DeliverTouch(target, TOUCH_FOCUS_OUT, ToLocal(target, point));
        // The listener just called may have deleted the panel; the capture then stays where it
        // was.
        if (ControlRegistry::Find(serial))
        {
            capture_ = serial;
            captureInside_ = true;
        }
        return;
    }
}

void Screen::CancelTouch()
{
    App::EventLoop::Get().Unschedule(longPressTimer_);
    longPressTimer_ = 0;
    Control* target = ControlRegistry::Find(capture_);
    // When the finger is already outside, the control was told so by Move and is not told again.
    if (target && captureInside_)
        DeliverTouch(*target, TOUCH_FOCUS_OUT, lastLocal_);
    capture_ = 0;
    hasLastPress_ = false;
}

void Screen::Release(const Point& point)
{
    if (!capture_)
        return;
    App::EventLoop::Get().Unschedule(longPressTimer_);
    longPressTimer_ = 0;
    Control* target = ControlRegistry::Find(capture_);
    // Cleared before delivery, so that a listener that shows a message box or starts a new press
    // finds no touch held.
    capture_ = 0;
    if (target)
        DeliverTouch(*target, TOUCH_RELEASED, ToLocal(*target, point));
}

// ---- keys ---------------------------------------------------------------------------------------

void Screen::KeyDown(KeyCode key)
{
    // What is passed on is the complete key press, so the held key and its timer are set up when
    // it runs again, not now.
    if (CloseTimedMessage([this, key] { KeyDown(key); }))
        return;
    // One key is held at a time: a second key, or the same one repeated, first releases the held
    // key.
    if (heldKey_ != KEY_INVALID)
        KeyUp(heldKey_);
    heldKey_ = key;
    App::EventLoop& loop = App::EventLoop::Get();
    keyLongPressTimer_ = loop.Schedule(loop.Now() + LONG_PRESS_MS,
                                       [this, key]
                                       {
                                           keyLongPressTimer_ = 0;
                                           DeliverKey(key, 2);
                                       });
    DeliverKey(key, 0);
}

void Screen::KeyUp(KeyCode key)
{
    // Ignores a key that is no longer held. If A is down and B is pressed, A was released then,
    // and its real release arrives here with B held.
    if (heldKey_ != key)
        return;
    heldKey_ = KEY_INVALID;
    App::EventLoop::Get().Unschedule(keyLongPressTimer_);
    keyLongPressTimer_ = 0;
    DeliverKey(key, 1);
}

// The phase is 0 for pressed, 1 for released and any other value for long pressed. All key
// listeners in the top window's tree are collected before the first is called, so changes they
// make to the tree do not disturb the round.
void Screen::DeliverKey(KeyCode key, int phase)
{
    Container* window = GetTopWindow();
    if (!window)
        return;
    std::vector<std::pair<unsigned long long, IKeyEventListener*>> targets;
    std::vector<Control*> pending{window};
    while (!pending.empty())
    {
        Control* c = pending.back();
        pending.pop_back();
        for (IKeyEventListener* listener : UiAccess::KeyListeners(*c))
            targets.emplace_back(UiAccess::Serial(*c), listener);
        if (auto* container = dynamic_cast<Container*>(c))
        {
            const std::vector<Control*>& children = UiAccess::Children(*container);
            // Pushed in reverse because the stack hands out the last entry first. A window with
            // children A and B, where A holds A1, is visited as window, A, A1, B.
            pending.insert(pending.end(), children.rbegin(), children.rend());
        }
    }
    for (auto& [serial, listener] : targets)
    {
        // An earlier listener may have deleted this control; its remaining entries are then
        // skipped.
        Control* source = ControlRegistry::Find(serial);
        if (!source)
            continue;
        if (phase == 0)
            listener->OnKeyPressed(*source, key);
        else if (phase == 1)
            listener->OnKeyReleased(*source, key);
        else
            listener->OnKeyLongPressed(*source, key);
    }
}

// ---- lifetime -----------------------------------------------------------------------------------

void Screen::DeferDelete(Control* control)
{
    deferred_.push_back(control);
    // One posted flush serves the whole batch, so it is requested when the first control enters an
    // empty queue.
    if (deferred_.size() == 1)
        App::EventLoop::Get().Post([this] { FlushDeferred(); });
}

void Screen::FlushDeferred()
{
    // Destructors may queue further controls, so the queue is swapped out and checked again until
    // it stays empty.
    while (!deferred_.empty())
    {
        std::vector<Control*> doomed;
        doomed.swap(deferred_);
        for (Control* control : doomed)
            delete control;
    }
}

void Screen::ForgetDeferred(const Control* control)
{
    // Without this, the flush would delete the control a second time.
    deferred_.erase(std::remove(deferred_.begin(), deferred_.end(), control), deferred_.end());
}

bool Screen::IsDeletionPending(const Control& control) const
{
    // A control counts as pending when an ancestor is queued, even if it is not queued itself.
    for (const Control* c = &control; c; c = c->GetParent())
        if (std::find(deferred_.begin(), deferred_.end(), c) != deferred_.end())
            return true;
    return false;
}

void Screen::Reset()
{
    FlushDeferred();
    frame_ = nullptr;
    overlays_.clear();
    // GetCanvas builds a new canvas on demand, by then with the portrait size and the scale of 1
    // set below.
    canvas_.reset();
    pixelsUnread_ = false;
    pixelScale_ = 1;
    pixelGrid_ = 1;
    dirty_.clear();
    drawn_.clear();
    painting_ = false;
    Graphics::SurfaceAccess::SetOffscreenScale(1);
    phone_ = ORIENTATION_STATUS_PORTRAIT;
    shown_ = ORIENTATION_STATUS_PORTRAIT;
    capture_ = 0;
    longPressTimer_ = 0;
    hasLastPress_ = false;
    heldKey_ = KEY_INVALID;
    keyLongPressTimer_ = 0;
}

} // namespace Ui
} // namespace Osp
