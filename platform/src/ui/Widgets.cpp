/*
 * Draws panels, labels and push buttons and turns touches on a button into action events. The
 * setters store a value and ask for a redraw; the look is worked out from the stored fields in
 * DrawLook, so no layout is kept that could go stale. Bitmaps are copied when set, and a failed
 * copy is reported as E_OUT_OF_MEMORY. A button's touch handling changes pressed_, which together
 * with the enabled state gives the status that picks its colours and pictures.
 */
#include "KeyInput.h"
#include "ListenerList.h"
#include "Screen.h"
#include "TextBox.h"

#include <algorithm>

namespace Osp
{
namespace Ui
{
namespace Controls
{

namespace
{

int LabelFontStyle(LabelTextStyle style)
{
    switch (style)
    {
    case LABEL_TEXT_STYLE_BOLD:
        return Graphics::FONT_STYLE_BOLD;
    case LABEL_TEXT_STYLE_ITALIC:
        return Graphics::FONT_STYLE_ITALIC;
    default:
        return Graphics::FONT_STYLE_PLAIN;
    }
}

bool ValidFontSize(int size)
{
    return size >= Graphics::FONT_SIZE_MIN && size <= Graphics::FONT_SIZE_MAX;
}

// The widgets keep their own copy, so the caller's bitmap need not outlive the call. Null means
// the copy could not be constructed, and the setters turn that into an error code.
std::unique_ptr<Bitmap> CopyOf(const Bitmap& bitmap)
{
    auto copy = std::make_unique<Bitmap>();
    if (IsFailed(copy->Construct(bitmap, Rectangle(0, 0, bitmap.GetWidth(), bitmap.GetHeight()))))
        return nullptr;
    return copy;
}

} // namespace

// ---- Panel --------------------------------------------------------------------------------------

result Panel::Construct(const Rectangle& rect, GroupStyle groupStyle)
{
    groupStyle_ = groupStyle;
    return ConstructControl(rect);
}

void Panel::DrawLook(Canvas& canvas)
{
    // A panel without a group style paints nothing itself, so whatever lies behind it stays
    // visible.
    if (groupStyle_ == GROUP_STYLE_NONE)
        return;
    canvas.FillRoundRectangle(Color(236, 236, 240), Rectangle(0, 0, GetWidth(), GetHeight()),
                              Dimension(16, 16));
}

// ---- Label --------------------------------------------------------------------------------------

result Label::Construct(const Rectangle& rect, const Base::String& text)
{
    text_ = text;
    return ConstructControl(rect);
}

void Label::SetText(const Base::String& text)
{
    text_ = text;
    RequestRedraw();
}

result Label::SetTextConfig(int size, LabelTextStyle style)
{
    // The size is checked before anything is stored, so a refused call leaves both the old size
    // and the old style in place.
    if (!ValidFontSize(size))
        return E_INVALID_ARG;
    textSize_ = size;
    textStyle_ = style;
    RequestRedraw();
    return E_SUCCESS;
}

void Label::SetTextHorizontalAlignment(HorizontalAlignment alignment)
{
    horizontal_ = alignment;
    RequestRedraw();
}

void Label::SetTextVerticalAlignment(VerticalAlignment alignment)
{
    vertical_ = alignment;
    RequestRedraw();
}

void Label::SetTextColor(const Color& color)
{
    textColor_ = color;
    RequestRedraw();
}

result Label::SetBackgroundBitmap(const Bitmap& bitmap)
{
    // The old background is replaced before the outcome is known: after a failed copy the label
    // has none.
    background_ = CopyOf(bitmap);
    RequestRedraw();
    return background_ ? E_SUCCESS : E_OUT_OF_MEMORY;
}

void Label::DrawLook(Canvas& canvas)
{
    Rectangle all(0, 0, GetWidth(), GetHeight());
    if (background_)
        canvas.DrawBitmap(all, *background_);
    // The text is wrapped anew on each draw, so a changed size, font or text needs nothing but a
    // redraw. Four pixels stay free on each side: a label 200 wide wraps at 192.
    TextBox text(text_, LabelFontStyle(textStyle_), textSize_);
    text.Wrap(GetWidth() - 8);
    text.Draw(canvas, Rectangle(4, 0, GetWidth() - 8, GetHeight()), horizontal_, vertical_, textColor_);
}

// ---- Button -------------------------------------------------------------------------------------

Button::Button()
{
    // The array is indexed by ButtonStatus, so a new status needs a colour here and room in the
    // range checks of SetColor and GetColor.
    colors_[BUTTON_STATUS_NORMAL] = Color(58, 64, 76);
    colors_[BUTTON_STATUS_DISABLED] = Color(96, 96, 96);
    colors_[BUTTON_STATUS_PRESSED] = Color(32, 122, 204);
    colors_[BUTTON_STATUS_HIGHLIGHTED] = Color(70, 84, 110);
}

Button::~Button() = default;

result Button::Construct(const Rectangle& rect, const Base::String& text)
{
    text_ = text;
    return ConstructControl(rect);
}

void Button::SetText(const Base::String& text)
{
    text_ = text;
    RequestRedraw();
}

void Button::AddActionEventListener(const IActionEventListener& listener)
{
    AddListener(actionListeners_, listener);
}

void Button::RemoveActionEventListener(const IActionEventListener& listener)
{
    RemoveListener(actionListeners_, listener);
}

result Button::SetNormalBackgroundBitmap(const Bitmap& bitmap)
{
    normalBackground_ = CopyOf(bitmap);
    RequestRedraw();
    return normalBackground_ ? E_SUCCESS : E_OUT_OF_MEMORY;
}

result Button::SetPressedBackgroundBitmap(const Bitmap& bitmap)
{
    pressedBackground_ = CopyOf(bitmap);
    RequestRedraw();
    return pressedBackground_ ? E_SUCCESS : E_OUT_OF_MEMORY;
}

result Button::SetNormalBitmap(const Point& position, const Bitmap& bitmap)
{
    normalPicture_ = Picture{position, CopyOf(bitmap)};
    RequestRedraw();
    return normalPicture_.bitmap ? E_SUCCESS : E_OUT_OF_MEMORY;
}

result Button::SetPressedBitmap(const Point& position, const Bitmap& bitmap)
{
    pressedPicture_ = Picture{position, CopyOf(bitmap)};
    RequestRedraw();
    return pressedPicture_.bitmap ? E_SUCCESS : E_OUT_OF_MEMORY;
}

result Button::SetDisabledBitmap(const Point& position, const Bitmap& bitmap)
{
    disabledPicture_ = Picture{position, CopyOf(bitmap)};
    RequestRedraw();
    return disabledPicture_.bitmap ? E_SUCCESS : E_OUT_OF_MEMORY;
}

void Button::SetColor(ButtonStatus status, const Color& color)
{
    // The status is used as an array index below, so values outside the enumeration must stop
    // here. The test relies on NORMAL being the lowest and HIGHLIGHTED the highest status.
    if (status < BUTTON_STATUS_NORMAL || status > BUTTON_STATUS_HIGHLIGHTED)
        return;
    colors_[status] = color;
    RequestRedraw();
}

Color Button::GetColor(ButtonStatus status) const
{
    if (status < BUTTON_STATUS_NORMAL || status > BUTTON_STATUS_HIGHLIGHTED)
        return Color();
    return colors_[status];
}

void Button::SetTextColor(const Color& color)
{
    textColor_ = color;
    RequestRedraw();
}

void Button::SetPressedTextColor(const Color& color)
{
    pressedTextColor_ = color;
    RequestRedraw();
}

void Button::SetDisabledTextColor(const Color& color)
{
    disabledTextColor_ = color;
    RequestRedraw();
}

result Button::SetTextSize(int size)
{
    if (!ValidFontSize(size))
        return E_INVALID_ARG;
    textSize_ = size;
    RequestRedraw();
    return E_SUCCESS;
}

void Button::SetTextHorizontalAlignment(HorizontalAlignment alignment)
{
    horizontal_ = alignment;
    RequestRedraw();
}

void Button::SetTextVerticalAlignment(VerticalAlignment alignment)
{
    vertical_ = alignment;
    RequestRedraw();
}

ButtonStatus Button::GetButtonStatus() const
{
    // Disabled wins over pressed, so a button disabled under the finger is drawn as disabled.
    // HIGHLIGHTED is not reported here.
    if (!IsEnabled())
        return BUTTON_STATUS_DISABLED;
    return pressed_ ? BUTTON_STATUS_PRESSED : BUTTON_STATUS_NORMAL;
}

void Button::DrawLook(Canvas& canvas)
{
    ButtonStatus status = GetButtonStatus();
    Rectangle all(0, 0, GetWidth(), GetHeight());
    // A pressed button without a pressed background falls back to the normal one. The status
    // colour is used only when neither choice gives a bitmap.
    const Bitmap* background = status == BUTTON_STATUS_PRESSED && pressedBackground_
                                   ? pressedBackground_.get()
                                   : normalBackground_.get();
    if (background)
        canvas.DrawBitmap(all, *background);
    else
        canvas.FillRoundRectangle(colors_[status], all, Dimension(12, 12));
    // The picture follows the same idea as the background: the one for the status if it was set,
    // else the normal one, which may be missing too.
    const Picture* picture = &normalPicture_;
    if (status == BUTTON_STATUS_PRESSED && pressedPicture_.bitmap)
        picture = &pressedPicture_;
    else if (status == BUTTON_STATUS_DISABLED && disabledPicture_.bitmap)
        picture = &disabledPicture_;
    if (picture->bitmap)
        canvas.DrawBitmap(picture->position, *picture->bitmap);
    Color text = status == BUTTON_STATUS_PRESSED    ? pressedTextColor_
                 : status == BUTTON_STATUS_DISABLED ? disabledTextColor_
                                                    : textColor_;
    // A button of pictures only lays out no text.
    if (!text_.IsEmpty())
    {
        TextBox box(text_, Graphics::FONT_STYLE_PLAIN, textSize_);
        box.Wrap(GetWidth() - 8);
        box.Draw(canvas, Rectangle(4, 0, GetWidth() - 8, GetHeight()), horizontal_, vertical_, text);
    }
    // Drawn last so that the background, picture and text do not cover it.
    DrawKeyboardFocus(*this, canvas);
}

void Button::SetPressed(bool pressed)
{
    // Repeated touch events with the same state cost no redraw.
    if (pressed_ == pressed)
        return;
    pressed_ = pressed;
    RequestRedraw();
}

void Button::OnTouchEvent(const TouchEventInfo& info)
{
    switch (info.GetTouchStatus())
    {
    case TOUCH_PRESSED:
    case TOUCH_FOCUS_IN:
        SetPressed(true);
        break;
    case TOUCH_FOCUS_OUT:
        SetPressed(false);
        break;
    case TOUCH_RELEASED:
    {
        // A release counts as a click when the button is still pressed and the finger is inside
        // its bounds. Sliding off clears pressed_ through TOUCH_FOCUS_OUT, and sliding back sets
        // it again.
        Point at = info.GetCurrentPosition();
        bool inside = Rectangle(0, 0, GetWidth(), GetHeight()).Contains(at);
        bool fire = pressed_ && inside;
        // The state is reset before the action fires, because a listener may destroy the button
        // and nothing here may touch it afterwards.
        SetPressed(false);
        if (fire)
            FireAction();
        break;
    }
    default:
        break;
    }
}

void Button::FireAction()
{
    // A listener may delete this button or change its listener list. The serial, the list and the
    // action id are therefore copied first, and the loop works on the copies, so listeners added
    // or removed meanwhile count from the next action on.
    unsigned long long serial = UiAccess::Serial(*this);
    std::vector<IActionEventListener*> listeners = actionListeners_;
    int actionId = actionId_;
    for (IActionEventListener* listener : listeners)
    {
        // Looking the serial up before each call tells whether the button still exists; once it is
        // gone, *this must not be passed on.
        if (!ControlRegistry::Find(serial))
            return;
        listener->OnActionPerformed(*this, actionId);
    }
}

void Button::OnDump(DumpEntry& entry) const
{
    entry.Set("action", actionId_);
    entry.Set("pressed", pressed_);
}

} // namespace Controls
} // namespace Ui
} // namespace Osp
