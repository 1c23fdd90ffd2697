/*
 * Keeps the selected state of a button drawn as a check mark, a switch or a radio dot, and turns
 * taps into action events. OnTouchEvent follows the finger and flips the state only on a release
 * inside the button, then FireAction tells the listeners. SetSelected changes the state from code
 * without firing an action. DrawLook paints everything from the stored fields, so the setters that
 * alter the look ask for a redraw.
 */
#include "KeyInput.h"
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

constexpr int TITLE_SIZE = 22;
constexpr int TEXT_SIZE = 30;
// Used three times across the width: left of the text, between text and mark, and right of the
// mark.
constexpr int MARGIN = 16;
constexpr int MARK_SIZE = 40;
constexpr int SWITCH_WIDTH = 90;
constexpr int SWITCH_HEIGHT = 44;

const Color ACCENT(32, 122, 204);
const Color MARK_FRAME(90, 90, 90);

} // namespace

CheckButton::~CheckButton() = default;

result CheckButton::Construct(const Rectangle& rect, CheckButtonStyle style, BackgroundStyle backgroundStyle,
                              bool showTitle, const Base::String& text, GroupStyle groupStyle)
{
    // Checked before any field is written. OnDump later uses the style as an array index, so a
    // value outside this range must not get in.
    if (style < CHECK_BUTTON_STYLE_MARK || style > CHECK_BUTTON_STYLE_RADIO)
        return E_INVALID_ARG;
    style_ = style;
    backgroundStyle_ = backgroundStyle;
    showTitle_ = showTitle;
    text_ = text;
    groupStyle_ = groupStyle;
    return ConstructControl(rect);
}

void CheckButton::SetSelected(bool select)
{
    if (selected_ == select)
        return;
    selected_ = select;
    RequestRedraw();
}

void CheckButton::SetText(const Base::String& text)
{
    text_ = text;
    RequestRedraw();
}

void CheckButton::SetTitleText(const Base::String& title)
{
    title_ = title;
    RequestRedraw();
}

// The first id is sent when a tap selects the button, the second when a tap clears it.
void CheckButton::SetActionId(int checkedActionId, int uncheckedActionId)
{
    checkedActionId_ = checkedActionId;
    uncheckedActionId_ = uncheckedActionId;
}

void CheckButton::AddActionEventListener(const IActionEventListener& listener)
{
    auto* pointer = const_cast<IActionEventListener*>(&listener);
    // A listener added twice is kept once, so it hears each action once. The pointer is not owned,
    // and a listener must be removed before it is destroyed.
    if (std::find(actionListeners_.begin(), actionListeners_.end(), pointer) == actionListeners_.end())
        actionListeners_.push_back(pointer);
}

void CheckButton::RemoveActionEventListener(const IActionEventListener& listener)
{
    // FireAction walks a copy, so a listener removed during an action still hears that action if
    // its turn has not come.
    actionListeners_.erase(std::remove(actionListeners_.begin(), actionListeners_.end(), &listener),
                           actionListeners_.end());
}

void CheckButton::OnTouchEvent(const TouchEventInfo& info)
{
    switch (info.GetTouchStatus())
    {
    case TOUCH_PRESSED:
    // A finger sliding back onto the button presses it again, so leaving and returning before the
    // release still counts as a tap.
    case TOUCH_FOCUS_IN:
        pressed_ = true;
        RequestRedraw();
        break;
    case TOUCH_FOCUS_OUT:
        pressed_ = false;
        RequestRedraw();
        break;
    case TOUCH_RELEASED:
    {
        // The touch position is measured from the button's own corner, so the test rectangle
        // starts at 0, 0.
        bool inside = Rectangle(0, 0, GetWidth(), GetHeight()).Contains(info.GetCurrentPosition());
        bool tapped = pressed_ && inside;
        pressed_ = false;
        RequestRedraw();
        // A selected radio button ignores further taps: it neither clears itself nor fires again.
        // Deselecting it is left to code, through SetSelected.
        if (!tapped || (style_ == CHECK_BUTTON_STYLE_RADIO && selected_))
            return;
        // The state flips before the listeners run, so they read the new value. Nothing of the
        // button is touched after FireAction, because a listener may have deleted it.
        selected_ = !selected_;
        FireAction(selected_ ? checkedActionId_ : uncheckedActionId_);
        break;
    }
    default:
        break;
    }
}

void CheckButton::FireAction(int actionId)
{
    // The serial number is taken while the button is surely alive. It is looked up before each
    // call, so the loop stops once a listener has destroyed the button.
    unsigned long long serial = UiAccess::Serial(*this);
    // A copy, since listeners may add or remove listeners while being called.
    std::vector<IActionEventListener*> listeners = actionListeners_;
    for (IActionEventListener* listener : listeners)
    {
        if (!ControlRegistry::Find(serial))
            return;
        listener->OnActionPerformed(*this, actionId);
    }
}

