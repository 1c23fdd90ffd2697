// User interface base: controls, containers, the event listener interfaces and the dump hook.
#pragma once

#include <osp/Base.h>
#include <osp/Graphics.h>

#include <string>
#include <vector>

namespace Osp
{
namespace Ui
{

using Graphics::Canvas;
using Graphics::Color;
using Graphics::Dimension;
using Graphics::Point;
using Graphics::Rectangle;

typedef int RequestId;

class Control;
class Container;
struct UiAccess;

// ---- events -------------------------------------------------------------------------------------

enum KeyCode
{
    KEY_INVALID = 0,
    KEY_SIDE_UP,
    KEY_SIDE_DOWN,
    KEY_SELECT,
    KEY_CLEAR,
    KEY_CAMERA
};

enum TouchStatus
{
    TOUCH_PRESSED,
    TOUCH_LONG_PRESSED,
    TOUCH_RELEASED,
    TOUCH_MOVED,
    TOUCH_DOUBLE_PRESSED,
    TOUCH_FOCUS_IN,
    TOUCH_FOCUS_OUT
};

// Where the current touch began and where it is now, in the touched control's pixels.
class TouchEventInfo
{
public:
    TouchEventInfo(TouchStatus status, const Point& start, const Point& current)
        : status_(status), start_(start), current_(current)
    {
    }
    TouchStatus GetTouchStatus() const { return status_; }
    Point GetStartPosition() const { return start_; }
    Point GetCurrentPosition() const { return current_; }

private:
    TouchStatus status_;
    Point start_;
    Point current_;
};

enum Orientation
{
    ORIENTATION_NONE,
    ORIENTATION_PORTRAIT,
    ORIENTATION_LANDSCAPE,
    ORIENTATION_PORTRAIT_REVERSE,
    ORIENTATION_LANDSCAPE_REVERSE,
    ORIENTATION_AUTOMATIC,
    ORIENTATION_AUTOMATIC_FOUR_DIRECTION
};

enum OrientationStatus
{
    ORIENTATION_STATUS_NONE,
    ORIENTATION_STATUS_PORTRAIT,
    ORIENTATION_STATUS_LANDSCAPE,
    ORIENTATION_STATUS_PORTRAIT_REVERSE,
    ORIENTATION_STATUS_LANDSCAPE_REVERSE
};

enum ItemStatus
{
    ITEM_CHECKED,
    ITEM_UNCHECKED,
    ITEM_SELECTED,
    ITEM_HIGHLIGHTED
};

// Receives the action a button, softkey or menu item reports.
class IActionEventListener
{
public:
    virtual ~IActionEventListener() = default;
    virtual void OnActionPerformed(const Control& source, int actionId) = 0;
};

// Receives the touches of a control; positions are in that control's pixels.
class ITouchEventListener
{
public:
    virtual ~ITouchEventListener() = default;
    virtual void OnTouchPressed(const Control& source, const Point& currentPosition,
                                const TouchEventInfo& touchInfo) = 0;
    virtual void OnTouchLongPressed(const Control& source, const Point& currentPosition,
                                    const TouchEventInfo& touchInfo) = 0;
    virtual void OnTouchReleased(const Control& source, const Point& currentPosition,
                                 const TouchEventInfo& touchInfo) = 0;
    virtual void OnTouchMoved(const Control& source, const Point& currentPosition,
                              const TouchEventInfo& touchInfo) = 0;
    virtual void OnTouchDoublePressed(const Control& source, const Point& currentPosition,
                                      const TouchEventInfo& touchInfo) = 0;
    virtual void OnTouchFocusIn(const Control& source, const Point& currentPosition,
                                const TouchEventInfo& touchInfo) = 0;
    virtual void OnTouchFocusOut(const Control& source, const Point& currentPosition,
                                 const TouchEventInfo& touchInfo) = 0;
};

// Receives the side keys while the control's window is on top.
class IKeyEventListener
{
public:
    virtual ~IKeyEventListener() = default;
    virtual void OnKeyPressed(const Control& source, KeyCode keyCode) = 0;
    virtual void OnKeyReleased(const Control& source, KeyCode keyCode) = 0;
    virtual void OnKeyLongPressed(const Control& source, KeyCode keyCode) = 0;
};

// Receives the turns of the phone that the form follows.
class IOrientationEventListener
{
public:
    virtual ~IOrientationEventListener() = default;
    virtual void OnOrientationChanged(const Control& source, OrientationStatus orientationStatus) = 0;
};

// Receives the choice of an item of a list or menu.
class IItemEventListener
{
public:
    virtual ~IItemEventListener() = default;
    virtual void OnItemStateChanged(const Control& source, int index, int itemId, ItemStatus status) = 0;
};

// Receives the end of editing in a text field.
class ITextEventListener
{
public:
    virtual ~ITextEventListener() = default;
    virtual void OnTextValueChanged(const Control& source) = 0;
    virtual void OnTextValueChangeCanceled(const Control& source) = 0;
};

// Receives the characters typed on a physical keyboard while no edit field has the focus: a line
// break (U+000A) for Enter, U+0008 for Backspace and U+001B for Escape.
class ICharacterEventListener
{
public:
    virtual ~ICharacterEventListener() = default;
    virtual void OnCharacterTyped(const Control& source, mchar character) = 0;
};

// Receives the colour a colour picker moves to.
class IColorChangeEventListener
{
public:
    virtual ~IColorChangeEventListener() = default;
    virtual void OnColorChanged(const Control& source, const Color& color) = 0;
};

// ---- dump ---------------------------------------------------------------------------------------

// A handle on one object or array of a control's dump entry, through which the control adds what it
// shows. A handle stays valid until its parent receives another member.
class DumpEntry
{
public:
    void Set(const char* key, const Base::String& text);
    void Set(const char* key, const char* text);
    void Set(const char* key, int number);
    void Set(const char* key, long long number);
    void Set(const char* key, double number);
    void Set(const char* key, bool value);
    void SetNull(const char* key);
    DumpEntry SetArray(const char* key);
    DumpEntry SetObject(const char* key);

