// The controls: the application frame, forms from resources, panels, labels, buttons, popups and
// modal message boxes.
#pragma once

#include <osp/Base.h>
#include <osp/Graphics.h>
#include <osp/Ui.h>

#include <memory>
#include <vector>

namespace Osp
{
namespace Ui
{
namespace Controls
{

using Graphics::Bitmap;
using Graphics::Font;

class Form;

enum GroupStyle
{
    GROUP_STYLE_NONE,
    GROUP_STYLE_SINGLE,
    GROUP_STYLE_TOP,
    GROUP_STYLE_MIDDLE,
    GROUP_STYLE_BOTTOM
};

enum BackgroundStyle
{
    BACKGROUND_STYLE_DEFAULT,
    BACKGROUND_STYLE_NONE
};

enum HorizontalAlignment
{
    ALIGNMENT_LEFT,
    ALIGNMENT_CENTER,
    ALIGNMENT_RIGHT
};

enum VerticalAlignment
{
    ALIGNMENT_TOP,
    ALIGNMENT_MIDDLE,
    ALIGNMENT_BOTTOM
};

enum LabelTextStyle
{
    LABEL_TEXT_STYLE_NORMAL,
    LABEL_TEXT_STYLE_BOLD,
    LABEL_TEXT_STYLE_ITALIC
};

enum ButtonStatus
{
    BUTTON_STATUS_NORMAL,
    BUTTON_STATUS_DISABLED,
    BUTTON_STATUS_PRESSED,
    BUTTON_STATUS_HIGHLIGHTED
};

// Form styles; they combine.
enum FormStyle
{
    FORM_STYLE_NORMAL = 0x00,
    FORM_STYLE_TITLE = 0x01,
    FORM_STYLE_INDICATOR = 0x02,
    FORM_STYLE_SOFTKEY_0 = 0x10,
    FORM_STYLE_SOFTKEY_1 = 0x20,
    FORM_STYLE_OPTIONKEY = 0x40
};

enum Softkey
{
    SOFTKEY_0,
    SOFTKEY_1,
    SOFTKEY_COUNT
};

enum MessageBoxStyle
{
    MSGBOX_STYLE_NONE,
    MSGBOX_STYLE_OK,
    MSGBOX_STYLE_CANCEL,
    MSGBOX_STYLE_OKCANCEL,
    MSGBOX_STYLE_YESNO,
    MSGBOX_STYLE_YESNOCANCEL
};

// How a modal message box ended; MSGBOX_RESULT_CLOSE when its time ran out.
enum MessageBoxModalResult
{
    MSGBOX_RESULT_CLOSE = 0,
    MSGBOX_RESULT_OK,
    MSGBOX_RESULT_CANCEL,
    MSGBOX_RESULT_YES,
    MSGBOX_RESULT_NO
};

// Pixel sizes of the standard parts of forms and popups.
constexpr int FORM_TITLE_HEIGHT = 60;
constexpr int FORM_SOFTKEY_HEIGHT = 70;
constexpr int POPUP_TITLE_HEIGHT = 56;
constexpr int POPUP_BORDER = 4;

// A container without a look of its own beyond its background and group style.
class Panel : public Container
{
public:
    Panel() = default;
    result Construct(const Rectangle& rect, GroupStyle groupStyle = GROUP_STYLE_NONE);
    GroupStyle GetGroupStyle() const { return groupStyle_; }

protected:
    void DrawLook(Canvas& canvas) override;

private:
    GroupStyle groupStyle_ = GROUP_STYLE_NONE;
};

// A line or a few lines of text, with an optional background picture.
class Label : public Control
{
public:
    Label() = default;
    result Construct(const Rectangle& rect, const Base::String& text);

