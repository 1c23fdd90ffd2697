/*
 * Draws a scrolling column of one-line or two-line rows and turns touches on them into item
 * events, optionally with a check mark in each row. Rows have no controls of their own: drawing,
 * hit testing and dumping work out their places from scroll_ and the shared ItemHeight. A touch
 * sets pressedIndex_, which picks the highlighted row and the text that may slide, until a release
 * chooses the row or a drag takes over and scrolls. Construct has to succeed first, since it sets
 * the row heights that later code divides by.
 */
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

constexpr int TEXT_MARGIN = 16;
constexpr int MARK_SIZE = 36;
// The mark box with a margin on both sides, 36 + 2 * 16 = 68 pixels, which TextColumnWidth keeps
// free of text.
constexpr int MARK_AREA = MARK_SIZE + 2 * TEXT_MARGIN;
// The slide rests this long at both ends; in between it moves 4 pixels every 50 ms, or 80 pixels a
// second.
constexpr int SLIDE_START_MS = 500;
constexpr int SLIDE_STEP_MS = 50;
constexpr int SLIDE_STEP_PX = 4;

const Color NORMAL_FILL(250, 250, 250);
const Color FOCUSED_FILL(32, 122, 204);
const Color DIVIDER(210, 210, 215);

// Gives the item its own copy, so the caller's bitmap is not needed afterwards. Null comes back
// for a null bitmap and also for a failed copy, and DrawItem then leaves the image out.
std::shared_ptr<Bitmap> SharedCopy(const Bitmap* bitmap)
{
    if (!bitmap)
        return nullptr;
    auto copy = std::make_shared<Bitmap>();
    if (IsFailed(copy->Construct(*bitmap, Rectangle(0, 0, bitmap->GetWidth(), bitmap->GetHeight()))))
        return nullptr;
    return copy;
}

std::unique_ptr<Bitmap> UniqueCopy(const Bitmap& bitmap)
{
    auto copy = std::make_unique<Bitmap>();
    if (IsFailed(copy->Construct(bitmap, Rectangle(0, 0, bitmap.GetWidth(), bitmap.GetHeight()))))
        return nullptr;
    return copy;
}

// Two fifths of the row height, kept between 12 and 34: a 60 pixel row gives 24, a 100 pixel row
// would give 40 and is held at 34.
int FontSizeFor(int rowHeight)
{
    return std::clamp(rowHeight * 2 / 5, 12, 34);
}

// Measures with the same font style and size that DrawItem passes on to DrawText; if they
// differed, the slide would stop short of the text's end or run past it.
int TextWidth(const Base::String& text, int size)
{
    return TextBox(text, Graphics::FONT_STYLE_PLAIN, size).GetWidth();
}

} // namespace

List::~List() = default;

// Checks everything before storing anything. row1Height must be positive because ItemHeight is
// used as a divisor, and the two-line format needs a positive row2Height too. column2Width may be
// 0 or -1, in which case no image is drawn.
result List::Construct(const Rectangle& rect, ListStyle style, ListItemFormat format, int row1Height,
                       int row2Height, int column1Width, int column2Width)
{
    bool twoLines = format == LIST_ITEM_DOUBLE_TEXT_TEXT_IMAGE;
    if ((style != LIST_STYLE_NORMAL && style != LIST_STYLE_MARK) ||
        (format != LIST_ITEM_SINGLE_TEXT && !twoLines) || row1Height <= 0 || row2Height < 0 ||
        (twoLines && row2Height == 0) || column1Width <= 0 || column2Width < -1)
        return E_INVALID_ARG;
    style_ = style;
    format_ = format;
    row1Height_ = row1Height;
    // A single-line list ignores the second height, so ItemHeight is just the first row's height.
    row2Height_ = twoLines ? row2Height : 0;
    column1Width_ = column1Width;
    column2Width_ = column2Width;
    // The list is its own timer listener; expiries arrive in OnTimerExpired.
    result r = slideTimer_.Construct(*this);
    if (IsFailed(r))
        return r;
    return ConstructControl(rect);
}

// Null texts leave the item's strings empty. The item starts unchecked unless the caller carries
// an old mark over, as SetItemAt does.
List::Item List::MakeItem(const Base::String* pText1, const Base::String* pText2, const Bitmap* pBitmap1,
                          const Bitmap* pBitmap2, int itemId) const
{
    Item item;
    if (pText1)
        item.text1 = *pText1;
    if (pText2)
        item.text2 = *pText2;
    item.bitmap1 = SharedCopy(pBitmap1);
    item.bitmap2 = SharedCopy(pBitmap2);
    item.itemId = itemId;
    return item;
}

