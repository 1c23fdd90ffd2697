// The input controls: scroll panels, check buttons, edit fields, lists, sliders and progress bars.
#pragma once

#include <osp/Base.h>
#include <osp/Graphics.h>
#include <osp/Runtime.h>
#include <osp/Ui.h>
#include <osp/UiControls.h>

#include <memory>
#include <vector>

namespace Osp
{
namespace Ui
{

class Screen;

namespace Controls
{

// A panel whose children may reach below its height: dragging scrolls them, and they are clipped to
// the panel. A touch on a child that moves mostly up or down past the still tolerance is taken over
// by the panel: the child hears it leave (focus out) and no release. While a drag scrolls the
// panel, a thin indicator shows where the view lies.
class ScrollPanel : public Panel
{
public:
    ScrollPanel() = default;

    // How far the children are scrolled up, in pixels (0 .. scroll range).
    int GetScrollPosition() const;
    // Clamped to 0 .. the scroll range.
    void SetScrollPosition(int position);
    // The lowest bottom edge of the shown children, at least the panel's height.
    int GetContentHeight() const;

    Rectangle GetClientAreaBounds() const override;
    void OnDump(DumpEntry& entry) const override;

protected:
    void OnTouchEvent(const TouchEventInfo& info) override;
    bool OnWheel(const Point& position, int steps) override;
    // The content's height, and with it the scroll, follows the children: the whole panel repaints.
    void OnChildAdded(Control& child) override;
    void OnChildRemoved(Control& child) override;

private:
    friend struct Ui::UiAccess;
    int ScrollRange() const;
    void DrawIndicator(Canvas& canvas) const;

    int scroll_ = 0;
    bool dragging_ = false;
    int dragStartScroll_ = 0;
};

enum CheckButtonStyle
{
    CHECK_BUTTON_STYLE_MARK,
    CHECK_BUTTON_STYLE_ONOFF,
    CHECK_BUTTON_STYLE_RADIO
};

// A text with a check mark, an on/off switch or a radio mark; a tap toggles it (a radio mark only
// turns on) and reports the action id of the new state.
class CheckButton : public Control
{
public:
    CheckButton() = default;
    ~CheckButton() override;
    // With showTitle the title text (SetTitleText) stands above the text.
    result Construct(const Rectangle& rect, CheckButtonStyle style,
                     BackgroundStyle backgroundStyle = BACKGROUND_STYLE_DEFAULT, bool showTitle = false,
                     const Base::String& text = Base::String(), GroupStyle groupStyle = GROUP_STYLE_NONE);

    void SetSelected(bool select);
    bool IsSelected() const { return selected_; }
    void SetText(const Base::String& text);
    Base::String GetText() const { return text_; }
    void SetTitleText(const Base::String& title);
    Base::String GetTitleText() const { return title_; }
    CheckButtonStyle GetStyle() const { return style_; }
    // The actions reported when a tap checks or unchecks the button.
    void SetActionId(int checkedActionId, int uncheckedActionId);
    int GetCheckedActionId() const { return checkedActionId_; }
    int GetUncheckedActionId() const { return uncheckedActionId_; }
    void AddActionEventListener(const IActionEventListener& listener);
    void RemoveActionEventListener(const IActionEventListener& listener);

    Base::String GetTextForDump() const override { return text_; }
    void OnDump(DumpEntry& entry) const override;

protected:
    void DrawLook(Canvas& canvas) override;
    void OnTouchEvent(const TouchEventInfo& info) override;

private:
    void DrawMark(Canvas& canvas, const Rectangle& box) const;
    void FireAction(int actionId);

    CheckButtonStyle style_ = CHECK_BUTTON_STYLE_MARK;
    BackgroundStyle backgroundStyle_ = BACKGROUND_STYLE_DEFAULT;
    GroupStyle groupStyle_ = GROUP_STYLE_NONE;
    bool showTitle_ = false;
    Base::String text_;
    Base::String title_;
    bool selected_ = false;
    bool pressed_ = false;
    int checkedActionId_ = -1;
    int uncheckedActionId_ = -1;
    std::vector<IActionEventListener*> actionListeners_;
};

constexpr int EDIT_FIELD_DEFAULT_LIMIT = 100;
constexpr int EDIT_FIELD_LIMIT_MAX = 1000;

// One line of editable text: a tap gives it the focus and places the caret; text typed on the host
// goes in at the caret. A line break commits the editing and escape cancels it (the text returns to
// what it was when the editing began); each tells the text listeners.
class EditField : public Control
{
public:
    EditField() = default;
    ~EditField() override;
    // limitLength: the most characters the field holds (1 .. 1000).
    result Construct(const Rectangle& rect, int limitLength = EDIT_FIELD_DEFAULT_LIMIT);