    void SetText(const Base::String& text);
    Base::String GetText() const { return text_; }
    // size in pixels (FONT_SIZE_MIN .. FONT_SIZE_MAX).
    result SetTextConfig(int size, LabelTextStyle style);
    int GetTextSize() const { return textSize_; }
    LabelTextStyle GetTextStyle() const { return textStyle_; }
    void SetTextHorizontalAlignment(HorizontalAlignment alignment);
    void SetTextVerticalAlignment(VerticalAlignment alignment);
    HorizontalAlignment GetTextHorizontalAlignment() const { return horizontal_; }
    VerticalAlignment GetTextVerticalAlignment() const { return vertical_; }
    void SetTextColor(const Color& color);
    Color GetTextColor() const { return textColor_; }
    // Keeps a copy of the bitmap, drawn stretched over the whole label.
    result SetBackgroundBitmap(const Bitmap& bitmap);

    Base::String GetTextForDump() const override { return text_; }

protected:
    void DrawLook(Canvas& canvas) override;

private:
    Base::String text_;
    int textSize_ = 28;
    LabelTextStyle textStyle_ = LABEL_TEXT_STYLE_NORMAL;
    HorizontalAlignment horizontal_ = ALIGNMENT_LEFT;
    VerticalAlignment vertical_ = ALIGNMENT_MIDDLE;
    Color textColor_ = Color(255, 255, 255);
    std::unique_ptr<Bitmap> background_;
};

// A push button: shows its pressed look while pressed and reports its action id to its listeners
// when released inside itself.
class Button : public Control
{
public:
    Button();
    ~Button() override;
    result Construct(const Rectangle& rect, const Base::String& text = Base::String());

    void SetText(const Base::String& text);
    Base::String GetText() const { return text_; }
    void SetActionId(int actionId) { actionId_ = actionId; }
    int GetActionId() const { return actionId_; }
    void AddActionEventListener(const IActionEventListener& listener);
    void RemoveActionEventListener(const IActionEventListener& listener);

    // The button keeps copies of the bitmaps. Backgrounds are stretched over the button; the
    // bitmaps at a point are drawn there, over the background.
    result SetNormalBackgroundBitmap(const Bitmap& bitmap);
    result SetPressedBackgroundBitmap(const Bitmap& bitmap);
    result SetNormalBitmap(const Point& position, const Bitmap& bitmap);
    result SetPressedBitmap(const Point& position, const Bitmap& bitmap);
    result SetDisabledBitmap(const Point& position, const Bitmap& bitmap);

    void SetColor(ButtonStatus status, const Color& color);
    Color GetColor(ButtonStatus status) const;
    void SetTextColor(const Color& color);
    Color GetTextColor() const { return textColor_; }
    void SetPressedTextColor(const Color& color);
    void SetDisabledTextColor(const Color& color);
    // size in pixels (FONT_SIZE_MIN .. FONT_SIZE_MAX).
    result SetTextSize(int size);
    int GetTextSize() const { return textSize_; }
    void SetTextHorizontalAlignment(HorizontalAlignment alignment);
    void SetTextVerticalAlignment(VerticalAlignment alignment);

    ButtonStatus GetButtonStatus() const;
    // Shows the pressed look without a touch (a keyboard key acting through the button).
    void ShowPressedLook(bool pressed) { SetPressed(pressed); }

    Base::String GetTextForDump() const override { return text_; }
    void OnDump(DumpEntry& entry) const override;

protected:
    void DrawLook(Canvas& canvas) override;
    void OnTouchEvent(const TouchEventInfo& info) override;

private:
    // A bitmap drawn at a point of the button.
    struct Picture
    {
        Point position;
        std::unique_ptr<Bitmap> bitmap;
    };
    void SetPressed(bool pressed);
    void FireAction();