result List::AddItem(const Base::String* pText1, const Base::String* pText2, const Bitmap* pBitmap1,
                     const Bitmap* pBitmap2, int itemId)
{
    items_.push_back(MakeItem(pText1, pText2, pBitmap1, pBitmap2, itemId));
    RequestRedraw();
    return E_SUCCESS;
}

result List::SetItemAt(int index, const Base::String* pText1, const Base::String* pText2,
                       const Bitmap* pBitmap1, const Bitmap* pBitmap2, int itemId)
{
    if (index < 0 || index >= GetItemCount())
        return E_OUT_OF_RANGE;
    // The mark belongs to the row rather than to its content, so it is saved before the whole item
    // is replaced and put back afterwards.
    bool checked = items_[static_cast<size_t>(index)].checked;
    items_[static_cast<size_t>(index)] = MakeItem(pText1, pText2, pBitmap1, pBitmap2, itemId);
    items_[static_cast<size_t>(index)].checked = checked;
    RequestRedraw();
    return E_SUCCESS;
}

result List::RemoveItemAt(int index)
{
    if (index < 0 || index >= GetItemCount())
        return E_OUT_OF_RANGE;
    items_.erase(items_.begin() + index);
    StopSlide();
    // Later rows have moved up by one, so a held index could now name a different item. Clearing
    // it also keeps the coming release from choosing anything.
    pressedIndex_ = -1;
    // Looks redundant but clamps the old position again: with one row fewer the scroll range may
    // have shrunk below scroll_.
    SetScroll(scroll_);
    RequestRedraw();
    return E_SUCCESS;
}

void List::RemoveAllItems()
{
    StopSlide();
    items_.clear();
    pressedIndex_ = -1;
    scroll_ = 0;
    RequestRedraw();
}

int List::GetItemIdAt(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return -1;
    return items_[static_cast<size_t>(index)].itemId;
}

// Ids are not checked for duplicates when items are added; the first match from the top wins.
int List::GetItemIndexFromItemId(int itemId) const
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (items_[static_cast<size_t>(i)].itemId == itemId)
            return i;
    return -1;
}

Base::String List::GetItemText1At(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return Base::String();
    return items_[static_cast<size_t>(index)].text1;
}

Base::String List::GetItemText2At(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return Base::String();
    return items_[static_cast<size_t>(index)].text2;
}

// Works only in the mark style. Listeners are not told, because item events are sent from
// ChooseItem alone.
result List::SetItemChecked(int index, bool check)
{
    if (index < 0 || index >= GetItemCount())
        return E_OUT_OF_RANGE;
    if (style_ != LIST_STYLE_MARK)
        return E_INVALID_OPERATION;
    items_[static_cast<size_t>(index)].checked = check;
    RequestRedraw();
    return E_SUCCESS;
}

bool List::IsItemChecked(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return false;
    return items_[static_cast<size_t>(index)].checked;
}

int List::ItemHeight() const
{
    return row1Height_ + row2Height_;
}

// The largest valid scroll_: ten rows of 100 pixels in a list 480 high give 520. It is 0 when
// everything fits, never negative, so SetScroll can use it as an upper bound. The product is taken
// in 64 bits to survive long lists.
int List::ScrollRange() const
{
    long long content = static_cast<long long>(ItemHeight()) * GetItemCount();
    return static_cast<int>(std::clamp(content - GetHeight(), 0LL, static_cast<long long>(INT32_MAX)));
}

// Moves one whole row per step. It returns false only when the content fits the list; at either
// end it still returns true although nothing moves.
bool List::OnWheel(const Point&, int steps)
{
    if (ScrollRange() <= 0)
        return false;
    SetScroll(scroll_ + steps * ItemHeight());
    return true;
}

void List::SetScroll(int scroll)
{
    int clamped = std::clamp(scroll, 0, ScrollRange());
    if (clamped == scroll_)
        return;
    scroll_ = clamped;
    RequestRedraw();
}

void List::ScrollToTop()
{
    SetScroll(0);
}

