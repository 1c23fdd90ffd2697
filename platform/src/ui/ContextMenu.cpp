/*
 * Shows a list of text items beside an anchor point and reports the action id of the one chosen.
 * The control itself covers the whole screen while the list takes only part of it, so touches
 * outside the list also arrive here and close the menu. Drawing, hit testing and the dump all
 * derive their rows from GetListBounds, which is worked out afresh each time from the items, the
 * anchor and the control's size. The menu starts hidden and appears through SetShowState.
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

constexpr int ROW_HEIGHT = 68;
constexpr int SCREEN_MARGIN = 8;
// Space between the anchor and the list.
constexpr int ANCHOR_GAP = 4;

} // namespace

ContextMenu::~ContextMenu()
{
    Screen::Get().HideOverlay(*this);
}

// Only the list style is accepted. The anchor is kept as given, even off screen, because
// GetListBounds clamps the list later.
result ContextMenu::Construct(const Point& anchor, ContextMenuStyle style)
{
    if (IsConstructed())
        return E_INVALID_STATE;
    if (style != CONTEXT_MENU_STYLE_LIST)
        return E_INVALID_ARG;
    Dimension size = Screen::Get().GetSize();
    result r = ConstructControl(Rectangle(0, 0, size.width, size.height));
    if (IsFailed(r))
        return r;
    anchor_ = anchor;
    // The base version only sets the flag; this class's own SetShowState would go through
    // ShowMenuWindow.
    Control::SetShowState(false);
    return E_SUCCESS;
}

// Fails with E_OVERFLOW once MENU_ITEM_MAX items are present. Action ids are not checked, so two
// items may share one.
result ContextMenu::AddItem(const Base::String& text, int actionId)
{
    if (static_cast<int>(items_.size()) >= MENU_ITEM_MAX)
        return E_OVERFLOW;
    items_.push_back(MenuEntry{text, actionId});
    RequestRedraw();
    return E_SUCCESS;
}

void ContextMenu::RemoveAllItems()
{
    items_.clear();
    // The pressed row is an index into the items just removed.
    pressedRow_ = -1;
    RequestRedraw();
}

// Returns -1 for a bad index, but AddItem accepts -1 as an id too, so the result alone does not
// prove that the index was bad.
int ContextMenu::GetItemActionIdAt(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return -1;
    return items_[index].actionId;
}

Base::String ContextMenu::GetItemTextAt(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return Base::String();
    return items_[index].text;
}

void ContextMenu::AddActionEventListener(const IActionEventListener& listener)
{
    AddMenuListener(listeners_, listener);
}

void ContextMenu::RemoveActionEventListener(const IActionEventListener& listener)
{
    RemoveMenuListener(listeners_, listener);
}

result ContextMenu::SetShowState(bool state)
{
    if (!IsConstructed())
        return E_INVALID_STATE;
    // A press left over from the last showing must not highlight a row in the next one.
    pressedRow_ = -1;
    ShowMenuWindow(*this, state);
    return E_SUCCESS;
}

Rectangle ContextMenu::GetListBounds() const
{
    int width = MenuWidthFor(items_, GetWidth());
    // Rows shrink when the items would not fit: with height 800 and 12 items, (800 - 16) / 12
    // gives 65 instead of 68. The max avoids dividing by zero for an empty menu.
    int rowHeight = std::min(ROW_HEIGHT, (GetHeight() - 2 * SCREEN_MARGIN) / std::max(1, GetItemCount()));
    int height = rowHeight * GetItemCount() + 4;
    // Centred on the anchor, then pushed inside the margins. The inner max keeps the upper limit
    // from falling below the lower one, which std::clamp does not allow.
    int x = std::clamp(anchor_.x - width / 2, SCREEN_MARGIN,
                       std::max(SCREEN_MARGIN, GetWidth() - SCREEN_MARGIN - width));
    int below = anchor_.y + ANCHOR_GAP;
    int above = anchor_.y - ANCHOR_GAP - height;
    // Below the anchor if the list fits there, otherwise above. With height 800 and three items
    // the list is 3 * 68 + 4 = 208 high; from anchor y 700 it would end at 912, past 792, so it
    // starts at 700 - 4 - 208 = 488.
    int y = below + height <= GetHeight() - SCREEN_MARGIN ? below : above;
    y = std::clamp(y, SCREEN_MARGIN, std::max(SCREEN_MARGIN, GetHeight() - SCREEN_MARGIN - height));
    return Rectangle(x, y, width, height);
}

int ContextMenu::RowAt(const Point& point) const
{
    if (items_.empty())
        return -1;
    Rectangle list = GetListBounds();
    // Taking off the 4 pixels that GetListBounds added gives back its exact row height. DrawLook
    // must use the same sum, or touches would hit other rows than those drawn.
    MenuRows rows{list, (list.height - 4) / GetItemCount(), 0};
    return rows.EntryAt(point, GetItemCount());
}

void ContextMenu::DrawLook(Canvas& canvas)
{
    if (items_.empty())
        return;
    Rectangle list = GetListBounds();
    MenuRows rows{list, (list.height - 4) / GetItemCount(), 0};
    DrawMenuRows(canvas, rows, items_, pressedRow_, Base::String());
}

void ContextMenu::OnTouchEvent(const TouchEventInfo& info)
{
    int row = -1;
    auto rowAt = [this](const Point& point) { return RowAt(point); };
    switch (TrackMenuTouch(*this, info, GetListBounds(), pressedRow_, row, rowAt))
    {
    case MENU_TOUCH_CHOSEN:
    {
        // The id is copied first, because hiding the menu and running the listeners may change the
        // items. The menu is already hidden when the listeners run.
        int actionId = items_[row].actionId;
        SetShowState(false);
        ReportMenuAction(*this, listeners_, actionId);
        break;
    }
    case MENU_TOUCH_OUTSIDE:
        SetShowState(false);
        break;
    default:
        break;
    }
}

void ContextMenu::OnBoundsChanged()
{
    if (GetShowState())
        CoverScreen(*this);
}

void ContextMenu::OnDump(DumpEntry& entry) const
{
    entry.Set("style", "list");
    DumpEntry anchor = entry.SetArray("anchor");
    anchor.Append(anchor_.x);
    anchor.Append(anchor_.y);
    Rectangle list = GetListBounds();
    DumpEntry bounds = entry.SetArray("list");
    bounds.Append(list.x);
    bounds.Append(list.y);
    bounds.Append(list.width);
    bounds.Append(list.height);
    // Unlike RowAt and DrawLook this has no early return for an empty menu, so the max guards the
    // division.
    MenuRows rows{list, (list.height - 4) / std::max(1, GetItemCount()), 0};
    DumpEntry items = entry.SetArray("items");
    for (int i = 0; i < GetItemCount(); ++i)
    {
        DumpEntry object = items.AppendObject();
        object.Set("text", items_[static_cast<size_t>(i)].text);
        object.Set("action", items_[static_cast<size_t>(i)].actionId);
        object.SetScreen(*this, rows.EntryBounds(i));
    }
}

} // namespace Controls
} // namespace Ui
} // namespace Osp