    Base::String text_;
    int actionId_ = -1;
    bool pressed_ = false;
    std::vector<IActionEventListener*> actionListeners_;
    std::unique_ptr<Bitmap> normalBackground_;
    std::unique_ptr<Bitmap> pressedBackground_;
    Picture normalPicture_;
    Picture pressedPicture_;
    Picture disabledPicture_;
    Color colors_[4];
    Color textColor_ = Color(255, 255, 255);
    Color pressedTextColor_ = Color(255, 255, 255);
    Color disabledTextColor_ = Color(150, 150, 150);
    int textSize_ = 30;
    HorizontalAlignment horizontal_ = ALIGNMENT_CENTER;
    VerticalAlignment vertical_ = ALIGNMENT_MIDDLE;
};

// A full-screen page of the application: built in code or from a form resource, with an optional
// title bar and two softkeys.
class Form : public Container
{
public:
    Form() = default;
    ~Form() override;

    result Construct(int formStyle);
    // Reads <res>/480x800/forms/<resourceId>.json: "style", "controls" (each with "type" Button,
    // Label or Panel, "name", "bounds" and, but for panels, "text"), optional "title", "orientation"
    // and "softkeys". An id that is not a plain name (E_INVALID_ARG), a missing file
    // (E_FILE_NOT_FOUND), malformed JSON or a missing or ill-typed field (E_INVALID_FORMAT) and an
    // unknown control type (E_UNSUPPORTED_FORMAT) fail, logged with the file and the problem, and
    // leave the form unbuilt.
    result Construct(const Base::String& resourceId);

    int GetFormStyle() const { return style_; }
    void SetFormStyle(int formStyle);
    void SetTitleText(const Base::String& title);
    Base::String GetTitleText() const { return title_; }
    void SetSoftkeyText(Softkey softkey, const Base::String& text);
    Base::String GetSoftkeyText(Softkey softkey) const;
    void SetSoftkeyActionId(Softkey softkey, int actionId);
    int GetSoftkeyActionId(Softkey softkey) const;
    void AddSoftkeyActionListener(Softkey softkey, const IActionEventListener& listener);
    void RemoveSoftkeyActionListener(Softkey softkey, const IActionEventListener& listener);
    bool HasSoftkey(Softkey softkey) const;

    // Which way the form is shown: fixed, or following the phone.
    void SetOrientation(Orientation orientation);
    Orientation GetOrientation() const { return orientation_; }
    OrientationStatus GetOrientationStatus() const;
    void AddOrientationEventListener(const IOrientationEventListener& listener);
    void RemoveOrientationEventListener(const IOrientationEventListener& listener);
    void AddCharacterEventListener(const ICharacterEventListener& listener);
    void RemoveCharacterEventListener(const ICharacterEventListener& listener);
    // Gives typed characters to the character listeners, one by one; false when there are none.
    bool TypeCharacters(const Base::String& text);
    void AddEditCommandListener(const IEditCommandListener& listener);
    void RemoveEditCommandListener(const IEditCommandListener& listener);
    // Gives an edit key to the edit command listeners; false when there are none.
    bool RunEditCommand(EditCommand command);

    Rectangle GetClientAreaBounds() const override;
    Base::String GetTextForDump() const override { return title_; }
    // The current form's entry is the top level of the dump; this adds its title and softkeys, so
    // a form that adds more calls it too.
    void OnDump(DumpEntry& entry) const override;

protected:
    void DrawLook(Canvas& canvas) override;
    void OnTouchEvent(const TouchEventInfo& info) override;

private:
    friend struct Ui::UiAccess;
    // What one softkey shows and whom it tells.
    struct SoftkeyState
    {
        Base::String text;
        int actionId = -1;
        std::vector<IActionEventListener*> listeners;
    };
    Rectangle SoftkeyBounds(Softkey softkey) const;
    void FireSoftkey(Softkey softkey);