// Brings the row as close to the top as the range allows. With ten rows of 100 pixels in a list
// 480 high, index 8 asks for 800 and SetScroll stops at 520.
result List::ScrollToTop(int index)
{
    if (index < 0 || index >= GetItemCount())
        return E_OUT_OF_RANGE;
    SetScroll(static_cast<int>(
        std::min(static_cast<long long>(index) * ItemHeight(), static_cast<long long>(INT32_MAX))));
    return E_SUCCESS;
}

// A partly hidden row counts as the top one: with 100 pixel rows and a scroll of 250 the answer is
// 2. An empty list gives -1.
int List::GetTopDrawnItemIndex() const
{
    if (items_.empty())
        return -1;
    return std::min(scroll_ / ItemHeight(), GetItemCount() - 1);
}

// Takes y relative to the list's top edge. With 100 pixel rows and a scroll of 250, y = 30 gives
// 280 / 100 = row 2. Places outside the list or below the last row give -1.
int List::ItemAt(int y) const
{
    if (y < 0 || y >= GetHeight())
        return -1;
    long long index = (static_cast<long long>(y) + scroll_) / ItemHeight();
    return index < GetItemCount() ? static_cast<int>(index) : -1;
}

// Replaces the previous background even when the copy fails; rows then fall back to the plain
// fill.
result List::SetNormalItemBackgroundBitmap(const Bitmap& bitmap)
{
    normalBackground_ = UniqueCopy(bitmap);
    RequestRedraw();
    return normalBackground_ ? E_SUCCESS : E_OUT_OF_MEMORY;
}

result List::SetFocusedItemBackgroundBitmap(const Bitmap& bitmap)
{
    focusedBackground_ = UniqueCopy(bitmap);
    RequestRedraw();
    return focusedBackground_ ? E_SUCCESS : E_OUT_OF_MEMORY;
}

// Adding the same listener twice has no effect. The list keeps a bare pointer and does not own the
// listener, which therefore has to stay alive until it is removed. The const_cast is there because
// listeners are called through a non-const pointer.
void List::AddItemEventListener(const IItemEventListener& listener)
{
    auto* pointer = const_cast<IItemEventListener*>(&listener);
    if (std::find(itemListeners_.begin(), itemListeners_.end(), pointer) == itemListeners_.end())
        itemListeners_.push_back(pointer);
}

void List::RemoveItemEventListener(const IItemEventListener& listener)
{
    itemListeners_.erase(std::remove(itemListeners_.begin(), itemListeners_.end(), &listener),
                         itemListeners_.end());
}

void List::OnTouchEvent(const TouchEventInfo& info)
{
    Point at = info.GetCurrentPosition();
    switch (info.GetTouchStatus())
    {
    case TOUCH_PRESSED:
        pressedIndex_ = ItemAt(at.y);
        dragging_ = false;
        StartSlide();
        RequestRedraw();
        break;
    case TOUCH_MOVED:
    {
        // Positive when the finger moves up, which raises the scroll and shows later rows.
        int dragged = info.GetStartPosition().y - at.y;
        if (!dragging_)
        {
            // Small movements still count as a press, so an unsteady finger can choose a row.
            if (std::abs(dragged) <= STILL_TOLERANCE_PX)
                return;
            dragging_ = true;
            dragStartScroll_ = scroll_;
            // Once a drag begins, the highlight goes and the release can no longer choose a row,
            // even if the finger comes back to where it started.
            pressedIndex_ = -1;
            StopSlide();
            RequestRedraw();
        }
        SetScroll(dragStartScroll_ + dragged);
        break;
    }
    case TOUCH_RELEASED:
    {
        // A row is chosen only if the finger lifts over the row it pressed and no drag took place.
        int chosen = !dragging_ && pressedIndex_ >= 0 && ItemAt(at.y) == pressedIndex_ ? pressedIndex_ : -1;
        pressedIndex_ = -1;
        dragging_ = false;
        StopSlide();
        RequestRedraw();
        // Comes last, after the touch state is cleared, because a listener may destroy the list
        // during the call.
        if (chosen >= 0)
            ChooseItem(chosen);
        break;
    }
    default:
        break;
    }
}

// The texts are bit flags and add up. A row that is already held without sliding starts only at
// the next press, since StartSlide runs from there.
void List::EnableTextSlide(ListItemText text)
{
    slideTexts_ |= text;
}

