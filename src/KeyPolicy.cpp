#include "KeyPolicy.h"

#include <osp/App.h>

using namespace Osp::Base;
using namespace Osp::Ui;

namespace
{

enum Action
{
    ACTION_TYPE,
    ACTION_SIDE_UP,
    ACTION_SIDE_DOWN,
    ACTION_SCROLL_UP,
    ACTION_SCROLL_DOWN,
    ACTION_PAGE_UP,
    ACTION_PAGE_DOWN,
    ACTION_EDIT,
    ACTION_FOCUS_NEXT,
    ACTION_FOCUS_PREVIOUS,
    ACTION_ROTATE,
    ACTION_SCREENSHOT,
    ACTION_QUIT
};

// Which modifiers a binding asks for: exactly these, or (ANY) whatever is held.
enum Modifiers
{
    NONE = 0,
    CTRL = 1,
    SHIFT = 2,
    ANY = 4
};

// The wheel notches one arrow key and one page key scroll.
constexpr int LINE_NOTCHES = 1;
constexpr int PAGE_NOTCHES = 8;

constexpr EditCommand NO_EDIT = EDIT_COMMAND_COPY;

// One key of the table: its name and modifiers, the action, and the text a typing key types (none:
// the character the key names). Repeats is false for keys that act once however long they are held.
struct Binding
{
    const char* name;
    int modifiers;
    Action action;
    const char* text;
    EditCommand edit;
    bool repeats;
};

// Looked up in order; a key not found here types the character it names, without Ctrl or Alt.
constexpr Binding BINDINGS[] = {
    {"Return", ANY, ACTION_TYPE, "\n", NO_EDIT, true},
    {"KP_Enter", ANY, ACTION_TYPE, "\n", NO_EDIT, true},
    {"Escape", ANY, ACTION_TYPE, "\x1b", NO_EDIT, false},
    {"BackSpace", ANY, ACTION_TYPE, "\b", NO_EDIT, true},
    {"Page_Up", NONE, ACTION_PAGE_UP, nullptr, NO_EDIT, true},
    {"Page_Down", NONE, ACTION_PAGE_DOWN, nullptr, NO_EDIT, true},
    {"Up", NONE, ACTION_SCROLL_UP, nullptr, NO_EDIT, true},
    {"Down", NONE, ACTION_SCROLL_DOWN, nullptr, NO_EDIT, true},
    {"Right", NONE, ACTION_SIDE_UP, nullptr, NO_EDIT, false},
    {"Left", NONE, ACTION_SIDE_DOWN, nullptr, NO_EDIT, false},
    {"Tab", NONE, ACTION_FOCUS_NEXT, nullptr, NO_EDIT, true},
    {"Tab", SHIFT, ACTION_FOCUS_PREVIOUS, nullptr, NO_EDIT, true},
    {"v", CTRL, ACTION_EDIT, nullptr, EDIT_COMMAND_PASTE, false},
    {"Insert", SHIFT, ACTION_EDIT, nullptr, EDIT_COMMAND_PASTE, false},
    {"c", CTRL, ACTION_EDIT, nullptr, EDIT_COMMAND_COPY, false},
    {"Insert", CTRL, ACTION_EDIT, nullptr, EDIT_COMMAND_COPY, false},
    {"C", CTRL | SHIFT, ACTION_EDIT, nullptr, EDIT_COMMAND_COPY_TEXT, false},
    {"Insert", CTRL | SHIFT, ACTION_EDIT, nullptr, EDIT_COMMAND_COPY_TEXT, false},
    {"s", CTRL, ACTION_EDIT, nullptr, EDIT_COMMAND_SAVE, false},
    {"z", CTRL, ACTION_EDIT, nullptr, EDIT_COMMAND_UNDO, true},
    {"Z", CTRL | SHIFT, ACTION_EDIT, nullptr, EDIT_COMMAND_REDO, true},
    {"y", CTRL, ACTION_EDIT, nullptr, EDIT_COMMAND_REDO, true},
    {"Menu", NONE, ACTION_EDIT, nullptr, EDIT_COMMAND_MENU, false},
    {"F10", SHIFT, ACTION_EDIT, nullptr, EDIT_COMMAND_MENU, false},
    {"r", CTRL, ACTION_ROTATE, nullptr, NO_EDIT, false},
    {"F12", NONE, ACTION_SCREENSHOT, nullptr, NO_EDIT, false},
    {"q", CTRL, ACTION_QUIT, nullptr, NO_EDIT, false},
};

// Any printable key without Ctrl or Alt types its own character.
constexpr Binding TYPING = {"", ANY, ACTION_TYPE, nullptr, NO_EDIT, true};

int HeldModifiers(const KeyStroke& key)
{
    return (key.ctrl ? CTRL : NONE) | (key.shift ? SHIFT : NONE);
}

const Binding* Find(const KeyStroke& key)
{
    if (key.alt)
        return nullptr;
    for (const Binding& b : BINDINGS)
        if (key.name == b.name && (b.modifiers == ANY || b.modifiers == HeldModifiers(key)))
            return &b;
    if (!key.ctrl && CharacterOfKeyName(key.name) != 0)
        return &TYPING;
    return nullptr;
}

// The side key a key stands for where nothing scrolls.
KeyCode SideKeyOf(Action action)
{
    switch (action)
    {
    case ACTION_SIDE_UP:
    case ACTION_SCROLL_UP:
    case ACTION_PAGE_UP:
        return KEY_SIDE_UP;
    case ACTION_SIDE_DOWN:
    case ACTION_SCROLL_DOWN:
    case ACTION_PAGE_DOWN:
        return KEY_SIDE_DOWN;
    default:
        return KEY_INVALID;
    }
}

bool Type(const Binding& binding, const KeyStroke& key)
{
    String text(binding.text ? binding.text : "");
    if (!binding.text)
        text.Append(static_cast<mchar>(CharacterOfKeyName(key.name)));
    return Keyboard::Type(text);
}

// Scrolls what the top window shows; where nothing scrolls, presses the side key.
bool Scroll(const Binding& binding, const KeyStroke& key)
{
    bool page = binding.action == ACTION_PAGE_UP || binding.action == ACTION_PAGE_DOWN;
    int notches = page ? PAGE_NOTCHES : LINE_NOTCHES;
    KeyCode side = SideKeyOf(binding.action);
    if (Keyboard::Scroll(side == KEY_SIDE_UP ? -notches : notches))
        return true;
    if (!key.repeat)
        Keyboard::PressSideKey(side);
    return true;
}

bool Run(const Binding& binding, const KeyStroke& key)
{
    switch (binding.action)
    {
    case ACTION_TYPE:
        return Type(binding, key);
    case ACTION_SCROLL_UP:
    case ACTION_SCROLL_DOWN:
    case ACTION_PAGE_UP:
    case ACTION_PAGE_DOWN:
        return Scroll(binding, key);
    case ACTION_SIDE_UP:
    case ACTION_SIDE_DOWN:
        Keyboard::PressSideKey(SideKeyOf(binding.action));
        return true;
    case ACTION_EDIT:
        return Keyboard::RunEditCommand(binding.edit);
    case ACTION_FOCUS_NEXT:
    case ACTION_FOCUS_PREVIOUS:
        return Keyboard::MoveFocus(binding.action == ACTION_FOCUS_NEXT);
    case ACTION_ROTATE:
        Keyboard::TurnPhone();
        return true;
    case ACTION_SCREENSHOT:
        Keyboard::SaveScreenshot();
        return true;
    case ACTION_QUIT:
        if (Osp::App::Application* app = Osp::App::Application::GetInstance())
            app->Terminate();
        return true;
    }
    return false;
}

} // namespace

bool KeyPolicy::Takes(const KeyStroke& key) const
{
    return Find(key) != nullptr;
}

bool KeyPolicy::OnKeyDown(const KeyStroke& key)
{
    const Binding* binding = Find(key);
    if (!binding)
        return false;
    if (key.repeat && !binding->repeats)
        return true;
    return Run(*binding, key);
}

void KeyPolicy::OnKeyUp(const KeyStroke& key)
{
    const Binding* binding = Find(key);
    KeyCode side = binding ? SideKeyOf(binding->action) : KEY_INVALID;
    if (side != KEY_INVALID)
        Keyboard::ReleaseSideKey(side);
}
