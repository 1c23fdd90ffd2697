/*
 * Implements a single-line text field: the text, a caret index, an editing session and a sideways
 * scroll that follows the caret. Type opens a session through BeginEditing and changes the text at
 * the caret; a line break or Escape goes to EndEditing, which keeps the text or restores the copy
 * taken when the session began. Text listeners hear only the end of a session, not single
 * characters or SetText. A session is valid for one focus period, checked by comparing focus
 * change counts. Listeners may destroy the field, so it is looked up by serial before it is used
 * again.
 */
#include "../app/EventLoop.h"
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

constexpr int TEXT_SIZE = 30;
constexpr int PADDING = 10;
constexpr mchar BACKSPACE = 0x08;
constexpr mchar ESCAPE = 0x1B;

Graphics::Font FieldFont()
{
    Graphics::Font font;
    font.Construct(Graphics::FONT_STYLE_PLAIN, TEXT_SIZE);
    return font;
}

// Measures only the first length characters, which turns a caret index into a pixel offset from
// the start of the text.
int TextWidth(const Graphics::Font& font, const Base::String& text, int length)
{
    if (length <= 0)
        return 0;
    Dimension extent;
    font.GetTextExtent(text, length, extent);
    return extent.width;
}

Base::String Cut(const Base::String& text, int limit)
{
    if (text.GetLength() <= limit)
        return text;
    Base::String cut;
    text.SubString(0, limit, cut);
    return cut;
}

} // namespace

EditField::~EditField() = default;

result EditField::Construct(const Rectangle& rect, int limitLength)
{
    // Checked before ConstructControl, so a bad limit leaves the control unconstructed.
    if (limitLength < 1 || limitLength > EDIT_FIELD_LIMIT_MAX)
        return E_INVALID_ARG;
    limit_ = limitLength;
    return ConstructControl(rect);
}

void EditField::SetText(const Base::String& text)
{
    // With a limit of 5, "abcdefg" becomes "abcde" and the caret goes to 5.
    text_ = Cut(text, limit_);
    caret_ = text_.GetLength();
    RequestRedraw();
}

void EditField::Clear()
{
    SetText(Base::String());
}

result EditField::SetCursorPosition(int position)
{
    // A position equal to the length is valid and means after the last character. Insert and
    // DeleteBeforeCaret rely on the caret staying within 0 and the length.
    if (position < 0 || position > text_.GetLength())
        return E_OUT_OF_RANGE;
    caret_ = position;
    RequestRedraw();
    return E_SUCCESS;
}

void EditField::SetGuideText(const Base::String& guideText)
{
    guide_ = guideText;
    RequestRedraw();
}

void EditField::AddTextEventListener(const ITextEventListener& listener)
{
    // The listener is taken by const reference but its callbacks are called on a non-const
    // pointer. The list does not own it and holds it once at most, so one removal is enough.
    auto* pointer = const_cast<ITextEventListener*>(&listener);
    if (std::find(textListeners_.begin(), textListeners_.end(), pointer) == textListeners_.end())
        textListeners_.push_back(pointer);
}

void EditField::RemoveTextEventListener(const ITextEventListener& listener)
{
    textListeners_.erase(std::remove(textListeners_.begin(), textListeners_.end(), &listener),
                         textListeners_.end());
}

void EditField::BeginEditing()
{
    // A session left over from an earlier focus period counts as ended, so a fresh copy of the
    // text is taken for cancelling.
    if (editing_ && editingFocus_ == UiAccess::FocusChanges())
        return;
    editing_ = true;
    editingFocus_ = UiAccess::FocusChanges();
    textBeforeEditing_ = text_;
}

void EditField::Type(const Base::String& typed)
{
    unsigned long long serial = UiAccess::Serial(*this);
    // A stop signal ends a long text between two characters.
    for (int i = 0; i < typed.GetLength() && App::StopSignals::Received() == 0; ++i)
    {
        mchar ch = typed[i];
        if (ch == u'\n' || ch == u'\r' || ch == ESCAPE)
        {
            EndEditing(ch != ESCAPE);
            // The listeners may have destroyed the field or moved the focus; the rest of the text
            // is then dropped. Otherwise typing goes on in a new session: "ab\ncd" in an empty
            // field commits "ab", and a later Escape returns to "ab".
            if (!ControlRegistry::Find(serial) || !HasFocus())
                return;
            continue;
        }
        BeginEditing();
        if (ch == BACKSPACE)
            DeleteBeforeCaret();
        else if (ch >= 0x20 && ch != 0x7F)
            Insert(ch);
    }
}

void EditField::Insert(mchar ch)
{
    if (text_.GetLength() >= limit_)
        return;
    // Inserting b at caret 1 of "ac" gives "abc" with the caret at 2.
    text_.Insert(ch, caret_);
    ++caret_;
    RequestRedraw();
}

