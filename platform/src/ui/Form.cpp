/*
 * Implements the form, a window with an optional title bar and two optional softkeys, and the
 * frame that picks which of its forms is current. The form's style bits decide which parts exist,
 * and drawing, hit testing, the client area and the dump all read them. A touch goes through
 * OnTouchEvent to FireSoftkey and on to that softkey's listeners, while typed characters and edit
 * commands go to lists of their own. The frame keeps a history of form serials, newest last, and
 * has the screen apply the orientation again when the current form may have changed.
 */
#include "../app/EventLoop.h"
#include "FormResource.h"
#include "ListenerList.h"
#include "Screen.h"
#include "TextBox.h"

#include <algorithm>

namespace Osp
{
namespace Ui
{

void UiAccess::NotifyOrientation(Controls::Form& form, OrientationStatus status)
{
    unsigned long long serial = Serial(form);
    // Works on a copy of the list so that listeners can change it, and looks the form up before
    // each call because the one before may have destroyed it.
    std::vector<IOrientationEventListener*> listeners = form.orientationListeners_;
    for (IOrientationEventListener* listener : listeners)
    {
        if (!ControlRegistry::Find(serial))
            return;
        listener->OnOrientationChanged(form, status);
    }
}

namespace Controls
{

namespace
{

// Each form is constructed at this size, whatever orientation it asks for.
const Rectangle PORTRAIT_SCREEN(0, 0, 480, 800);

bool IsCurrent(const Form& form)
{
    return Screen::Get().GetCurrentForm() == &form;
}

} // namespace

// ---- Form ---------------------------------------------------------------------------------------

Form::~Form() = default;

result Form::Construct(int formStyle)
{
    result r = ConstructControl(PORTRAIT_SCREEN);
    if (r == E_SUCCESS)
    {
        style_ = formStyle;
        SetBackgroundColor(Color(0, 0, 0));
    }
    return r;
}

result Form::Construct(const Base::String& resourceId)
{
    // Tested before the layout is read, so a second call changes nothing. An unreadable layout
    // also returns before construction and leaves the form unconstructed.
    if (IsConstructed())
        return E_INVALID_STATE;
    LayoutSpec layout;
    result r = ReadLayout(resourceId, layout);
    if (IsFailed(r))
        return r;
    r = Construct(layout.style);
    if (IsFailed(r))
        return r;
    SetName(resourceId);
    title_ = layout.title;
    // Stored without going through SetOrientation; it is applied when the form becomes current in
    // the frame on screen.
    orientation_ = layout.orientation;
    for (int k = 0; k < SOFTKEY_COUNT; ++k)
    {
        softkeys_[k].text = layout.softkeyText[k];
        softkeys_[k].actionId = layout.softkeyAction[k];
    }
    // A failure here is returned although the form is by now constructed, with its title and
    // softkeys set.
    return BuildControls(*this, layout.controls);
}

void Form::SetFormStyle(int formStyle)
{
    // Showing or hiding the title or a softkey this way also changes GetClientAreaBounds, which is
    // computed from the style on each call.
    style_ = formStyle;
    RequestRedraw();
}

void Form::SetTitleText(const Base::String& title)
{
    title_ = title;
    RequestRedraw();
}

void Form::SetSoftkeyText(Softkey softkey, const Base::String& text)
{
    if (softkey >= 0 && softkey < SOFTKEY_COUNT)
        softkeys_[softkey].text = text;
    RequestRedraw();
}

Base::String Form::GetSoftkeyText(Softkey softkey) const
{
    return softkey >= 0 && softkey < SOFTKEY_COUNT ? softkeys_[softkey].text : Base::String();
}

void Form::SetSoftkeyActionId(Softkey softkey, int actionId)
{
    if (softkey >= 0 && softkey < SOFTKEY_COUNT)
        softkeys_[softkey].actionId = actionId;
}

int Form::GetSoftkeyActionId(Softkey softkey) const
{
    // An invalid softkey gives -1, while the setter ignores it.
    return softkey >= 0 && softkey < SOFTKEY_COUNT ? softkeys_[softkey].actionId : -1;
}

void Form::AddSoftkeyActionListener(Softkey softkey, const IActionEventListener& listener)
{
    if (softkey < 0 || softkey >= SOFTKEY_COUNT)
        return;
    AddListener(softkeys_[softkey].listeners, listener);
}

void Form::RemoveSoftkeyActionListener(Softkey softkey, const IActionEventListener& listener)
{
    if (softkey < 0 || softkey >= SOFTKEY_COUNT)
        return;
    RemoveListener(softkeys_[softkey].listeners, listener);
}

// Only the style decides. Text, action and listeners can be set on a softkey that is not shown;
// they are kept, but it is neither drawn nor touchable until its bit is set.
bool Form::HasSoftkey(Softkey softkey) const
{
    if (softkey == SOFTKEY_0)
        return (style_ & FORM_STYLE_SOFTKEY_0) != 0;
    if (softkey == SOFTKEY_1)
        return (style_ & FORM_STYLE_SOFTKEY_1) != 0;
    return false;
}

void Form::SetOrientation(Orientation orientation)
{
    orientation_ = orientation;
    // On a form that is not current the value is only stored, so the screen does not turn for a
    // hidden form.
    if (IsCurrent(*this))
        Screen::Get().ApplyOrientation();
}

OrientationStatus Form::GetOrientationStatus() const
{
    // This is not the orientation asked for: SetOrientation does not write it, so the two can
    // differ.
    return shownStatus_;
}

void Form::AddOrientationEventListener(const IOrientationEventListener& listener)
{
    AddListener(orientationListeners_, listener);
}

void Form::RemoveOrientationEventListener(const IOrientationEventListener& listener)
{
    RemoveListener(orientationListeners_, listener);
}

void Form::AddCharacterEventListener(const ICharacterEventListener& listener)
{
    AddListener(characterListeners_, listener);
}

void Form::RemoveCharacterEventListener(const ICharacterEventListener& listener)
{
    RemoveListener(characterListeners_, listener);
}

// The result tells Screen::TypeText whether the text was used; on false it may still turn + or -
// into a side key.
bool Form::TypeCharacters(const Base::String& text)
{
    return DeliverCharacters(*this, characterListeners_, text);
}

void Form::AddEditCommandListener(const IEditCommandListener& listener)
{
    AddListener(editCommandListeners_, listener);
}

void Form::RemoveEditCommandListener(const IEditCommandListener& listener)
{
    RemoveListener(editCommandListeners_, listener);
}

// True means that there was a listener, not that one acted on the command. With no listeners the
// caller learns that the command went unused.
bool Form::RunEditCommand(EditCommand command)
{
    if (editCommandListeners_.empty())
        return false;
    std::vector<IEditCommandListener*> listeners = editCommandListeners_;
    for (IEditCommandListener* listener : listeners)
        listener->OnEditCommand(*this, command);
    return true;
}

Rectangle Form::GetClientAreaBounds() const
{
    int top = (style_ & FORM_STYLE_TITLE) ? FORM_TITLE_HEIGHT : 0;
    // Both softkeys share one strip, so its height is taken off once whether one or both are
    // shown. The height is held at zero when the bars need more than the form has.
    int bottom = (style_ & (FORM_STYLE_SOFTKEY_0 | FORM_STYLE_SOFTKEY_1)) ? FORM_SOFTKEY_HEIGHT : 0;
    return Rectangle(0, top, GetWidth(), std::max(0, GetHeight() - top - bottom));
}

Rectangle Form::SoftkeyBounds(Softkey softkey) const
{
    // The right softkey takes the odd pixel, so the two leave no gap: a width of 481 gives 240 and
    // 241.
    int half = GetWidth() / 2;
    int y = GetHeight() - FORM_SOFTKEY_HEIGHT;
    return softkey == SOFTKEY_0 ? Rectangle(0, y, half, FORM_SOFTKEY_HEIGHT)
                                : Rectangle(half, y, GetWidth() - half, FORM_SOFTKEY_HEIGHT);
}

void Form::DrawLook(Canvas& canvas)
{
    if (style_ & FORM_STYLE_TITLE)
    {
        canvas.FillRectangle(Color(24, 44, 78), Rectangle(0, 0, GetWidth(), FORM_TITLE_HEIGHT));
        TextBox title(title_, Graphics::FONT_STYLE_BOLD, 30);
        // Leaves 16 pixels on each side, so a form 480 wide has 448 for the title.
        title.Draw(canvas, Rectangle(16, 0, GetWidth() - 32, FORM_TITLE_HEIGHT), ALIGNMENT_LEFT,
                   ALIGNMENT_MIDDLE, Color(255, 255, 255));
    }
    for (int k = 0; k < SOFTKEY_COUNT; ++k)
    {
        Softkey softkey = static_cast<Softkey>(k);
        if (!HasSoftkey(softkey))
            continue;
        Rectangle key = SoftkeyBounds(softkey);
        canvas.FillRectangle(pressedSoftkey_ == k ? Color(32, 122, 204) : Color(36, 36, 40), key);
        TextBox text(softkeys_[k].text, Graphics::FONT_STYLE_PLAIN, 30);
        text.Draw(canvas, key, ALIGNMENT_CENTER, ALIGNMENT_MIDDLE, Color(255, 255, 255));
    }
}

void Form::OnTouchEvent(const TouchEventInfo& info)
{
    Point at = info.GetCurrentPosition();
    // -1 means no softkey, here and in pressedSoftkey_. The two areas do not overlap, so at most
    // one is hit.
    int hit = -1;
    for (int k = 0; k < SOFTKEY_COUNT; ++k)
        if (HasSoftkey(static_cast<Softkey>(k)) && SoftkeyBounds(static_cast<Softkey>(k)).Contains(at))
            hit = k;
    switch (info.GetTouchStatus())
    {
    // Only a softkey's pressed look changes the form's picture.
    case TOUCH_PRESSED:
        if (hit != pressedSoftkey_)
            RequestRedraw();
        pressedSoftkey_ = hit;
        break;
    case TOUCH_RELEASED:
    {
        int pressed = pressedSoftkey_;
        // Reset before the listeners run, because they may destroy the form; nothing touches its
        // members after FireSoftkey returns.
        pressedSoftkey_ = -1;
        if (pressed >= 0)
            RequestRedraw();
        // The finger has to come up on the softkey it went down on. Pressing the left one and
        // releasing on the right one fires neither.
        if (pressed >= 0 && pressed == hit)
            FireSoftkey(static_cast<Softkey>(pressed));
        break;
    }
    default:
        break;
    }
}

void Form::FireSoftkey(Softkey softkey)
{
    unsigned long long serial = UiAccess::Serial(*this);
    // The list and the action id are copied first, so a listener that changes this softkey does
    // not affect the calls still to come.
    std::vector<IActionEventListener*> listeners = softkeys_[softkey].listeners;
    int actionId = softkeys_[softkey].actionId;
    for (IActionEventListener* listener : listeners)
    {
        if (!ControlRegistry::Find(serial))
            return;
        listener->OnActionPerformed(*this, actionId);
    }
}

void Form::OnDump(DumpEntry& entry) const
{
    if (style_ & FORM_STYLE_TITLE)
        entry.Set("title", title_);
    if (!HasSoftkey(SOFTKEY_0) && !HasSoftkey(SOFTKEY_1))
        return;
    DumpEntry softkeys = entry.SetArray("softkeys");
    // Only shown softkeys are written, so the place in the array is not the softkey's number: with
    // just SOFTKEY_1 shown, its text comes first.
    for (int k = 0; k < SOFTKEY_COUNT; ++k)
        if (HasSoftkey(static_cast<Softkey>(k)))
            softkeys.Append(softkeys_[k].text);
}

// ---- Frame --------------------------------------------------------------------------------------

Frame::~Frame()
{
    // The screen would otherwise be left holding a pointer to a destroyed frame.
    if (Screen::Get().GetFrame() == this)
        Screen::Get().SetFrame(nullptr);
}

result Frame::Construct()
{
    Dimension size = Screen::Get().GetSize();
    return ConstructControl(Rectangle(0, 0, size.width, size.height));
}

result Frame::SetCurrentForm(const Form& form)
{
    // Only a direct child can become current, the same test GetCurrentForm makes when it reads the
    // history.
    if (form.GetParent() != this)
        return E_INVALID_ARG;
    unsigned long long serial = UiAccess::Serial(form);
    // Removing the serial before adding it keeps each form in the history once: with A, B, C,
    // choosing A gives B, C, A.
    history_.erase(std::remove(history_.begin(), history_.end(), serial), history_.end());
    history_.push_back(serial);
    if (Screen::Get().GetFrame() == this)
        Screen::Get().ApplyOrientation();
    RequestRedraw();
    return E_SUCCESS;
}

// Walks from newest to oldest and skips serials whose form is gone or has moved to another parent,
// so the form shown before takes over. Serials stay usable for this where pointers would dangle.
Form* Frame::GetCurrentForm() const
{
    for (auto it = history_.rbegin(); it != history_.rend(); ++it)
    {
        auto* form = dynamic_cast<Form*>(ControlRegistry::Find(*it));
        if (form && form->GetParent() == this)
            return form;
    }
    return nullptr;
}

void Frame::OnChildAdded(Control& child)
{
    auto* form = dynamic_cast<Form*>(&child);
    // The first form added becomes current by itself; later ones wait for SetCurrentForm.
    if (form && !GetCurrentForm())
        SetCurrentForm(*form);
}

void Frame::OnChildRemoved(Control& child)
{
    unsigned long long serial = UiAccess::Serial(child);
    history_.erase(std::remove(history_.begin(), history_.end(), serial), history_.end());
    // With no usable form left in the history, the last form among the children is chosen, even
    // one that was never current.
    if (!GetCurrentForm())
        for (int i = GetControlCount() - 1; i >= 0; --i)
            if (auto* form = dynamic_cast<Form*>(GetControl(i)))
            {
                SetCurrentForm(*form);
                // SetCurrentForm has already applied the orientation. The call below serves the
                // case where an older form took over or no form is left.
                return;
            }
    if (Screen::Get().GetFrame() == this)
        Screen::Get().ApplyOrientation();
}

} // namespace Controls
} // namespace Ui
} // namespace Osp