    int style_ = FORM_STYLE_NORMAL;
    Base::String title_;
    SoftkeyState softkeys_[SOFTKEY_COUNT];
    int pressedSoftkey_ = -1;
    Orientation orientation_ = ORIENTATION_PORTRAIT;
    OrientationStatus shownStatus_ = ORIENTATION_STATUS_PORTRAIT;
    std::vector<IOrientationEventListener*> orientationListeners_;
    std::vector<ICharacterEventListener*> characterListeners_;
    std::vector<IEditCommandListener*> editCommandListeners_;
};

// The application's window: holds the forms and shows the current one.
class Frame : public Container
{
public:
    Frame() = default;
    ~Frame() override;
    // Covers the whole screen.
    result Construct();

    // The first form added becomes the current one.
    result SetCurrentForm(const Form& form);
    Form* GetCurrentForm() const;

protected:
    void OnChildAdded(Control& child) override;
    void OnChildRemoved(Control& child) override;

private:
    friend struct Ui::UiAccess;
    // The forms made current, most recent last; removing the current form returns to the one before.
    std::vector<unsigned long long> history_;
};

// A window shown above the current form while its show state is true: modal for touches and keys.
// Centred on the screen; the owner deletes it.
class Popup : public Container
{
public:
    Popup() = default;
    ~Popup() override;
    result Construct(bool hasTitle, const Dimension& dim);
    // Reads <res>/480x800/forms/<resourceId>.json (as Form::Construct; a "size" field gives the size).
    result Construct(const Base::String& resourceId);

    result SetTitleText(const Base::String& title);
    Base::String GetTitleText() const { return title_; }
    bool HasTitle() const { return hasTitle_; }
    // The desktop keyboard's characters while the popup is on top (as a form's).
    void AddCharacterEventListener(const ICharacterEventListener& listener);
    void RemoveCharacterEventListener(const ICharacterEventListener& listener);
    // Gives each character to the character listeners; false when there are none.
    bool TypeCharacters(const Base::String& text);
    result SetShowState(bool state) override;
    Rectangle GetClientAreaBounds() const override;
    Base::String GetTextForDump() const override { return title_; }

protected:
    void DrawLook(Canvas& canvas) override;
    void OnBoundsChanged() override;

private:
    bool hasTitle_ = false;
    Base::String title_;
    std::vector<ICharacterEventListener*> characterListeners_;
};

// A modal box with a title, a text, up to three answer buttons and an optional time-out.
class MessageBox : public Container, private IActionEventListener
{
public:
    MessageBox() = default;
    ~MessageBox() override;
    // timeout in milliseconds; 0 waits until answered.
    result Construct(const Base::String& title, const Base::String& text, MessageBoxStyle style,
                     unsigned long timeout = 0);
    // Shows the box and runs a nested event loop until it is answered or its time runs out (or the
    // application ends); modalResult is the MessageBoxModalResult.
    result ShowAndWait(int& modalResult);

    Base::String GetTitleText() const { return title_; }
    Base::String GetText() const { return text_; }
    MessageBoxStyle GetStyle() const { return style_; }
    // Answers the waiting box as its button for the result would; false when it has no such button.
    bool Answer(MessageBoxModalResult answer);
    // Closes the waiting box as Escape does: as its Cancel, else No, else OK button, and a box
    // without buttons as its time-out would. False when it is not waiting.
    bool Dismiss();

    Base::String GetTextForDump() const override { return text_; }
    void OnDump(DumpEntry& entry) const override;

protected:
    void DrawLook(Canvas& canvas) override;

private:
    void OnActionPerformed(const Control& source, int actionId) override;
    void AddAnswerButton(const char* text, MessageBoxModalResult answer, int index, int count);
    int TextHeight() const;

    Base::String title_;
    Base::String text_;
    MessageBoxStyle style_ = MSGBOX_STYLE_NONE;
    unsigned long timeout_ = 0;
    bool waiting_ = false;
    bool answered_ = false;
    int result_ = MSGBOX_RESULT_CLOSE;
};

} // namespace Controls
} // namespace Ui
} // namespace Osp
#include <osp/UiControlsInput.h>
#include <osp/UiControlsMenus.h>
