// The desktop's input beyond touches and side keys: typed text, Escape, the edit keys, the mouse
// wheel and the clipboard.
#include "ClipboardStore.h"
#include "Screen.h"

#include "../app/EventLoop.h"

#include <osp/UiControlsInput.h>
#include <osp/UiControlsMenus.h>

namespace Osp
{
namespace Ui
{

namespace
{

constexpr mchar ESCAPE = 0x1b;

// The text of a process without a system clipboard.
class MemoryClipboard : public ClipboardStore
{
public:
    void Set(const std::string& utf8) override { text_ = utf8; }
    std::string Get() const override { return text_; }

private:
    std::string text_;
};

MemoryClipboard memoryClipboard;
// Never null: it starts at the in-process store, and SetClipboardStore turns null back into that
// one, so the Clipboard methods use it unchecked. The pointer is not owned, so a store passed in
// has to outlive its use here.
ClipboardStore* clipboardStore = &memoryClipboard;

// Searches depth first in child order and returns the first match on name or text. A hidden or
// disabled control ends the search of its whole subtree, so a button inside a disabled panel is
// not found.
Controls::Button* FindButtonNamed(Control& control, const Base::String& name)
{
    if (!UiAccess::IsShownFlag(control) || !control.IsEnabled())
        return nullptr;
    auto* button = dynamic_cast<Controls::Button*>(&control);
    if (button && (button->GetName() == name || button->GetText() == name))
        return button;
    if (auto* container = dynamic_cast<Container*>(&control))
        for (Control* child : UiAccess::Children(*container))
            if (Controls::Button* found = FindButtonNamed(*child, name))
                return found;
    return nullptr;
}

// Counts disabled buttons as well, unlike FindButtonNamed, so a popup with a greyed second button
// is not taken for one whose only button is OK.
int CountButtons(Control& control)
{
    int count = dynamic_cast<Controls::Button*>(&control) && UiAccess::IsShownFlag(control) ? 1 : 0;
    if (auto* container = dynamic_cast<Container*>(&control))
        for (Control* child : UiAccess::Children(*container))
            count += CountButtons(*child);
    return count;
}

// A field that has focus but is hidden or disabled gives null, so the input goes on to the windows
// instead.
Controls::EditField* FocusedField()
{
    auto* field = dynamic_cast<Controls::EditField*>(UiAccess::FocusedControl());
    return field && field->IsVisible() && field->IsEnabled() ? field : nullptr;
}

// The clipboard's text as one line a field can take: line breaks and other controls dropped.
Base::String PastableText()
{
    Base::String text = Clipboard::GetText();
    Base::String line;
    // EditField::Type would take a line break as the end of editing, 0x1b as cancel and 0x08 as a
    // deletion, so none of them may get through. "12\n34" is pasted as "1234".
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] >= 0x20 && text[i] != 0x7f)
            line.Append(text[i]);
    return line;
}

// On a form without a keyboard of its own, + and - are the side keys (up and down).
KeyCode SideKeyFor(const Base::String& text)
{
    if (text.GetLength() != 1)
        return KEY_INVALID;
    if (text[0] == u'+')
        return KEY_SIDE_UP;
    if (text[0] == u'-' || text[0] == u'\u2212')
        return KEY_SIDE_DOWN;
    return KEY_INVALID;
}

} // namespace

void SetClipboardStore(ClipboardStore* store)
{
    clipboardStore = store ? store : &memoryClipboard;
}

void Clipboard::SetText(const Base::String& text)
{
    clipboardStore->Set(text.ToUtf8());
}

Base::String Clipboard::GetText()
{
    return Base::String(clipboardStore->Get().c_str());
}

// The default leaves the wheel unused, which makes Screen::Wheel offer it to the parent next.
bool Control::OnWheel(const Point&, int)
{
    return false;
}

// Looks only at the topmost overlay. The retry is posted to the event loop only once the box has
// been dismissed; on false it is dropped and the caller goes on handling the input itself.
bool Screen::CloseTimedMessage(std::function<void()> again)
{
    auto* box = overlays_.empty() ? nullptr : dynamic_cast<Controls::MessageBox*>(overlays_.back());
    if (!box || box->GetStyle() != Controls::MSGBOX_STYLE_NONE || !box->Dismiss())
        return false;
    App::EventLoop::Get().Post(std::move(again));
    return true;
}