void CheckButton::DrawLook(Canvas& canvas)
{
    Rectangle all(0, 0, GetWidth(), GetHeight());
    if (backgroundStyle_ == BACKGROUND_STYLE_DEFAULT)
    {
        Color fill = pressed_ ? Color(200, 220, 240) : Color(236, 236, 240);
        if (groupStyle_ == GROUP_STYLE_NONE)
            canvas.FillRectangle(fill, all);
        else
            canvas.FillRoundRectangle(fill, all, Dimension(16, 16));
    }
    int markWidth = style_ == CHECK_BUTTON_STYLE_ONOFF ? SWITCH_WIDTH : MARK_SIZE;
    // A switch in a 480 wide button leaves 480 - 48 - 90 = 342 for the text, which runs from 16 to
    // 358; the switch starts at 374. The floor of 1 keeps the width positive in a very narrow
    // button.
    int textWidth = std::max(1, GetWidth() - 3 * MARGIN - markWidth);
    Rectangle textBox(MARGIN, 0, textWidth, GetHeight());
    Color textColor = IsEnabled() ? Color(20, 20, 20) : Color(150, 150, 150);
    // An empty title takes no room, and the text is then centred over the full height.
    if (showTitle_ && !title_.IsEmpty())
    {
        TextBox title(title_, Graphics::FONT_STYLE_PLAIN, TITLE_SIZE);
        int titleHeight = title.GetHeight() + 4;
        title.Draw(canvas, Rectangle(MARGIN, 4, textWidth, titleHeight), ALIGNMENT_LEFT, ALIGNMENT_TOP,
                   Color(90, 90, 90));
        // The text is centred in what remains below the title.
        textBox = Rectangle(MARGIN, titleHeight, textWidth, GetHeight() - titleHeight);
    }
    TextBox text(text_, Graphics::FONT_STYLE_PLAIN, TEXT_SIZE);
    text.Wrap(textWidth);
    text.Draw(canvas, textBox, ALIGNMENT_LEFT, ALIGNMENT_MIDDLE, textColor);
    int markHeight = style_ == CHECK_BUTTON_STYLE_ONOFF ? SWITCH_HEIGHT : MARK_SIZE;
    // The mark is centred on the whole button, title included: a 44 high switch in a height of 100
    // starts at 28.
    DrawMark(canvas, Rectangle(GetWidth() - MARGIN - markWidth, (GetHeight() - markHeight) / 2, markWidth,
                               markHeight));
    // Comes last so that the focus mark lies over everything else.
    DrawKeyboardFocus(*this, canvas);
}

void CheckButton::DrawMark(Canvas& canvas, const Rectangle& box) const
{
    Color on = IsEnabled() ? ACCENT : Color(150, 170, 190);
    canvas.SetLineWidth(3);
    switch (style_)
    {
    case CHECK_BUTTON_STYLE_ONOFF:
    {
        canvas.FillRoundRectangle(selected_ ? on : Color(170, 170, 170), box,
                                  Dimension(box.height, box.height));
        // The knob keeps a gap of 4 all round. In a 90 by 44 box it is 36 wide and starts 4 from
        // the left edge when off, 50 when on.
        int knob = box.height - 8;
        int x = selected_ ? box.x + box.width - knob - 4 : box.x + 4;
        canvas.FillEllipse(Color(255, 255, 255), Rectangle(x, box.y + 4, knob, knob));
        break;
    }
    case CHECK_BUTTON_STYLE_RADIO:
        canvas.FillEllipse(Color(255, 255, 255), box);
        canvas.SetForegroundColor(MARK_FRAME);
        canvas.DrawEllipse(box);
        // An inset of 10 on each side leaves a 20 wide dot in the 40 wide ring.
        if (selected_)
            canvas.FillEllipse(on, Rectangle(box.x + 10, box.y + 10, box.width - 20, box.height - 20));
        break;
    case CHECK_BUTTON_STYLE_MARK:
        canvas.FillRectangle(Color(255, 255, 255), box);
        canvas.SetForegroundColor(MARK_FRAME);
        canvas.DrawRectangle(box);
        if (selected_)
        {
            // The tick is two thicker strokes that share a point. In a 40 by 40 box they run from
            // (8, 20) to (16, 31) and on to (33, 8).
            canvas.SetLineWidth(5);
            canvas.SetForegroundColor(on);
            canvas.DrawLine(Point(box.x + 8, box.y + box.height / 2),
                            Point(box.x + box.width * 2 / 5, box.y + box.height - 9));
            canvas.DrawLine(Point(box.x + box.width * 2 / 5, box.y + box.height - 9),
                            Point(box.x + box.width - 7, box.y + 8));
        }
        break;
    }
}

void CheckButton::OnDump(DumpEntry& entry) const
{
    // Indexed by style_, so the names must stay in the order of the enum's values.
    static const char* const styles[] = {"mark", "onoff", "radio"};
    entry.Set("style", styles[style_]);
    entry.Set("selected", selected_);
    if (showTitle_)
        entry.Set("title", title_);
    entry.Set("checkedAction", checkedActionId_);
    entry.Set("uncheckedAction", uncheckedActionId_);
}

} // namespace Controls
} // namespace Ui
} // namespace Osp