void EditField::DeleteBeforeCaret()
{
    if (caret_ == 0)
        return;
    text_.Remove(caret_ - 1, 1);
    --caret_;
    RequestRedraw();
}

void EditField::EndEditing(bool commit)
{
    // Enter or Escape can come with no valid session. Opening one first makes the saved copy equal
    // the current text, so a cancel changes nothing and the listeners are still told.
    if (!editing_ || editingFocus_ != UiAccess::FocusChanges())
        BeginEditing();
    editing_ = false;
    if (!commit)
    {
        text_ = textBeforeEditing_;
        // The restored text can be shorter: going from "hello" with caret 5 back to "hi" puts the
        // caret at 2.
        caret_ = std::min(caret_, text_.GetLength());
    }
    RequestRedraw();
    unsigned long long serial = UiAccess::Serial(*this);
    // Iterates over a copy, so a listener can add or remove listeners during the call.
    std::vector<ITextEventListener*> listeners = textListeners_;
    for (ITextEventListener* listener : listeners)
    {
        if (!ControlRegistry::Find(serial))
            return;
        if (commit)
            listener->OnTextValueChanged(*this);
        else
            listener->OnTextValueChangeCanceled(*this);
    }
}

int EditField::TextX() const
{
    return PADDING - scrollX_;
}

// Compares x with the edge after each prefix; on a tie the earlier position wins. Unscrolled, with
// characters 20 wide, the edges are 10, 30 and 50, so x 42 gives caret 2.
int EditField::CaretFromX(int x) const
{
    Graphics::Font font = FieldFont();
    int best = 0;
    int bestDistance = std::abs(TextX() - x);
    for (int i = 1; i <= text_.GetLength(); ++i)
    {
        int distance = std::abs(TextX() + TextWidth(font, text_, i) - x);
        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void EditField::OnTouchEvent(const TouchEventInfo& info)
{
    if (info.GetTouchStatus() != TOUCH_RELEASED)
        return;
    Point at = info.GetCurrentPosition();
    if (!Rectangle(0, 0, GetWidth(), GetHeight()).Contains(at))
        return;
    // Focus is taken before BeginEditing, which records the focus change count; a later change
    // would make the new session stale.
    if (!HasFocus())
        SetFocus();
    BeginEditing();
    caret_ = CaretFromX(at.x);
    RequestRedraw();
}

void EditField::DrawLook(Canvas& canvas)
{
    Rectangle all(0, 0, GetWidth(), GetHeight());
    bool focused = HasFocus();
    canvas.FillRoundRectangle(IsEnabled() ? Color(255, 255, 255) : Color(200, 200, 200), all,
                              Dimension(8, 8));
    canvas.SetLineWidth(focused ? 3 : 1);
    canvas.SetForegroundColor(focused ? Color(32, 122, 204) : Color(120, 120, 120));
    canvas.DrawRoundRectangle(all, Dimension(8, 8));

    Graphics::Font font = FieldFont();
    int inner = std::max(1, GetWidth() - 2 * PADDING);
    int caretOffset = TextWidth(font, text_, caret_);
    // Scrolls just enough to show the caret. In a field 200 wide, inner is 180; a caret offset of
    // 250 sets the scroll to 70 and draws the caret at 190.
    if (caretOffset - scrollX_ > inner)
        scrollX_ = caretOffset - inner;
    else if (caretOffset < scrollX_)
        scrollX_ = caretOffset;

    int lineHeight = font.GetAscender() + font.GetDescender();
    int y = (GetHeight() - lineHeight) / 2;
    Rectangle clip = canvas.GetClipBounds();
    // The clip reaches half the padding beyond the text area, which leaves room for the caret's
    // line at either edge. The old clip is put back at the end.
    canvas.SetClipBounds(clip.GetIntersection(Rectangle(PADDING / 2, 0, GetWidth() - PADDING, GetHeight())));
    canvas.SetFont(font);
    if (text_.IsEmpty() && !guide_.IsEmpty())
    {
        canvas.SetForegroundColor(Color(150, 150, 150));
        canvas.DrawText(Point(PADDING, y), guide_);
    }
    else if (!text_.IsEmpty())
    {
        canvas.SetForegroundColor(Color(0, 0, 0));
        canvas.DrawText(Point(TextX(), y), text_);
    }
    if (focused)
    {
        int x = TextX() + caretOffset;
        canvas.SetLineWidth(2);
        canvas.SetForegroundColor(Color(32, 122, 204));
        canvas.DrawLine(Point(x, y), Point(x, y + lineHeight));
    }
    canvas.SetClipBounds(clip);
}

void EditField::OnDump(DumpEntry& entry) const
{
    entry.Set("focused", HasFocus());
    entry.Set("caret", caret_);
    entry.Set("limit", limit_);
    if (!guide_.IsEmpty())
        entry.Set("guide", guide_);
}

} // namespace Controls

} // namespace Ui
} // namespace Osp