    // Longer texts are cut to the limit; the caret goes to the end.
    void SetText(const Base::String& text);
    Base::String GetText() const { return text_; }
    int GetTextLength() const { return text_.GetLength(); }
    void Clear();
    int GetLimitLength() const { return limit_; }
    int GetCursorPosition() const { return caret_; }
    // Places the caret before the character at position (0 .. text length).
    result SetCursorPosition(int position);
    // Shown in grey while the field is empty.
    void SetGuideText(const Base::String& guideText);
    Base::String GetGuideText() const { return guide_; }
    void AddTextEventListener(const ITextEventListener& listener);
    void RemoveTextEventListener(const ITextEventListener& listener);

    Base::String GetTextForDump() const override { return text_; }
    void OnDump(DumpEntry& entry) const override;

protected:
    void DrawLook(Canvas& canvas) override;
    void OnTouchEvent(const TouchEventInfo& info) override;

private:
    friend class Ui::Screen;
    // Host typing: see Screen::TypeText.
    void Type(const Base::String& typed);
    void BeginEditing();
    void Insert(mchar ch);
    void DeleteBeforeCaret();
    void EndEditing(bool commit);
    int CaretFromX(int x) const;
    int TextX() const;

    Base::String text_;
    Base::String guide_;
    Base::String textBeforeEditing_;
    int limit_ = EDIT_FIELD_DEFAULT_LIMIT;
    int caret_ = 0;
    int scrollX_ = 0;
    bool editing_ = false;
    unsigned long long editingFocus_ = 0;
    std::vector<ITextEventListener*> textListeners_;
};

enum ListStyle
{
    LIST_STYLE_NORMAL,
    LIST_STYLE_MARK
};

enum ListItemFormat
{
    LIST_ITEM_SINGLE_TEXT,
    // Two lines of text in the first column, a picture in the second.
    LIST_ITEM_DOUBLE_TEXT_TEXT_IMAGE
};

// The texts of a list item; they combine.
enum ListItemText
{
    LIST_ITEM_TEXT1 = 0x01,
    LIST_ITEM_TEXT2 = 0x02
};

// A scrolling column of items, each with its id, texts and picture; a tap on an item tells the item
// listeners (with a mark style it also toggles the item's check mark); a drag scrolls the items.
// Texts too wide for their column can slide along while their item is held.
class List : public Control, private Base::Runtime::ITimerEventListener
{
public:
    List() = default;
    ~List() override;
    // An item is row1Height high (plus row2Height for two lines); column2Width -1 gives the first
    // column the whole width.
    result Construct(const Rectangle& rect, ListStyle style, ListItemFormat format, int row1Height,
                     int row2Height, int column1Width, int column2Width);

    // Texts and bitmaps may be null; the list keeps copies.
    result AddItem(const Base::String* pText1, const Base::String* pText2, const Bitmap* pBitmap1,
                   const Bitmap* pBitmap2, int itemId = -1);
    result SetItemAt(int index, const Base::String* pText1, const Base::String* pText2,
                     const Bitmap* pBitmap1, const Bitmap* pBitmap2, int itemId = -1);
    result RemoveItemAt(int index);
    void RemoveAllItems();
    int GetItemCount() const { return static_cast<int>(items_.size()); }
    // -1 when the index is out of range.
    int GetItemIdAt(int index) const;
    // -1 when no item has the id.
    int GetItemIndexFromItemId(int itemId) const;
    Base::String GetItemText1At(int index) const;
    Base::String GetItemText2At(int index) const;

    result SetItemChecked(int index, bool check);
    bool IsItemChecked(int index) const;
    ListStyle GetStyle() const { return style_; }

    // Scrolls so that the first item, or the given one, is at the top (as far as the items reach).
    void ScrollToTop();
    result ScrollToTop(int index);
    int GetTopDrawnItemIndex() const;

    // Which texts slide (none at first).
    void EnableTextSlide(ListItemText text);
    void DisableTextSlide(ListItemText text);

