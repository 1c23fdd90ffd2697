/*
 * Keeps a two-level menu and runs it as a full-screen overlay that lists either the main items or
 * the sub-items of one of them under a heading. opened_ is the index of that main item, or -1 for
 * the main list. ShownItems, RowHeight, GetListBounds and RowAt all work from it, so what is drawn
 * and what a touch hits agree. A touch passes through TrackMenuTouch to Choose, which reports the
 * action and then closes the menu or opens the sub-list. Construct has to succeed before
 * SetShowState will work.
 */
#include "OptionMenuRows.h"
#include "Screen.h"

#include <algorithm>

namespace Osp
{
namespace Ui
{
namespace Controls
{

namespace
{

constexpr int LIST_MARGIN = 8;
constexpr int ROW_HEIGHT = 72;
// Low enough for eleven rows on a landscape screen.
constexpr int ROW_HEIGHT_MIN = 40;

} // namespace

OptionMenu::~OptionMenu()
{
    // Takes the menu off the screen before its members go, so that it is not left showing while
    // destroyed.
    Screen::Get().HideOverlay(*this);
}

result OptionMenu::Construct()
{
    if (IsConstructed())
        return E_INVALID_STATE;
    Dimension size = Screen::Get().GetSize();
    result r = ConstructControl(Rectangle(0, 0, size.width, size.height));
    if (IsFailed(r))
        return r;
    // The base class's version only marks the new menu hidden; this class's own would go through
    // ShowMenuWindow.
    Control::SetShowState(false);
    return E_SUCCESS;
}

result OptionMenu::AddItem(const Base::String& text, int actionId)
{
    if (static_cast<int>(items_.size()) >= MENU_ITEM_MAX)
        return E_OVERFLOW;
    items_.push_back(MainItem{MenuEntry{text, actionId}, {}});
    RequestRedraw();
    return E_SUCCESS;
}

result OptionMenu::SetItemAt(int mainIndex, const Base::String& text, int actionId)
{
    if (mainIndex < 0 || mainIndex >= GetItemCount())
        return E_OUT_OF_RANGE;
    items_[mainIndex].item = MenuEntry{text, actionId};
    RequestRedraw();
    return E_SUCCESS;
}

int OptionMenu::GetItemIndexFromActionId(int actionId) const
{
    // When several main items share an action id, the lowest index is returned. Sub-items are not
    // searched.
    for (int i = 0; i < GetItemCount(); ++i)
        if (items_[i].item.actionId == actionId)
            return i;
    return -1;
}

int OptionMenu::GetItemActionIdAt(int mainIndex) const
{
    if (mainIndex < 0 || mainIndex >= GetItemCount())
        return -1;
    return items_[mainIndex].item.actionId;
}

Base::String OptionMenu::GetItemTextAt(int mainIndex) const
{
    if (mainIndex < 0 || mainIndex >= GetItemCount())
        return Base::String();
    return items_[mainIndex].item.text;
}

result OptionMenu::AddSubItem(int mainIndex, const Base::String& text, int actionId)
{
    if (mainIndex < 0 || mainIndex >= GetItemCount())
        return E_OUT_OF_RANGE;
    std::vector<MenuEntry>& subItems = items_[mainIndex].subItems;
    if (static_cast<int>(subItems.size()) >= MENU_ITEM_MAX)
        return E_OVERFLOW;
    subItems.push_back(MenuEntry{text, actionId});
    RequestRedraw();
    return E_SUCCESS;
}

result OptionMenu::RemoveSubItemAt(int mainIndex, int subIndex)
{
    if (mainIndex < 0 || mainIndex >= GetItemCount())
        return E_OUT_OF_RANGE;
    std::vector<MenuEntry>& subItems = items_[mainIndex].subItems;
    if (subIndex < 0 || subIndex >= static_cast<int>(subItems.size()))
        return E_OUT_OF_RANGE;
    subItems.erase(subItems.begin() + subIndex);
    // An open sub-list that loses its last entry falls back to the main list instead of showing a
    // lone heading.
    if (opened_ == mainIndex && subItems.empty())
        opened_ = -1;
    // The indexes after the removed entry have shifted, so a row pressed earlier could now mean
    // another entry. Dropping it makes the release choose nothing.
    pressedRow_ = -1;
    RequestRedraw();
    return E_SUCCESS;
}

int OptionMenu::GetSubItemCount(int mainIndex) const
{
    if (mainIndex < 0 || mainIndex >= GetItemCount())
        return -1;
    return static_cast<int>(items_[mainIndex].subItems.size());
}

void OptionMenu::AddActionEventListener(const IActionEventListener& listener)
{
    AddMenuListener(listeners_, listener);
}

void OptionMenu::RemoveActionEventListener(const IActionEventListener& listener)
{
    RemoveMenuListener(listeners_, listener);
}

result OptionMenu::SetShowState(bool state)
{
    if (!IsConstructed())
        return E_INVALID_STATE;
    // Showing and hiding both reset to the main list, so a menu never reopens in the sub-list it
    // was left in.
    opened_ = -1;
    pressedRow_ = -1;
    ShowMenuWindow(*this, state);
    return E_SUCCESS;
}

std::vector<MenuEntry> OptionMenu::ShownItems() const
{
    if (opened_ >= 0)
        return items_[opened_].subItems;
    std::vector<MenuEntry> main;
    for (const MainItem& item : items_)
        main.push_back(item.item);
    return main;
}

int OptionMenu::RowHeight() const
{
    // An open sub-list needs one more row for its heading.
    int rows = static_cast<int>(ShownItems().size()) + (opened_ >= 0 ? 1 : 0);
    // An empty menu would otherwise divide by zero below.
    if (rows == 0)
        return ROW_HEIGHT;
    // Rows shrink to fit between the margins: with a height of 480, eleven rows get (480 - 16) /
    // 11 = 42 pixels, while three would get 154 and are held to 72.
    return std::clamp((GetHeight() - 2 * LIST_MARGIN) / rows, ROW_HEIGHT_MIN, ROW_HEIGHT);
}

Rectangle OptionMenu::GetListBounds() const
{
    int rows = static_cast<int>(ShownItems().size()) + (opened_ >= 0 ? 1 : 0);
    int height = rows * RowHeight() + 4;
    // The list is anchored to the bottom margin and grows upwards. On a screen 800 high, three
    // rows of 72 make a box of 220 whose top is at 572.
    return Rectangle(LIST_MARGIN, GetHeight() - LIST_MARGIN - height, GetWidth() - 2 * LIST_MARGIN, height);
}

int OptionMenu::RowAt(const Point& point) const
{
    // Counting the heading as a header row keeps it from being chosen, so entry 0 is the first
    // sub-item.
    MenuRows rows{GetListBounds(), RowHeight(), opened_ >= 0 ? 1 : 0};
    return rows.EntryAt(point, static_cast<int>(ShownItems().size()));
}

void OptionMenu::DrawLook(Canvas& canvas)
{
    canvas.FillRectangle(Color(0, 0, 0, 110), Rectangle(0, 0, GetWidth(), GetHeight()));
    std::vector<MenuEntry> shown = ShownItems();
    if (shown.empty())
        return;
    MenuRows rows{GetListBounds(), RowHeight(), opened_ >= 0 ? 1 : 0};
    Base::String heading = opened_ >= 0 ? items_[opened_].item.text : Base::String();
    DrawMenuRows(canvas, rows, shown, pressedRow_, heading);
}

void OptionMenu::OnTouchEvent(const TouchEventInfo& info)
{
    int row = -1;
    auto rowAt = [this](const Point& point) { return RowAt(point); };
    switch (TrackMenuTouch(*this, info, GetListBounds(), pressedRow_, row, rowAt))
    {
    case MENU_TOUCH_CHOSEN:
        Choose(row);
        break;
    case MENU_TOUCH_OUTSIDE:
        Close();
        break;
    default:
        break;
    }
}

void OptionMenu::Choose(int row)
{
    if (opened_ >= 0)
    {
        // The id is copied before Close, which sets opened_ back to -1 and would make this index
        // invalid.
        int actionId = items_[opened_].subItems[row].actionId;
        Close();
        ReportMenuAction(*this, listeners_, actionId);
        return;
    }
    int actionId = items_[row].item.actionId;
    bool hasSubItems = !items_[row].subItems.empty();
    // An item without sub-items closes the menu before its listeners run, so what they show next
    // is not covered or hidden by it.
    if (!hasSubItems)
        Close();
    // False means a listener deleted this menu, so no member may be touched after it.
    if (!ReportMenuAction(*this, listeners_, actionId) || !hasSubItems)
        return;
    // The listeners may have hidden the menu or changed its items, so the row is checked again
    // before its sub-list opens.
    if (GetShowState() && row < GetItemCount() && !items_[row].subItems.empty())
    {
        opened_ = row;
        RequestRedraw();
    }
    else
        Close();
}

void OptionMenu::Close()
{
    SetShowState(false);
}

void OptionMenu::OnBoundsChanged()
{
    if (GetShowState())
        CoverScreen(*this);
}

void OptionMenu::OnDump(DumpEntry& entry) const
{
    MenuRows rows{GetListBounds(), RowHeight(), opened_ >= 0 ? 1 : 0};
    // Entries not currently listed get an empty rectangle: with opened_ at 1, only the sub-items
    // of main item 1 have real bounds.
    auto rowScreen = [&](int row, bool shown) { return shown ? rows.EntryBounds(row) : Rectangle(); };
    DumpEntry items = entry.SetArray("items");
    for (size_t i = 0; i < items_.size(); ++i)
    {
        const MainItem& main = items_[i];
        DumpEntry item = items.AppendObject();
        item.Set("text", main.item.text);
        item.Set("action", main.item.actionId);
        item.SetScreen(*this, rowScreen(static_cast<int>(i), opened_ < 0));
        DumpEntry subItems = item.SetArray("subItems");
        for (size_t k = 0; k < main.subItems.size(); ++k)
        {
            DumpEntry subItem = subItems.AppendObject();
            subItem.Set("text", main.subItems[k].text);
            subItem.Set("action", main.subItems[k].actionId);
            subItem.SetScreen(*this, rowScreen(static_cast<int>(k), opened_ == static_cast<int>(i)));
        }
    }
    entry.Set("opened", opened_);
}

} // namespace Controls
} // namespace Ui
} // namespace Osp