    void Append(const Base::String& text);
    void Append(const char* text);
    void Append(int number);
    void Append(long long number);
    void Append(double number);
    void Append(bool value);
    DumpEntry AppendArray();
    DumpEntry AppendObject();

    // Sets "screen" to the part of the area (in the control's own pixels) that shows on the screen,
    // [0, 0, 0, 0] when none of it does.
    void SetScreen(const Control& control, const Rectangle& area);

    explicit DumpEntry(void* node) : node_(node) {}

private:
    void* node_;
};

// The desktop's edit keys: copy what is shown, copy it as text, paste, save what is shown, undo
// and redo the last change, open the menu a double tap opens.
enum EditCommand
{
    EDIT_COMMAND_COPY,
    EDIT_COMMAND_COPY_TEXT,
    EDIT_COMMAND_PASTE,
    EDIT_COMMAND_SAVE,
    EDIT_COMMAND_UNDO,
    EDIT_COMMAND_REDO,
    EDIT_COMMAND_MENU
};

class IEditCommandListener
{
public:
    virtual ~IEditCommandListener() = default;
    virtual void OnEditCommand(const Control& source, EditCommand command) = 0;
};

// The desktop's clipboard, holding one text: the host's own where it has one, else one in memory.
class Clipboard
{
public:
    static void SetText(const Base::String& text);
    // Empty when the clipboard holds no text.
    static Base::String GetText();
};

// ---- keyboard -----------------------------------------------------------------------------------

// A key of a desktop keyboard as the hosts name it: its X keysym name ("a", "S", "plus", "Return",
// "KP_Enter", "Page_Down", "F10", "Menu"), the modifiers held, and whether the keyboard repeats it
// (auto-repeat, or a key held since before the window had the keyboard).
struct KeyStroke
{
    std::string name;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool repeat = false;
};

// The keysym name of the key that types a character ("plus" for '+', "a" for 'a', "U2212" for
// U+2212), and the character a name types (0 for keys that type none, such as "Return").
std::string KeyNameOfCharacter(char32_t character);
char32_t CharacterOfKeyName(const std::string& name);
// Whether the name is one of the keys the hosts report: a named key or a typing key.
bool IsKeyName(const std::string& name);

// Turns keyboard keys into actions: the application's key table. Every host hands its keys here.
class IKeyPolicy
{
public:
    virtual ~IKeyPolicy() = default;
    // True when the key did something (or would, for Takes, which changes nothing).
    virtual bool OnKeyDown(const KeyStroke& key) = 0;
    virtual void OnKeyUp(const KeyStroke& key) = 0;
    virtual bool Takes(const KeyStroke& key) const = 0;
};

// The policy the hosts' keys go to (null: keys do nothing).
void SetKeyPolicy(IKeyPolicy* policy);

// What a key policy can make of a key.
namespace Keyboard
{
// Types text as the desktop keyboard does: into the focused edit field, else a focused button
// presses on a line break or blank, else Escape closes the top window, else the current form's
// character listeners get it.
bool Type(const Base::String& text);
void PressSideKey(KeyCode key);
void ReleaseSideKey(KeyCode key);
bool RunEditCommand(EditCommand command);
// Scrolls the list, scroll panel or page shown in the top window by lines (positive: down); false
// when the top window shows none.
bool Scroll(int lines);
// Moves the focus to the next (or previous) button, check button or edit field of the top window.
bool MoveFocus(bool forward);
// Turns the phone between portrait and landscape.
void TurnPhone();
// Asks the host for a picture of the window (a file in the data folder, or a download).
void SaveScreenshot();
} // namespace Keyboard

// ---- controls -----------------------------------------------------------------------------------

// A rectangle of the screen that draws itself, takes touches and keys, and belongs to a container.
class Control : public Base::Object
{
public:
    ~Control() override;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Geometry, relative to the parent's client area.
    Rectangle GetBounds() const { return bounds_; }
    result SetBounds(const Rectangle& rect);
    result SetBounds(int x, int y, int width, int height);
    Point GetPosition() const { return Point(bounds_.x, bounds_.y); }
    result SetPosition(int x, int y);
    result SetPosition(const Point& position) { return SetPosition(position.x, position.y); }
    Dimension GetSize() const { return Dimension(bounds_.width, bounds_.height); }
    result SetSize(int width, int height);
    result SetSize(const Dimension& size) { return SetSize(size.width, size.height); }
    int GetX() const { return bounds_.x; }
    int GetY() const { return bounds_.y; }
    int GetWidth() const { return bounds_.width; }
    int GetHeight() const { return bounds_.height; }

