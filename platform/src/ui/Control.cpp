/*
 * Gives controls their identity, bounds, focus, redrawing and user events, and lets containers own
 * their children. Each control registers under a serial number that is not handed out again, so
 * code that may outlive a control keeps the number and asks ControlRegistry::Find whether it still
 * exists. Adding a child initialises it; removing it terminates it and leaves the deletion to
 * Screen, while a dying container deletes its children at once. Changes of look go to Screen as
 * invalidations, whereas Draw paints immediately.
 */
#include "ListenerList.h"
#include "Screen.h"

#include "../app/EventLoop.h"
#include "../app/PendingList.h"
#include "../graphics/SurfaceAccess.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>

namespace Osp
{
namespace Ui
{

namespace
{

std::unordered_map<unsigned long long, Control*>& Live()
{
    // Built on first use, so even a control created during static initialisation can register.
    static std::unordered_map<unsigned long long, Control*> live;
    return live;
}

// Starts at 1, which leaves 0 to mean no control, as focusedSerial uses it.
unsigned long long nextSerial = 1;
unsigned long long focusedSerial = 0;
// Goes up with each SetFocus, even on the control that already has the focus, so a caller can
// compare two readings to tell whether focus was set in between.
unsigned long long focusChanges = 0;

} // namespace

unsigned long long ControlRegistry::Register(Control& control)
{
    unsigned long long serial = nextSerial++;
    Live().emplace(serial, &control);
    return serial;
}

void ControlRegistry::Unregister(unsigned long long serial)
{
    Live().erase(serial);
}

Control* ControlRegistry::Find(unsigned long long serial)
{
    auto found = Live().find(serial);
    return found == Live().end() ? nullptr : found->second;
}

void UiAccess::Initialize(Control& control)
{
    if (control.initialized_)
        return;
    // Set before the hook runs, so a nested call does not run it twice. A failing hook is only
    // logged, and the control still counts as initialised.
    control.initialized_ = true;
    result r = control.OnInitializing();
    if (IsFailed(r))
        AppLogException("OnInitializing of control \"%s\" failed: %s", control.GetName().ToUtf8().c_str(),
                        GetErrorMessage(r));
}

// Runs a control's own hook before those of its children. The flag gives one OnTerminating per
// initialisation, and children are visited even when the container itself was not initialised.
void UiAccess::Terminate(Control& control)
{
    if (control.initialized_)
    {
        control.initialized_ = false;
        control.OnTerminating();
    }
    if (auto* container = dynamic_cast<Container*>(&control))
        for (Control* child : container->children_)
            Terminate(*child);
}

Control* UiAccess::FocusedControl()
{
    return ControlRegistry::Find(focusedSerial);
}

unsigned long long UiAccess::FocusChanges()
{
    return focusChanges;
}

// Unlike SetBounds, this neither checks for a negative size nor asks for a redraw; the caller must
// see to both.
void UiAccess::SetBoundsQuietly(Control& control, const Rectangle& bounds)
{
    control.bounds_ = bounds;
    control.OnBoundsChanged();
}

// ---- Control ------------------------------------------------------------------------------------

Control::Control() : serial_(ControlRegistry::Register(*this)) {}

Control::~Control()
{
    // A control deleted directly takes itself out of its parent, which would otherwise delete it
    // again. Container's destructor and RemoveControl clear parent_ first, so this is skipped for
    // them.
    if (parent_)
    {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // Screen may still hold this control for deletion later, and must drop it now that it is
    // going.
    Screen::Get().ForgetDeferred(this);
    ControlRegistry::Unregister(serial_);
    if (focusedSerial == serial_)
        focusedSerial = 0;
}

result Control::ConstructControl(const Rectangle& bounds)
{
    // Bounds are set up once; later changes go through SetBounds.
    if (constructed_)
        return E_INVALID_STATE;
    if (bounds.width < 0 || bounds.height < 0)
        return E_INVALID_ARG;
    bounds_ = bounds;
    constructed_ = true;
    return E_SUCCESS;
}

result Control::SetBounds(const Rectangle& rect)
{
    if (rect.width < 0 || rect.height < 0)
        return E_INVALID_ARG;
    if (rect == bounds_)
        return E_SUCCESS;
    // Asked for twice on purpose: the first call covers the place the control leaves, the second
    // the place it moves to. Without the first, the old picture would stay behind.
    RequestRedraw();
    bounds_ = rect;
    OnBoundsChanged();
    RequestRedraw();
    return E_SUCCESS;
}

result Control::SetBounds(int x, int y, int width, int height)
{
    return SetBounds(Rectangle(x, y, width, height));
}

result Control::SetPosition(int x, int y)
{
    return SetBounds(Rectangle(x, y, bounds_.width, bounds_.height));
}

result Control::SetSize(int width, int height)
{
    return SetBounds(Rectangle(bounds_.x, bounds_.y, width, height));
}

result Control::SetShowState(bool state)
{
    if (shown_ != state)
    {
        shown_ = state;
        // Goes to Screen directly, because RequestRedraw returns early for a hidden control and
        // the area just vacated would not be repainted.
        Screen::Get().InvalidateControl(*this);
    }
    return E_SUCCESS;
}

// Needs the control and all its ancestors to be shown, and its window to be on screen.
bool Control::IsVisible() const
{
    for (const Control* c = this; c; c = c->parent_)
        if (!c->shown_)
            return false;
    return Screen::Get().IsOnShownWindow(*this);
}

result Control::SetEnabled(bool enable)
{
    if (enabled_ != enable)
    {
        enabled_ = enable;
        RequestRedraw();
    }
    return E_SUCCESS;
}

result Control::SetFocus()
{
    // The focus is a serial number, not a pointer, so it cannot dangle. Whether the control is
    // visible or enabled is not checked.
    focusedSerial = serial_;
    ++focusChanges;
    return E_SUCCESS;
}

bool Control::HasFocus() const
{
    return focusedSerial == serial_;
}

void Control::SetBackgroundColor(const Color& color)
{
    background_ = color;
    RequestRedraw();
}

void Control::SetForegroundColor(const Color& color)
{
    foreground_ = color;
    RequestRedraw();
}

result Control::Draw()
{
    Screen::Get().Paint(*this);
    return E_SUCCESS;
}

result Control::Show()
{
    Screen& screen = Screen::Get();
    // Counts the visible part as drawn before presenting; a control on no shown window has nothing
    // to mark.
    if (screen.IsOnShownWindow(*this))
        screen.MarkDrawn(screen.GetVisibleBounds(*this));
    App::EventLoop& loop = App::EventLoop::Get();
    // A waiting repaint is run now instead of a bare Present, so the screen does not first show
    // the state from before it.
    if (loop.IsRepaintPending())
        loop.RepaintIfPending();
    else
        screen.Present();
    return E_SUCCESS;
}

void Control::RequestRedraw(bool) const
{
    // One hidden ancestor is enough to make a redraw pointless, so nothing is invalidated.
    for (const Control* c = this; c; c = c->parent_)
        if (!c->shown_)
            return;
    Screen::Get().InvalidateControl(*this);
}

Graphics::Canvas* Control::GetCanvasN() const
{
    return GetCanvasN(Rectangle(0, 0, bounds_.width, bounds_.height));
}

// The bounds are relative to the control and the caller owns the canvas returned. On failure it
// returns null, and the reason is left in the last result.
Graphics::Canvas* Control::GetCanvasN(const Rectangle& bounds) const
{
    Screen& screen = Screen::Get();
    Rectangle onScreen = screen.GetScreenBounds(*this);
    // For a control at (100, 200) on screen, bounds of (10, 10, 50, 50) become (110, 210, 50, 50).
    Rectangle area(onScreen.x + bounds.x, onScreen.y + bounds.y, bounds.width, bounds.height);
    Rectangle visible = screen.GetVisibleBounds(*this).GetIntersection(area);
    // The visible part, cut down further to what the current paint may touch. Only this much is
    // marked as drawn.
    Rectangle reach = visible.GetIntersection(screen.GetPaintClip());
    screen.MarkDrawn(reach);
    auto* canvas = new (std::nothrow) Graphics::Canvas;
    if (!canvas)
    {
        SetLastResult(E_OUT_OF_MEMORY);
        return nullptr;
    }
    result r = canvas->Construct(screen.GetCanvas(), area);
    if (r == E_SUCCESS)
    {
        // Clip rectangles are relative to the canvas. If the area starts at x 110 and is visible
        // up to 140, the clip is 30 wide from 0.
        r = canvas->SetClipBounds(
            Rectangle(visible.x - area.x, visible.y - area.y, visible.width, visible.height));
        // The narrower limit of the current paint is applied separately, so the clip bounds go on
        // describing the whole visible part.
        if (reach != visible)
            Graphics::SurfaceAccess::RestrictDrawing(
                *canvas, Rectangle(reach.x - area.x, reach.y - area.y, reach.width, reach.height));
    }
    if (IsFailed(r))
    {
        delete canvas;
        SetLastResult(r);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    return canvas;
}

void Control::AddTouchEventListener(const ITouchEventListener& listener)
{
    AddListener(touchListeners_, listener);
}

void Control::RemoveTouchEventListener(const ITouchEventListener& listener)
{
    RemoveListener(touchListeners_, listener);
}

void Control::AddKeyEventListener(const IKeyEventListener& listener)
{
    AddListener(keyListeners_, listener);
}

void Control::RemoveKeyEventListener(const IKeyEventListener& listener)
{
    RemoveListener(keyListeners_, listener);
}

result Control::SendUserEvent(RequestId requestId, const Base::Collection::IList* pArgs) const
{
    // Shared, so that copies of the posted function refer to one list, which is taken out once for
    // the handler.
    auto args = std::make_shared<App::PendingList>(pArgs);
    unsigned long long serial = serial_;
    App::EventLoop::Get().Post(
        [serial, requestId, args]
        {
            // The control may have been destroyed or removed before the event's turn comes.
            // Looking it up by number finds that out, and the handler is then not called.
            Control* target = ControlRegistry::Find(serial);
            if (target && !Screen::Get().IsDeletionPending(*target))
                target->OnUserEventReceivedN(requestId, args->Take());
        });
    return E_SUCCESS;
}

void Control::OnUserEventReceivedN(RequestId, Base::Collection::IList* pArgs)
{
    // The handler owns the list, so an override has to free it in place of this.
    App::DeleteArgumentList(pArgs);
}

result Control::OnInitializing()
{
    return E_SUCCESS;
}

result Control::OnTerminating()
{
    return E_SUCCESS;
}

result Control::OnDraw()
{
    return E_SUCCESS;
}

void Control::OnDump(DumpEntry&) const {}

Base::String Control::GetTextForDump() const
{
    return Base::String();
}

void Control::DrawLook(Canvas&) {}

void Control::OnTouchEvent(const TouchEventInfo&) {}

void Control::OnBoundsChanged() {}

// ---- Container ----------------------------------------------------------------------------------

Container::~Container()
{
    std::vector<Control*> children;
    // Emptied first, so code run by the dying children does not find a list that is being walked.
    children.swap(children_);
    for (Control* child : children)
    {
        // Done while the child is still whole, since its virtual hook can no longer be reached
        // from the base destructor.
        UiAccess::Terminate(*child);
        // Keeps the child's destructor from searching this container for itself.
        child->parent_ = nullptr;
        delete child;
    }
}

result Container::AddControl(const Control& control)
{
    auto* child = const_cast<Control*>(&control);
    auto* childContainer = dynamic_cast<Container*>(child);
    // Refuses the container itself, a control that already has a parent, and a container that
    // holds this one, which would make a loop. From here on the container owns the child, so it
    // must have been created with new.
    if (child == this || child->parent_ || (childContainer && childContainer->IsAncestorOf(*this)))
        return E_INVALID_ARG;
    children_.push_back(child);
    // Linked before Initialize, so OnInitializing can already see its parent and its place on
    // screen.
    child->parent_ = this;
    UiAccess::Initialize(*child);
    OnChildAdded(*child);
    child->RequestRedraw();
    return E_SUCCESS;
}

result Container::RemoveControl(const Control& control)
{
    auto found = std::find(children_.begin(), children_.end(), &control);
    if (found == children_.end())
        return E_OBJ_NOT_FOUND;
    Control* child = *found;
    // Must come before the unlinking, because the control's area on screen is worked out through
    // its parents.
    child->RequestRedraw();
    children_.erase(found);
    UiAccess::Terminate(*child);
    child->parent_ = nullptr;
    OnChildRemoved(*child);
    // Deletion waits, so a control can be removed from within its own event handler. SendUserEvent
    // checks for this state and delivers nothing to such a control.
    Screen::Get().DeferDelete(child);
    return E_SUCCESS;
}

result Container::RemoveControl(int index)
{
    if (index < 0 || index >= GetControlCount())
        return E_OUT_OF_RANGE;
    return RemoveControl(*children_[static_cast<size_t>(index)]);
}

void Container::RemoveAllControls()
{
    // Reads the list afresh each time, so it holds up if OnChildRemoved changes the children.
    // Taking the last one avoids shifting the rest.
    while (!children_.empty())
        RemoveControl(*children_.back());
}

Control* Container::GetControl(const Base::String& name, bool recursive) const
{
    // Direct children are all compared before any nested container is searched, so a near match
    // wins over a deeper one even if it was added later.
    for (Control* child : children_)
        if (child->GetName() == name)
            return child;
    if (recursive)
        for (Control* child : children_)
            if (auto* container = dynamic_cast<Container*>(child))
                if (Control* found = container->GetControl(name, true))
                    return found;
    return nullptr;
}

Control* Container::GetControl(int index) const
{
    if (index < 0 || index >= GetControlCount())
        return nullptr;
    return children_[static_cast<size_t>(index)];
}

result Container::GetControlIndex(const Control& control, int& index) const
{
    auto found = std::find(children_.begin(), children_.end(), &control);
    // On failure index keeps the value the caller gave it.
    if (found == children_.end())
        return E_OBJ_NOT_FOUND;
    index = static_cast<int>(found - children_.begin());
    return E_SUCCESS;
}

bool Container::IsAncestorOf(const Control& control) const
{
    // Starts at the parent, so a container is not its own ancestor; AddControl therefore tests for
    // itself separately.
    for (const Control* c = control.GetParent(); c; c = c->GetParent())
        if (c == this)
            return true;
    return false;
}

void Container::OnChildAdded(Control&) {}

void Container::OnChildRemoved(Control&) {}

Rectangle Container::GetClientAreaBounds() const
{
    return Rectangle(0, 0, GetWidth(), GetHeight());
}

} // namespace Ui
} // namespace Osp
