// Menus and pickers that open above the current form: the option menu, the context menu and the
// colour picker.
#pragma once

#include <osp/Base.h>
#include <osp/Graphics.h>
#include <osp/Ui.h>

#include <vector>

namespace Osp
{
namespace Ui
{
namespace Controls
{

enum ContextMenuStyle
{
    CONTEXT_MENU_STYLE_LIST
};

// Most main items of an option menu, sub-items of one main item, and items of a context menu.
constexpr int MENU_ITEM_MAX = 12;

// One entry of a menu: the text it shows and the action it reports.
struct MenuEntry
{
    Base::String text;
    int actionId = -1;
};

// The option key's menu: a list of main items rising from the bottom of the screen while shown.
// Choosing a main item reports its action; when it has sub-items they are shown next and choosing
// one reports its action too. A touch outside the list closes the menu. The owner deletes it.
class OptionMenu : public Container
{
public:
    OptionMenu() = default;
    ~OptionMenu() override;
    result Construct();

    // Past MENU_ITEM_MAX items E_OVERFLOW; an index outside the items E_OUT_OF_RANGE.
    result AddItem(const Base::String& text, int actionId);
    result SetItemAt(int mainIndex, const Base::String& text, int actionId);
    int GetItemCount() const { return static_cast<int>(items_.size()); }
    // -1 when no main item has the action.
    int GetItemIndexFromActionId(int actionId) const;
    int GetItemActionIdAt(int mainIndex) const;
    Base::String GetItemTextAt(int mainIndex) const;

    result AddSubItem(int mainIndex, const Base::String& text, int actionId);
    result RemoveSubItemAt(int mainIndex, int subIndex);
    // -1 for a main index outside the items.
    int GetSubItemCount(int mainIndex) const;

    void AddActionEventListener(const IActionEventListener& listener);
    void RemoveActionEventListener(const IActionEventListener& listener);

    // Opens the main list (true) or closes the menu (false).
    result SetShowState(bool state) override;
    // The main item whose sub-items are shown, or -1 while the main list is.
    int GetOpenedItemIndex() const { return opened_; }
    // Where the shown list lies on the screen.
    Rectangle GetListBounds() const;

    void OnDump(DumpEntry& entry) const override;

protected:
    void DrawLook(Canvas& canvas) override;
    void OnTouchEvent(const TouchEventInfo& info) override;
    void OnBoundsChanged() override;

private:
    // A main item and the sub-items it opens.
    struct MainItem
    {
        MenuEntry item;
        std::vector<MenuEntry> subItems;
    };
    std::vector<MenuEntry> ShownItems() const;
    int RowHeight() const;
    int RowAt(const Point& point) const;
    void Choose(int row);
    void Close();

    std::vector<MainItem> items_;
    std::vector<IActionEventListener*> listeners_;
    int opened_ = -1;
    int pressedRow_ = -1;
};

// A list of items next to an anchor point, kept on the screen; choosing an item reports its action
// and closes the menu, and so does a touch outside it. The owner deletes it.
class ContextMenu : public Container
{
public:
    ContextMenu() = default;
    ~ContextMenu() override;
    // anchor: the screen point the menu opens at (below it, or above when there is no room); the
    // only style is CONTEXT_MENU_STYLE_LIST, any other value is E_INVALID_ARG.
    result Construct(const Point& anchor, ContextMenuStyle style);

    // Past MENU_ITEM_MAX items E_OVERFLOW.
    result AddItem(const Base::String& text, int actionId);
    void RemoveAllItems();
    int GetItemCount() const { return static_cast<int>(items_.size()); }
    // -1 and an empty text for an index outside the items.
    int GetItemActionIdAt(int index) const;
    Base::String GetItemTextAt(int index) const;

    void AddActionEventListener(const IActionEventListener& listener);
    void RemoveActionEventListener(const IActionEventListener& listener);

    result SetShowState(bool state) override;
    // Where the list lies on the screen.
    Rectangle GetListBounds() const;

    void OnDump(DumpEntry& entry) const override;

protected:
    void DrawLook(Canvas& canvas) override;
    void OnTouchEvent(const TouchEventInfo& info) override;
    void OnBoundsChanged() override;

private:
    int RowAt(const Point& point) const;

    Point anchor_;
    std::vector<MenuEntry> items_;
    std::vector<IActionEventListener*> listeners_;
    int pressedRow_ = -1;
};

// Picks any colour with four bars (hue, saturation, brightness, transparency), each dragged or
// tapped and stepped one unit at a time by its arrows, and reports every change.
class ColorPicker : public Control
{
public:
    ColorPicker() = default;
    ~ColorPicker() override;
    // At the point, with the picker's own size (COLOR_PICKER_WIDTH x COLOR_PICKER_HEIGHT).
    result Construct(const Point& point);

    Color GetColor() const { return color_; }
    // Shows the colour without reporting it.
    void SetColor(const Color& color);

    void AddColorChangeEventListener(const IColorChangeEventListener& listener);
    void RemoveColorChangeEventListener(const IColorChangeEventListener& listener);

    void OnDump(DumpEntry& entry) const override;

    // The bars' settings: hue in 0 .. HUE_STEPS - 1, the others in 0 .. 255.
    enum Bar
    {
        BAR_HUE,
        BAR_SATURATION,
        BAR_BRIGHTNESS,
        BAR_TRANSPARENCY,
        BAR_COUNT
    };
    static constexpr int HUE_STEPS = 1530;
    int GetBarValue(Bar bar) const { return values_[bar]; }
    // Where a bar's track lies in the picker.
    Rectangle GetBarTrack(Bar bar) const;

protected:
    void DrawLook(Canvas& canvas) override;
    void OnTouchEvent(const TouchEventInfo& info) override;

private:
    int BarAt(const Point& point) const;
    void SetBarValue(Bar bar, int value);
    void DrawBar(Canvas& canvas, Bar bar) const;

    Color color_ = Color(255, 0, 0);
    int values_[BAR_COUNT] = {0, 255, 255, 255};
    std::vector<IColorChangeEventListener*> listeners_;
    int draggedBar_ = -1;
};

constexpr int COLOR_PICKER_WIDTH = 460;
constexpr int COLOR_PICKER_HEIGHT = 320;

} // namespace Controls
} // namespace Ui
} // namespace Osp