    Base::String GetName() const { return name_; }
    void SetName(const Base::String& name) { name_ = name; }

    bool GetShowState() const { return shown_; }
    virtual result SetShowState(bool state);
    // Shown, with every ancestor shown, in the window that is on the screen.
    bool IsVisible() const;
    bool IsEnabled() const { return enabled_; }
    result SetEnabled(bool enable);
    result SetFocus();
    bool HasFocus() const;
    Container* GetParent() const { return parent_; }

    Color GetBackgroundColor() const { return background_; }
    void SetBackgroundColor(const Color& color);
    Color GetForegroundColor() const { return foreground_; }
    void SetForegroundColor(const Color& color);

    // Paints the control (and what lies above it) into the screen now.
    result Draw();
    // Puts what was painted on the display, after the repaint that changes since asked for.
    result Show();
    // Asks for a repaint of the screen when the current event is handled; requests coalesce.
    void RequestRedraw(bool show = true) const;
    // A canvas on the control's area of the screen (origin at its top-left), clipped to what its
    // ancestors leave of it; the caller deletes it. Null with the last result set on failure.
    Graphics::Canvas* GetCanvasN() const;
    Graphics::Canvas* GetCanvasN(const Rectangle& bounds) const;

    void AddTouchEventListener(const ITouchEventListener& listener);
    void RemoveTouchEventListener(const ITouchEventListener& listener);
    void AddKeyEventListener(const IKeyEventListener& listener);
    void RemoveKeyEventListener(const IKeyEventListener& listener);