bool Screen::CloseTopWindow()
{
    Container* top = GetTopWindow();
    if (!top)
        return false;
    // The message box's own answer is final: if it refuses, no button or softkey is tried in its
    // place.
    if (auto* box = dynamic_cast<Controls::MessageBox*>(top))
        return box->Dismiss();
    if (dynamic_cast<Controls::OptionMenu*>(top) || dynamic_cast<Controls::ContextMenu*>(top))
    {
        top->SetShowState(false);
        return true;
    }
    // The order of the names is the priority: a Cancel anywhere in the window wins over a Close. A
    // match with no visible area is skipped and the next name is tried.
    for (const char* name : {"Cancel", "Close", "No"})
        if (Controls::Button* button = FindButtonNamed(*top, Base::String(name)))
        {
            Rectangle bounds = GetVisibleBounds(*button);
            if (bounds.IsEmpty())
                continue;
            // Aims at the middle of the visible part, so a button partly scrolled out of view is
            // still hit: x 100 and width 80 give 140.
            Point centre(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2);
            Press(centre);
            Release(centre);
            return true;
        }
    // A popup whose only way out is its OK, such as a panel of results.
    if (dynamic_cast<Controls::Popup*>(top))
        if (Controls::Button* ok = FindButtonNamed(*top, Base::String("OK")); ok && CountButtons(*top) == 1)
        {
            Rectangle bounds = GetVisibleBounds(*ok);
            Point centre(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2);
            Press(centre);
            Release(centre);
            return true;
        }
    return PressBackSoftkey(top);
}

// Only a form has softkeys, so other windows give false. The label has to be exactly "Back" or
// "Cancel", and the style has to show that softkey, since a label can be set on one that is not
// shown.
bool Screen::PressBackSoftkey(Container* window)
{
    auto* form = dynamic_cast<Controls::Form*>(window);
    if (!form)
        return false;
    for (Controls::Softkey softkey : {Controls::SOFTKEY_0, Controls::SOFTKEY_1})
    {
        Base::String text = form->GetSoftkeyText(softkey);
        if (!form->HasSoftkey(softkey) || (text != Base::String("Back") && text != Base::String("Cancel")))
            continue;
        Rectangle bounds = UiAccess::SoftkeyBounds(*form, softkey);
        Rectangle onScreen = GetScreenBounds(*form);
        // The softkey's bounds are relative to the form, so the form's place on screen is added.
        // For a form 480 wide at x 0, the right softkey starts at 240 and is pressed at 360.
        Point centre(onScreen.x + bounds.x + bounds.width / 2, onScreen.y + bounds.y + bounds.height / 2);
        Press(centre);
        Release(centre);
        return true;
    }
    return false;
}

// Offers the text to one receiver after another and returns whether one took it. A focused field
// comes first, so Escape there cancels the edit and leaves the window open.
bool Screen::TypeText(const Base::String& text)
{
    if (Controls::EditField* field = FocusedField())
    {
        field->Type(text);
        return true;
    }
    bool escape = text.GetLength() == 1 && text[0] == ESCAPE;
    if (escape && CloseTopWindow())
        return true;
    // The retry starts over from the top with its own copy of the text, so it goes to whatever has
    // focus or is on top by then.
    if (CloseTimedMessage([this, text] { TypeText(text); }))
        return true;
    if (auto* popup = dynamic_cast<Controls::Popup*>(GetTopWindow()); popup && popup->TypeCharacters(text))
        return true;
    Controls::Form* form = GetCurrentForm();
    // A form covered by another window gets no characters and no side keys.
    if (!form || GetTopWindow() != form)
        return false;
    if (form->TypeCharacters(text))
        return true;
    KeyCode side = SideKeyFor(text);
    if (side == KEY_INVALID)
        return false;
    KeyDown(side);
    KeyUp(side);
    return true;
}

bool Screen::RunEditCommand(EditCommand command)
{
    // Only these three commands can go to a focused field; the others reach the form even while a
    // field has focus. Both copy commands take the field's whole text.
    bool fieldCommand =
        command == EDIT_COMMAND_COPY || command == EDIT_COMMAND_COPY_TEXT || command == EDIT_COMMAND_PASTE;
    Controls::EditField* field = fieldCommand ? FocusedField() : nullptr;
    if (field)
    {
        if (command == EDIT_COMMAND_PASTE)
            field->Type(PastableText());
        else
            Clipboard::SetText(field->GetText());
        return true;
    }
    if (CloseTimedMessage([this, command] { RunEditCommand(command); }))
        return true;
    Controls::Form* form = GetCurrentForm();
    return form && GetTopWindow() == form && form->RunEditCommand(command);
}

void Screen::Wheel(const Point& point, int steps)
{
    Container* window = GetTopWindow();
    if (capture_ || steps == 0 || !window || !GetScreenBounds(*window).Contains(point))
        return;
    // Starts at the innermost control under the point and climbs until one uses the wheel. The
    // climb ends at the top window, so whatever holds that window is never asked.
    for (Control* c = HitTest(*window, point); c; c = c->GetParent())
    {
        if (UiAccess::OnWheel(*c, ToLocal(*c, point), steps))
            return;
        if (c == window)
            return;
    }
}

} // namespace Ui
} // namespace Osp