    // Stretched behind each item; the focused one behind the item under the finger.
    result SetNormalItemBackgroundBitmap(const Bitmap& bitmap);
    result SetFocusedItemBackgroundBitmap(const Bitmap& bitmap);
    void AddItemEventListener(const IItemEventListener& listener);
    void RemoveItemEventListener(const IItemEventListener& listener);

    void OnDump(DumpEntry& entry) const override;

protected:
    void DrawLook(Canvas& canvas) override;
    void OnTouchEvent(const TouchEventInfo& info) override;
    bool OnWheel(const Point& position, int steps) override;

private:
    friend struct Ui::UiAccess;
    // One entry of the list.
    struct Item
    {
        Base::String text1;
        Base::String text2;
        std::shared_ptr<Bitmap> bitmap1;
        std::shared_ptr<Bitmap> bitmap2;
        int itemId = -1;
        bool checked = false;
    };
    Item MakeItem(const Base::String* pText1, const Base::String* pText2, const Bitmap* pBitmap1,
                  const Bitmap* pBitmap2, int itemId) const;
    int ItemHeight() const;
    int ScrollRange() const;
    int ItemAt(int y) const;
    void SetScroll(int scroll);
    void DrawItem(Canvas& canvas, int index, const Rectangle& row) const;
    // slides: whether this text of the held item slides.
    void DrawText(Canvas& canvas, const Base::String& text, int slides, const Rectangle& box, int size,
                  const Color& color) const;
    int TextColumnWidth() const;
    int SlideRange() const;
    void StartSlide();
    void StopSlide();
    void OnTimerExpired(Base::Runtime::Timer& timer) override;
    void ChooseItem(int index);

    ListStyle style_ = LIST_STYLE_NORMAL;
    ListItemFormat format_ = LIST_ITEM_SINGLE_TEXT;
    int row1Height_ = 0;
    int row2Height_ = 0;
    int column1Width_ = 0;
    int column2Width_ = -1;
    std::vector<Item> items_;
    int scroll_ = 0;
    int pressedIndex_ = -1;
    bool dragging_ = false;
    int dragStartScroll_ = 0;
    std::unique_ptr<Bitmap> normalBackground_;
    std::unique_ptr<Bitmap> focusedBackground_;
    std::vector<IItemEventListener*> itemListeners_;
    int slideTexts_ = 0;
    int slideOffset_ = 0;
    Base::Runtime::Timer slideTimer_;
};

// A bar with a thumb for choosing a whole number in a range, by dragging the thumb or tapping the

// A control with an integer value inside a range.
class RangeControl : public Control
{
public:
    // minValue below maxValue (E_INVALID_ARG otherwise); the value is clamped into the new range.
    result SetRange(int minValue, int maxValue);
    void GetRange(int& minValue, int& maxValue) const;
    // E_OUT_OF_RANGE outside the range.
    result SetValue(int value);
    int GetValue() const { return value_; }

protected:
    // Sets the range with the value at its start, before the control is constructed.
    result InitRange(int minValue, int maxValue);

    int min_ = 0;
    int max_ = 100;
    int value_ = 0;
};

// bar; shows its value and, optionally, a title above the bar.
class Slider : public RangeControl
{
public:
    Slider() = default;
    result Construct(const Rectangle& rect, BackgroundStyle backgroundStyle, bool showTitle, int minValue,
                     int maxValue, GroupStyle groupStyle = GROUP_STYLE_NONE);

    void SetTitleText(const Base::String& title);
    Base::String GetTitleText() const { return title_; }

    Base::String GetTextForDump() const override { return title_; }
    void OnDump(DumpEntry& entry) const override;

protected:
    void DrawLook(Canvas& canvas) override;
    void OnTouchEvent(const TouchEventInfo& info) override;

private:
    Rectangle BarBounds() const;
    int ValueAtX(int x) const;

    BackgroundStyle backgroundStyle_ = BACKGROUND_STYLE_DEFAULT;
    GroupStyle groupStyle_ = GROUP_STYLE_NONE;
    bool showTitle_ = false;
    Base::String title_;
    bool dragging_ = false;
};

// A bar that fills from the left as its value moves through its range, with the percentage shown.
class Progress : public RangeControl
{
public:
    Progress() = default;
    result Construct(const Rectangle& rect, int minValue, int maxValue);

    // The filled share, 0 .. 100.
    int GetPercentComplete() const;

    void OnDump(DumpEntry& entry) const override;

protected:
    void DrawLook(Canvas& canvas) override;
};

} // namespace Controls
} // namespace Ui
} // namespace Osp