void List::DisableTextSlide(ListItemText text)
{
    slideTexts_ &= ~text;
    if (SlideRange() <= 0)
        StopSlide();
}

// In the mark style, a list 480 wide with a first column of 460 has 480 - 68 = 412 left, and 412 -
// 32 = 380 for text. The floor of 1 keeps the width positive in very narrow lists.
int List::TextColumnWidth() const
{
    int markArea = style_ == LIST_STYLE_MARK ? MARK_AREA : 0;
    return std::max(1, std::min(column1Width_, GetWidth() - markArea) - 2 * TEXT_MARGIN);
}

// How far the held item's sliding texts reach past their column; 0 when nothing slides.
int List::SlideRange() const
{
    if (pressedIndex_ < 0 || pressedIndex_ >= GetItemCount())
        return 0;
    const Item& item = items_[static_cast<size_t>(pressedIndex_)];
    int range = 0;
    if (slideTexts_ & LIST_ITEM_TEXT1)
        range = std::max(range, TextWidth(item.text1, FontSizeFor(row1Height_)) - TextColumnWidth());
    if ((slideTexts_ & LIST_ITEM_TEXT2) && format_ == LIST_ITEM_DOUBLE_TEXT_TEXT_IMAGE)
        range = std::max(range, TextWidth(item.text2, FontSizeFor(row2Height_)) - TextColumnWidth());
    // The longer overflow sets the range for both texts; DrawText stops the shorter one at its own
    // end.
    return range;
}

void List::StartSlide()
{
    slideOffset_ = 0;
    if (SlideRange() > 0)
        slideTimer_.Start(SLIDE_START_MS);
}

void List::StopSlide()
{
    slideTimer_.Cancel();
    slideOffset_ = 0;
}

// Each expiry makes one step and starts the timer again. For a range of 10 the offset goes 4, 8,
// 10, rests for 500 ms, returns to 0, rests again and repeats.
void List::OnTimerExpired(Base::Runtime::Timer&)
{
    int range = SlideRange();
    if (range <= 0)
    {
        StopSlide();
        return;
    }
    bool atEnd = slideOffset_ >= range;
    slideOffset_ = atEnd ? 0 : std::min(range, slideOffset_ + SLIDE_STEP_PX);
    slideTimer_.Start(atEnd || slideOffset_ == range ? SLIDE_START_MS : SLIDE_STEP_MS);
    RequestRedraw();
}

void List::ChooseItem(int index)
{
    Item& item = items_[static_cast<size_t>(index)];
    ItemStatus status = ITEM_SELECTED;
    if (style_ == LIST_STYLE_MARK)
    {
        // The mark flips before the listeners run, so IsItemChecked already gives them the new
        // state.
        item.checked = !item.checked;
        status = item.checked ? ITEM_CHECKED : ITEM_UNCHECKED;
    }
    // Copied out because a listener may change the items and leave the reference above dangling.
    int itemId = item.itemId;
    unsigned long long serial = UiAccess::Serial(*this);
    // Iterates over a copy, so listeners can add or remove themselves during the loop.
    std::vector<IItemEventListener*> listeners = itemListeners_;
    for (IItemEventListener* listener : listeners)
    {
        // An earlier listener may have destroyed the list; the registry is asked by serial number
        // before the object is touched again.
        if (!ControlRegistry::Find(serial))
            return;
        listener->OnItemStateChanged(*this, index, itemId, status);
    }
}

void List::DrawLook(Canvas& canvas)
{
    int height = ItemHeight();
    int first = scroll_ / height;
    for (int i = first; i < GetItemCount(); ++i)
    {
        // The first row may start above the list: at a scroll of 250 with 100 pixel rows, row 2 is
        // drawn at -50.
        long long top = static_cast<long long>(i) * height - scroll_;
        if (top >= GetHeight())
            break;
        DrawItem(canvas, i, Rectangle(0, static_cast<int>(top), GetWidth(), height));
    }
}