    // Queues an event for this control's OnUserEventReceivedN, delivered after the current handler
    // returns; the receiver deletes the list. Dropped (with the list) if the control goes first.
    result SendUserEvent(RequestId requestId, const Base::Collection::IList* pArgs) const;
    virtual void OnUserEventReceivedN(RequestId requestId, Base::Collection::IList* pArgs);

    // Hooks: after the control joins a container, before it leaves, and to paint itself.
    virtual result OnInitializing();
    virtual result OnTerminating();
    virtual result OnDraw();
    // Whether OnDraw paints every pixel of the control's area opaquely: the screen then neither
    // clears nor fills anything below it.
    virtual bool IsOpaque() const { return false; }
    // Adds what the control shows to its dump entry (beyond type, name, bounds, text, enabled).
    virtual void OnDump(DumpEntry& entry) const;

    // The text the control shows, for the dump; empty for controls without one.
    virtual Base::String GetTextForDump() const;

protected:
    Control();
    // Gives the control its bounds; every Construct of a control starts here.
    result ConstructControl(const Rectangle& bounds);
    bool IsConstructed() const { return constructed_; }
    // Paints the control's own look (below OnDraw and the children) into its canvas.
    virtual void DrawLook(Canvas& canvas);
    // The control's own touch handling, after its listeners heard of the touch.
    virtual void OnTouchEvent(const TouchEventInfo& info);
    // The control's area changed size or place.
    virtual void OnBoundsChanged();
    // The mouse wheel turned over the control by steps notches (positive: towards the user, down
    // the page); position in the control's pixels. False leaves the wheel to the parent.
    virtual bool OnWheel(const Point& position, int steps);

private:
    friend class Container;
    friend struct UiAccess;

    Rectangle bounds_;
    Base::String name_;
    Color background_ = Color(0, 0, 0, 0);
    Color foreground_ = Color(0, 0, 0, 255);
    Container* parent_ = nullptr;
    bool shown_ = true;
    bool enabled_ = true;
    bool constructed_ = false;
    bool initialized_ = false;
    unsigned long long serial_;
    std::vector<ITouchEventListener*> touchListeners_;
    std::vector<IKeyEventListener*> keyListeners_;
};

// A control that holds child controls, owns them and deletes them with itself.
class Container : public Control
{
public:
    ~Container() override;

    // Takes ownership of the control and runs its OnInitializing.
    result AddControl(const Control& control);
    // Runs the control's OnTerminating and deletes it once the current event is handled.
    result RemoveControl(const Control& control);
    result RemoveControl(int index);
    virtual void RemoveAllControls();

    // The child with that name (with recursive, the first in the subtree), or null.
    Control* GetControl(const Base::String& name, bool recursive = false) const;
    Control* GetControl(int index) const;
    int GetControlCount() const { return static_cast<int>(children_.size()); }
    result GetControlIndex(const Control& control, int& index) const;
    bool IsAncestorOf(const Control& control) const;

    // Where the children are placed, in the container's own pixels.
    virtual Rectangle GetClientAreaBounds() const;

protected:
    Container() = default;
    // A child joined the container, or left it (before it is deleted). Only the child's area
    // repaints; a container whose look follows its children repaints itself here.
    virtual void OnChildAdded(Control& child);
    virtual void OnChildRemoved(Control& child);

private:
    friend class Control;
    friend struct UiAccess;
    std::vector<Control*> children_;
};

// A finger on the screen at a point (screen pixels) until it is lifted, exactly as the touch panel
// gives it: keyboard shortcuts press on-screen keys this way, pressed look and events included.
void PressScreenAt(const Point& point);
void ReleaseScreenAt(const Point& point);
// Where a shown control lies on the screen, in screen pixels.
Rectangle GetScreenBoundsOf(const Control& control);
// How often the screen has painted a control or cleared an area for one: while it stays the same,
// nothing was painted over what a control drew onto the screen itself.
unsigned long long GetScreenPaintCount();

} // namespace Ui
} // namespace Osp
