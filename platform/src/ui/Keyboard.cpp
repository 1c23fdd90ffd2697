// Keyboard keys: their names, the application's key policy, and what a policy can make of a key.
#include "KeyInput.h"
#include "Screen.h"

#include "../app/EventLoop.h"

#include <osp/UiControlsInput.h>
#include <osp/Web.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <typeinfo>
#include <vector>

namespace Osp
{
namespace Ui
{

namespace
{

// Translates between characters and X key names, passes keystrokes to the application's key
// policy, and carries out what a policy can do with a key. Host events enter through
// DeliverKeyDown, DeliverKeyUp and KeyPolicyTakes, which normalise the name first so that the
// policy need not know the synonyms. The Keyboard functions then act on the focused control, the
// top window or the whole screen. MoveFocus stores the serial of the control it focused in
// tabFocus, and DrawKeyboardFocus compares against it, so a control focused in another way gets no
// ring.
IKeyPolicy* keyPolicy = nullptr;
// The control Tab last moved the focus to; it shows a ring while it keeps the focus.
unsigned long long tabFocus = 0;
constexpr int FOCUS_RING_PX = 3;
const Color FOCUS_RING_COLOR(255, 196, 0);

// The keysym names of the printable ASCII characters, from the blank (0x20) to the tilde (0x7E);
// letters and digits are their own names.
constexpr const char* ASCII_NAMES[] = {"space",       "exclam",
                                       "quotedbl",    "numbersign",
                                       "dollar",      "percent",
                                       "ampersand",   "apostrophe",
                                       "parenleft",   "parenright",
                                       "asterisk",    "plus",
                                       "comma",       "minus",
                                       "period",      "slash",
                                       "0",           "1",
                                       "2",           "3",
                                       "4",           "5",
                                       "6",           "7",
                                       "8",           "9",
                                       "colon",       "semicolon",
                                       "less",        "equal",
                                       "greater",     "question",
                                       "at",          "A",
                                       "B",           "C",
                                       "D",           "E",
                                       "F",           "G",
                                       "H",           "I",
                                       "J",           "K",
                                       "L",           "M",
                                       "N",           "O",
                                       "P",           "Q",
                                       "R",           "S",
                                       "T",           "U",
                                       "V",           "W",
                                       "X",           "Y",
                                       "Z",           "bracketleft",
                                       "backslash",   "bracketright",
                                       "asciicircum", "underscore",
                                       "grave",       "a",
                                       "b",           "c",
                                       "d",           "e",
                                       "f",           "g",
                                       "h",           "i",
                                       "j",           "k",
                                       "l",           "m",
                                       "n",           "o",
                                       "p",           "q",
                                       "r",           "s",
                                       "t",           "u",
                                       "v",           "w",
                                       "x",           "y",
                                       "z",           "braceleft",
                                       "bar",         "braceright",
                                       "asciitilde"};

// The keys that type no character.
constexpr const char* NAMED_KEYS[] = {
    "Return",    "KP_Enter", "Escape", "BackSpace", "Tab",  "Delete", "Insert", "Home", "End", "Page_Up",
    "Page_Down", "Left",     "Right",  "Up",        "Down", "Menu",   "F1",     "F2",   "F3",  "F4",
    "F5",        "F6",       "F7",     "F8",        "F9",   "F10",    "F11",    "F12"};

// X's other names for keys above.
constexpr std::pair<const char*, const char*> SYNONYMS[] = {
    {"Prior", "Page_Up"},     {"Next", "Page_Down"},       {"ISO_Left_Tab", "Tab"}, {"KP_Add", "plus"},
    {"KP_Subtract", "minus"}, {"KP_Multiply", "asterisk"}, {"KP_Divide", "slash"},  {"KP_Decimal", "period"}};

// These two bound ASCII_NAMES, where character c sits at index c - FIRST_ASCII: 'A' is 0x41, so
// its name is entry 33. Table and bounds must change together.
constexpr char32_t FIRST_ASCII = 0x20;
constexpr char32_t LAST_ASCII = 0x7E;
constexpr char32_t LAST_CHARACTER = 0x10FFFF;

// "U2212": the name X gives a key that types a character beyond ASCII.
char32_t UnicodeName(const std::string& name)
{
    // Four to six hex digits must follow the U. Checking this first means std::stoul below can
    // neither throw nor overflow.
    if (name.size() < 5 || name.size() > 7 || name[0] != 'U' ||
        name.find_first_not_of("0123456789ABCDEFabcdef", 1) != std::string::npos)
        return 0;
    char32_t code = static_cast<char32_t>(std::stoul(name.substr(1), nullptr, 16));
    // Printable ASCII is refused here because ASCII_NAMES already names it: "U0041" gives 0, while
    // "U2212" gives 0x2212. Zero stands for no character.
    return code > LAST_ASCII && code <= LAST_CHARACTER ? code : 0;
}

void Normalize(KeyStroke& key)
{
    for (const auto& [other, usual] : SYNONYMS)
        if (key.name == other)
        {
            // X reports Shift+Tab under this name, so the shift is put back before the name
            // becomes plain "Tab". The test has to come before key.name is overwritten.
            if (key.name == "ISO_Left_Tab")
                key.shift = true;
            key.name = usual;
        }
    // Only a to z are raised, and the shift flag stays set beside the capital. Letters beyond
    // ASCII carry names such as "U00E9" and pass unchanged.
    if (key.shift && key.name.size() == 1 && key.name[0] >= 'a' && key.name[0] <= 'z')
        key.name[0] = static_cast<char>(key.name[0] - 'a' + 'A');
}

// The centre of a control on the screen, where a keyboard key touches it.
Point CentreOf(const Control& control)
{
    Rectangle bounds = Screen::Get().GetVisibleBounds(control);
    return Point(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2);
}

bool IsFocusable(const Control& control)
{
    // The last condition drops controls that are enabled but have no visible area, since Tab would
    // lead to something unseen and CentreOf would have no real point to touch.
    return (dynamic_cast<const Controls::Button*>(&control) ||
            dynamic_cast<const Controls::CheckButton*>(&control) ||
            dynamic_cast<const Controls::EditField*>(&control)) &&
           control.IsVisible() && control.IsEnabled() && !Screen::Get().GetVisibleBounds(control).IsEmpty();
}

// The shown controls of a window that take the focus, in the order they are laid out.
void CollectFocusable(Control& control, std::vector<Control*>& found)
{
    // A hidden container ends the walk here, so none of its children are collected even if their
    // own flags say shown.
    if (!UiAccess::IsShownFlag(control))
        return;
    if (IsFocusable(control))
        found.push_back(&control);
    if (auto* container = dynamic_cast<Container*>(&control))
        for (Control* child : UiAccess::Children(*container))
            CollectFocusable(*child, found);
}

// What the page keys scroll: a page, a list or a panel of rows (a panel of keys is not one).
bool IsScrollable(const Control& control)
{
    // typeid matches ScrollPanel itself and no class derived from it, whereas a dynamic_cast would
    // accept the derived panels too.
    return dynamic_cast<const Osp::Web::Controls::Web*>(&control) ||
           dynamic_cast<const Controls::List*>(&control) || typeid(control) == typeid(Controls::ScrollPanel);
}

// Searches depth first and stops at the first control that accepts the wheel steps. One that
// refuses does not end the search: its children and then its siblings are tried.
bool ScrollIn(Control& control, int steps)
{
    if (!UiAccess::IsShownFlag(control))
        return false;
    if (IsScrollable(control) && control.IsEnabled() && UiAccess::OnWheel(control, Point(0, 0), steps))
        return true;
    if (auto* container = dynamic_cast<Container*>(&control))
        for (Control* child : UiAccess::Children(*container))
            if (ScrollIn(*child, steps))
                return true;
    return false;
}

// Exactly one character counts as a press, so longer text containing a blank or line break is
// still typed as text.
bool IsPressKey(const Base::String& text)
{
    return text.GetLength() == 1 && (text[0] == u'\n' || text[0] == u'\r' || text[0] == u' ');
}

} // namespace

std::string KeyNameOfCharacter(char32_t character)
{
    if (character >= FIRST_ASCII && character <= LAST_ASCII)
        return ASCII_NAMES[character - FIRST_ASCII];
    // What is left below this bound is control characters, which have no name here and give an
    // empty string.
    if (character <= LAST_ASCII || character > LAST_CHARACTER)
        return std::string();
    char name[12];
    // At least four digits are written because UnicodeName demands them: 0xE9 becomes "U00E9". The
    // longest result, U with six digits and the terminator, takes 8 of the 12 bytes.
    std::snprintf(name, sizeof name, "U%04X", static_cast<unsigned>(character));
    return name;
}

// The inverse of KeyNameOfCharacter, by a search through the table and then the "U" form. Names of
// keys that type nothing, such as "Escape", give 0.
char32_t CharacterOfKeyName(const std::string& name)
{
    for (char32_t c = FIRST_ASCII; c <= LAST_ASCII; ++c)
        if (name == ASCII_NAMES[c - FIRST_ASCII])
            return c;
    return UnicodeName(name);
}

bool IsKeyName(const std::string& name)
{
    if (CharacterOfKeyName(name) != 0)
        return true;
    for (const char* named : NAMED_KEYS)
        if (name == named)
            return true;
    for (const auto& synonym : SYNONYMS)
        if (name == synonym.first)
            return true;
    return false;
}

// The pointer is kept but not owned, so the policy must stay alive until it is replaced. With
// null, key-downs and KeyPolicyTakes answer false and key-ups are dropped.
void SetKeyPolicy(IKeyPolicy* policy)
{
    keyPolicy = policy;
}

bool DeliverKeyDown(KeyStroke key)
{
    Normalize(key);
    return keyPolicy && keyPolicy->OnKeyDown(key);
}

void DeliverKeyUp(KeyStroke key)
{
    Normalize(key);
    if (keyPolicy)
        keyPolicy->OnKeyUp(key);
}

void DrawKeyboardFocus(const Control& control, Graphics::Canvas& canvas)
{
    // Both tests matter: the control must still have the focus, and Tab must have been what gave
    // it. Comparing serials means no pointer to a possibly deleted control is kept.
    if (!control.HasFocus() || UiAccess::Serial(control) != tabFocus)
        return;
    canvas.SetForegroundColor(FOCUS_RING_COLOR);
    canvas.SetLineWidth(FOCUS_RING_PX);
    // The outline is inset to leave room for the line's thickness: a control 100 wide gets x 1 and
    // width 97.
    canvas.DrawRectangle(
        Rectangle(1, 1, control.GetWidth() - FOCUS_RING_PX, control.GetHeight() - FOCUS_RING_PX));
    canvas.SetLineWidth(1);
}

bool KeyPolicyTakes(KeyStroke key)
{
    Normalize(key);
    return keyPolicy && keyPolicy->Takes(key);
}

namespace Keyboard
{

bool Type(const Base::String& text)
{
    Control* focused = UiAccess::FocusedControl();
    Screen& screen = Screen::Get();
    // Edit fields are excluded because a blank or line break is text to them. The control must
    // also be on a window that is showing, or the touch would land on something else.
    bool pressable = focused && !dynamic_cast<Controls::EditField*>(focused) && IsFocusable(*focused) &&
                     screen.IsOnShownWindow(*focused);
    if (pressable && IsPressKey(text))
    {
        // The point is worked out once, so the release does not read the control again, whatever
        // the press made its handlers do.
        Point centre = CentreOf(*focused);
        screen.Press(centre);
        screen.Release(centre);
        return true;
    }
    return screen.TypeText(text);
}

void PressSideKey(KeyCode key)
{
    Screen::Get().KeyDown(key);
}

void ReleaseSideKey(KeyCode key)
{
    Screen::Get().KeyUp(key);
}

bool RunEditCommand(EditCommand command)
{
    return Screen::Get().RunEditCommand(command);
}

bool Scroll(int lines)
{
    // Only the top window is searched, so a page beneath a popup does not scroll.
    Container* window = Screen::Get().GetTopWindow();
    return window && lines != 0 && ScrollIn(*window, lines);
}

bool MoveFocus(bool forward)
{
    Container* window = Screen::Get().GetTopWindow();
    if (!window)
        return false;
    std::vector<Control*> found;
    CollectFocusable(*window, found);
    if (found.empty())
        return false;
    Control* focused = UiAccess::FocusedControl();
    auto at = std::find(found.begin(), found.end(), focused);
    // If no listed control has the focus, going forward starts at the first and going backward at
    // the last.
    size_t next = 0;
    if (at != found.end())
    {
        size_t index = static_cast<size_t>(at - found.begin());
        // Both directions wrap. Adding the size before subtracting keeps the unsigned index from
        // going below zero: backward from 0 of 3 is (0 + 3 - 1) % 3 = 2.
        next = forward ? (index + 1) % found.size() : (index + found.size() - 1) % found.size();
        // The control losing the focus is redrawn too, otherwise its ring would stay on the
        // screen.
        focused->RequestRedraw();
    }
    else if (!forward)
        next = found.size() - 1;
    found[next]->SetFocus();
    tabFocus = UiAccess::Serial(*found[next]);
    found[next]->RequestRedraw();
    return true;
}

void TurnPhone()
{
    Screen& screen = Screen::Get();
    screen.SetPhoneOrientation(screen.GetPhoneOrientation() == ORIENTATION_STATUS_LANDSCAPE
                                   ? ORIENTATION_STATUS_PORTRAIT
                                   : ORIENTATION_STATUS_LANDSCAPE);
}

void SaveScreenshot()
{
    // Without a host there is nothing to take the picture, and the call does nothing.
    if (App::HostDriver* host = App::EventLoop::Get().GetHost())
        host->SaveScreenshot();
}

} // namespace Keyboard

} // namespace Ui
} // namespace Osp