void List::DrawItem(Canvas& canvas, int index, const Rectangle& row) const
{
    const Item& item = items_[static_cast<size_t>(index)];
    bool focused = index == pressedIndex_;
    const Bitmap* background = focused ? focusedBackground_.get() : normalBackground_.get();
    if (background)
        canvas.DrawBitmap(row, *background);
    else
        canvas.FillRectangle(focused ? FOCUSED_FILL : NORMAL_FILL, row);
    canvas.FillRectangle(DIVIDER, Rectangle(row.x, row.y + row.height - 1, row.width, 1));

    int textWidth = TextColumnWidth();
    Color textColor = focused ? Color(255, 255, 255) : Color(20, 20, 20);
    DrawText(canvas, item.text1, focused ? slideTexts_ & LIST_ITEM_TEXT1 : 0,
             Rectangle(row.x + TEXT_MARGIN, row.y, textWidth, row1Height_), FontSizeFor(row1Height_),
             textColor);
    if (format_ == LIST_ITEM_DOUBLE_TEXT_TEXT_IMAGE)
    {
        DrawText(canvas, item.text2, focused ? slideTexts_ & LIST_ITEM_TEXT2 : 0,
                 Rectangle(row.x + TEXT_MARGIN, row.y + row1Height_, textWidth, row2Height_),
                 FontSizeFor(row2Height_), focused ? textColor : Color(70, 70, 90));
        if (item.bitmap1 && column2Width_ > 0)
            canvas.DrawBitmap(Rectangle(row.x + column1Width_, row.y, column2Width_, row.height),
                              *item.bitmap1);
    }
    if (style_ == LIST_STYLE_MARK)
    {
        Rectangle box(row.x + row.width - TEXT_MARGIN - MARK_SIZE, row.y + (row.height - MARK_SIZE) / 2,
                      MARK_SIZE, MARK_SIZE);
        canvas.FillRectangle(Color(255, 255, 255), box);
        canvas.SetLineWidth(2);
        canvas.SetForegroundColor(Color(90, 90, 90));
        canvas.DrawRectangle(box);
        if (item.checked)
        {
            canvas.SetLineWidth(5);
            canvas.SetForegroundColor(Color(32, 122, 204));
            // The tick is two strokes that meet at (15, 28) inside the 36 pixel box.
            canvas.DrawLine(Point(box.x + 7, box.y + MARK_SIZE / 2),
                            Point(box.x + 15, box.y + MARK_SIZE - 8));
            canvas.DrawLine(Point(box.x + 15, box.y + MARK_SIZE - 8),
                            Point(box.x + MARK_SIZE - 6, box.y + 7));
        }
    }
}

void List::DrawText(Canvas& canvas, const Base::String& text, int slides, const Rectangle& box, int size,
                    const Color& color) const
{
    TextBox lines(text, Graphics::FONT_STYLE_PLAIN, size);
    // Each text moves by at most its own overflow. At an offset of 80, a text 40 too wide shifts
    // 40 and one 120 too wide shifts 80.
    int shift = slides ? std::clamp(lines.GetWidth() - box.width, 0, slideOffset_) : 0;
    Rectangle clip = canvas.GetClipBounds();
    // Narrows the clip already in force instead of replacing it, so sliding text stays inside both
    // its column and the area being drawn.
    canvas.SetClipBounds(clip.GetIntersection(box));
    lines.Draw(canvas, Rectangle(box.x - shift, box.y, box.width + shift, box.height), ALIGNMENT_LEFT,
               ALIGNMENT_MIDDLE, color);
    canvas.SetClipBounds(clip);
}

void List::OnDump(DumpEntry& entry) const
{
    entry.Set("style", style_ == LIST_STYLE_MARK ? "mark" : "normal");
    entry.Set("scroll", scroll_);
    entry.Set("top", GetTopDrawnItemIndex());
    entry.Set("slide", slideOffset_);
    DumpEntry items = entry.SetArray("items");
    int height = ItemHeight();
    for (int i = 0; i < GetItemCount(); ++i)
    {
        const Item& item = items_[static_cast<size_t>(i)];
        DumpEntry one = items.AppendObject();
        one.Set("id", item.itemId);
        one.Set("text1", item.text1);
        if (format_ == LIST_ITEM_DOUBLE_TEXT_TEXT_IMAGE)
            one.Set("text2", item.text2);
        if (style_ == LIST_STYLE_MARK)
            one.Set("checked", item.checked);
        long long top = static_cast<long long>(i) * height - scroll_;
        // Rows wholly outside the list are still dumped, but with an empty rectangle.
        bool inView = top > -height && top < GetHeight();
        one.SetScreen(*this, inView ? Rectangle(0, static_cast<int>(top), GetWidth(), height) : Rectangle());
    }
}

} // namespace Controls
} // namespace Ui
} // namespace Osp
