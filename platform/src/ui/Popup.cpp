/*
 * Provides two windows shown as overlays: a popup with an optional title, built from a size or a
 * layout resource, and a message box that sizes itself from its text and button style.
 * Popup::SetShowState only puts the overlay up or takes it down, while MessageBox::ShowAndWait
 * runs an inner event loop until answered_ is set. A button, the timeout, Answer and Dismiss each
 * end that wait by setting answered_ and result_. Both windows start hidden after Construct.
 */
#include "FormResource.h"
#include "ListenerList.h"
#include "Screen.h"
#include "TextBox.h"

#include "../app/EventLoop.h"

#include <algorithm>

namespace Osp
{
namespace Ui
{
namespace Controls
{

namespace
{

const Color FRAME_COLOR(52, 56, 66);
const Color TITLE_COLOR(24, 44, 78);
const Color CLIENT_COLOR(34, 36, 42);
const Color TEXT_COLOR(255, 255, 255);

constexpr int MESSAGE_WIDTH = 440;
constexpr int MESSAGE_TEXT_SIZE = 30;
constexpr int MESSAGE_PADDING = 20;
constexpr int MESSAGE_BUTTON_HEIGHT = 72;

} // namespace

// ---- Popup --------------------------------------------------------------------------------------

Popup::~Popup()
{
    Screen::Get().HideOverlay(*this);
}

result Popup::Construct(bool hasTitle, const Dimension& dim)
{
    result r = ConstructControl(Rectangle(0, 0, dim.width, dim.height));
    if (IsFailed(r))
        return r;
    hasTitle_ = hasTitle;
    Control::SetShowState(false);
    // Centring needs the size, so it follows ConstructControl.
    Screen::Get().CentreWindow(*this);
    return E_SUCCESS;
}

result Popup::Construct(const Base::String& resourceId)
{
    // Tested before the file is read, so a second call leaves the existing name, title and
    // controls alone.
    if (IsConstructed())
        return E_INVALID_STATE;
    LayoutSpec layout;
    result r = ReadLayout(resourceId, layout);
    if (IsFailed(r))
        return r;
    // The size is optional in LayoutSpec, but a popup has no default to fall back on.
    if (!layout.hasSize)
    {
        AppLogException("form resource %s: missing field \"size\"", resourceId.ToUtf8().c_str());
        return E_INVALID_FORMAT;
    }
    // The window has to exist before BuildControls can put controls into it, and a failure here
    // leaves the name and title unset.
    r = Construct(layout.hasTitle, layout.size);
    if (IsFailed(r))
        return r;
    SetName(resourceId);
    title_ = layout.title;
    return BuildControls(*this, layout.controls);
}

result Popup::SetTitleText(const Base::String& title)
{
    title_ = title;
    RequestRedraw();
    return E_SUCCESS;
}

result Popup::SetShowState(bool state)
{
    Control::SetShowState(state);
    if (state)
        Screen::Get().ShowOverlay(*this);
    else
        Screen::Get().HideOverlay(*this);
    return E_SUCCESS;
}

Rectangle Popup::GetClientAreaBounds() const
{
    // Without a title the top edge gets the same border as the other three sides.
    int top = hasTitle_ ? POPUP_TITLE_HEIGHT : POPUP_BORDER;
    // A popup smaller than its borders yields a client area of zero width or height, never a
    // negative one.
    return Rectangle(POPUP_BORDER, top, std::max(0, GetWidth() - 2 * POPUP_BORDER),
                     std::max(0, GetHeight() - top - POPUP_BORDER));
}

void Popup::DrawLook(Canvas& canvas)
{
    canvas.FillRoundRectangle(FRAME_COLOR, Rectangle(0, 0, GetWidth(), GetHeight()), Dimension(12, 12));
    canvas.FillRectangle(CLIENT_COLOR, GetClientAreaBounds());
    if (!hasTitle_)
        return;
    TextBox title(title_, Graphics::FONT_STYLE_BOLD, 28);
    title.Draw(canvas, Rectangle(16, 0, GetWidth() - 32, POPUP_TITLE_HEIGHT), ALIGNMENT_LEFT,
               ALIGNMENT_MIDDLE, TEXT_COLOR);
}

void Popup::OnBoundsChanged()
{
    // A change of bounds moves the popup back to the centre, so a position set from outside does
    // not last.
    Screen::Get().CentreWindow(*this);
}

// ---- MessageBox ---------------------------------------------------------------------------------

MessageBox::~MessageBox()
{
    Screen::Get().HideOverlay(*this);
}

int MessageBox::TextHeight() const
{
    TextBox text(text_, Graphics::FONT_STYLE_PLAIN, MESSAGE_TEXT_SIZE);
    // The height depends on how many lines the text breaks into, so wrapping comes first. The
    // width, 440 - 2 * 20 = 400, is the one DrawLook wraps to, which keeps the measured and the
    // drawn text alike.
    text.Wrap(MESSAGE_WIDTH - 2 * MESSAGE_PADDING);
    return text.GetHeight();
}

result MessageBox::Construct(const Base::String& title, const Base::String& text, MessageBoxStyle style,
                             unsigned long timeout)
{
    if (IsConstructed())
        return E_INVALID_STATE;
    // Besides refusing unknown styles, this keeps style_ a valid index for the name table in
    // OnDump.
    if (style < MSGBOX_STYLE_NONE || style > MSGBOX_STYLE_YESNOCANCEL)
        return E_INVALID_ARG;
    title_ = title;
    text_ = text;
    style_ = style;
    timeout_ = timeout;
    int titleHeight = title.IsEmpty() ? 0 : POPUP_TITLE_HEIGHT;
    int buttons = style == MSGBOX_STYLE_NONE ? 0 : MESSAGE_BUTTON_HEIGHT + MESSAGE_PADDING;
    // A box with an OK button, no title and text 40 high comes to 0 + 40 + 40 + 92 = 172. With no
    // buttons it is 80.
    int height = titleHeight + 2 * MESSAGE_PADDING + TextHeight() + buttons;
    result r = ConstructControl(Rectangle(0, 0, MESSAGE_WIDTH, std::min(height, 760)));
    if (IsFailed(r))
        return r;
    Control::SetShowState(false);
    switch (style)
    {
    case MSGBOX_STYLE_OK:
        AddAnswerButton("OK", MSGBOX_RESULT_OK, 0, 1);
        break;
    case MSGBOX_STYLE_CANCEL:
        AddAnswerButton("Cancel", MSGBOX_RESULT_CANCEL, 0, 1);
        break;
    case MSGBOX_STYLE_OKCANCEL:
        AddAnswerButton("OK", MSGBOX_RESULT_OK, 0, 2);
        AddAnswerButton("Cancel", MSGBOX_RESULT_CANCEL, 1, 2);
        break;
    case MSGBOX_STYLE_YESNO:
        AddAnswerButton("Yes", MSGBOX_RESULT_YES, 0, 2);
        AddAnswerButton("No", MSGBOX_RESULT_NO, 1, 2);
        break;
    case MSGBOX_STYLE_YESNOCANCEL:
        AddAnswerButton("Yes", MSGBOX_RESULT_YES, 0, 3);
        AddAnswerButton("No", MSGBOX_RESULT_NO, 1, 3);
        AddAnswerButton("Cancel", MSGBOX_RESULT_CANCEL, 2, 3);
        break;
    default:
        break;
    }
    return E_SUCCESS;
}

void MessageBox::AddAnswerButton(const char* text, MessageBoxModalResult answer, int index, int count)
{
    int gap = MESSAGE_PADDING;
    // Buttons share the width with equal gaps around them: two in 440 are (440 - 60) / 2 = 190
    // wide, at x 20 and 230, and three are 120 wide, at 20, 160 and 300.
    int width = (GetWidth() - gap * (count + 1)) / count;
    auto* button = new Button;
    button->Construct(Rectangle(gap + index * (width + gap),
                                GetHeight() - MESSAGE_PADDING - MESSAGE_BUTTON_HEIGHT, width,
                                MESSAGE_BUTTON_HEIGHT),
                      text);
    button->SetName(text);
    // The answer doubles as the action id: OnActionPerformed stores it as the result, and Answer
    // looks for the button by it.
    button->SetActionId(answer);
    button->AddActionEventListener(*this);
    AddControl(*button);
}

// Blocks its caller but keeps the event loop running, so other handlers can run before it returns.
// A box can be shown again afterwards, since the state is reset on entry.
result MessageBox::ShowAndWait(int& modalResult)
{
    App::EventLoop& loop = App::EventLoop::Get();
    // A box that is already waiting refuses a second wait, which would share and overwrite the
    // same answer. Without a host there is no one to answer.
    if (!IsConstructed() || waiting_ || !loop.GetHost())
        return E_INVALID_STATE;
    waiting_ = true;
    answered_ = false;
    // This is the result unless something sets another before the loop ends.
    result_ = MSGBOX_RESULT_CLOSE;
    Control::SetShowState(true);
    Screen::Get().ShowOverlay(*this);
    unsigned long long timer = 0;
    // A timeout of 0 schedules nothing, and the box waits for as long as it takes.
    if (timeout_ > 0)
        timer = loop.Schedule(loop.Now() + static_cast<long long>(timeout_),
                              [this]
                              {
                                  answered_ = true;
                                  result_ = MSGBOX_RESULT_CLOSE;
                              });
    loop.Run([this] { return answered_; });
    // The timer's function holds this box, so it is removed before returning; otherwise it could
    // end a later wait early or run after the box is gone.
    loop.Unschedule(timer);
    Screen::Get().HideOverlay(*this);
    Control::SetShowState(false);
    waiting_ = false;
    modalResult = result_;
    return E_SUCCESS;
}

bool MessageBox::Answer(MessageBoxModalResult answer)
{
    // Answers are taken only during a wait, and the first one stands.
    if (!waiting_ || answered_)
        return false;
    for (int i = 0; i < GetControlCount(); ++i)
        if (auto* button = dynamic_cast<Button*>(GetControl(i)))
            if (button->GetActionId() == answer)
            {
                answered_ = true;
                result_ = answer;
                return true;
            }
    return false;
}

bool MessageBox::Dismiss()
{
    if (!waiting_ || answered_)
        return false;
    // With no buttons Answer would find no match, so the box is closed directly.
    if (style_ == MSGBOX_STYLE_NONE)
    {
        answered_ = true;
        result_ = MSGBOX_RESULT_CLOSE;
        return true;
    }
    // The first answer with a button wins, from the most cautious on: a yes/no/cancel box gives
    // Cancel, a yes/no box No, and a box with only OK gives OK.
    return Answer(MSGBOX_RESULT_CANCEL) || Answer(MSGBOX_RESULT_NO) || Answer(MSGBOX_RESULT_OK);
}

void MessageBox::OnActionPerformed(const Control&, int actionId)
{
    // A second press before the loop notices the first does not change the result.
    if (waiting_ && !answered_)
    {
        answered_ = true;
        result_ = actionId;
    }
}

void MessageBox::DrawLook(Canvas& canvas)
{
    canvas.FillRoundRectangle(FRAME_COLOR, Rectangle(0, 0, GetWidth(), GetHeight()), Dimension(12, 12));
    int top = 0;
    if (!title_.IsEmpty())
    {
        canvas.FillRectangle(TITLE_COLOR, Rectangle(0, 0, GetWidth(), POPUP_TITLE_HEIGHT));
        TextBox title(title_, Graphics::FONT_STYLE_BOLD, 28);
        title.Draw(canvas,
                   Rectangle(MESSAGE_PADDING, 0, GetWidth() - 2 * MESSAGE_PADDING, POPUP_TITLE_HEIGHT),
                   ALIGNMENT_LEFT, ALIGNMENT_MIDDLE, TEXT_COLOR);
        top = POPUP_TITLE_HEIGHT;
    }
    TextBox text(text_, Graphics::FONT_STYLE_PLAIN, MESSAGE_TEXT_SIZE);
    // Wrapping has to come before GetHeight is read for the rectangle below.
    text.Wrap(GetWidth() - 2 * MESSAGE_PADDING);
    text.Draw(
        canvas,
        Rectangle(MESSAGE_PADDING, top + MESSAGE_PADDING, GetWidth() - 2 * MESSAGE_PADDING, text.GetHeight()),
        ALIGNMENT_CENTER, ALIGNMENT_TOP, TEXT_COLOR);
}

void MessageBox::OnDump(DumpEntry& entry) const
{
    // Indexed by style_, so the order must follow the values of MessageBoxStyle, and a new style
    // needs a name here.
    static const char* const styles[] = {"none", "ok", "cancel", "okcancel", "yesno", "yesnocancel"};
    entry.Set("title", title_);
    entry.Set("style", styles[style_]);
    entry.Set("timeout", static_cast<long long>(timeout_));
}

void Popup::AddCharacterEventListener(const ICharacterEventListener& listener)
{
    AddListener(characterListeners_, listener);
}

void Popup::RemoveCharacterEventListener(const ICharacterEventListener& listener)
{
    RemoveListener(characterListeners_, listener);
}

bool Popup::TypeCharacters(const Base::String& text)
{
    // The popup passes itself as the source, so listeners see it and not the control that has the
    // focus.
    return DeliverCharacters(*this, characterListeners_, text);
}

} // namespace Controls
} // namespace Ui
} // namespace Osp
