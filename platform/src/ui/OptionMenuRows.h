// What the option menu and the context menu share: the full-screen window they open in, the look
// of their rows and the reporting of a chosen action.
#pragma once

#include <osp/UiControls.h>

#include <vector>

namespace Osp
{
namespace Ui
{
namespace Controls
{

// Rows of menu entries in a box, one entry per row.
struct MenuRows
{
    Rectangle box;
    int rowHeight = 0;
    // Rows above the first entry (a heading).
    int headerRows = 0;

    // The entry under a point (screen pixels), or -1.
    int EntryAt(const Point& point, int entryCount) const;
    Rectangle EntryBounds(int entry) const;
};

// Paints the box with its entries, the pressed one highlighted, and an optional heading row.
void DrawMenuRows(Canvas& canvas, const MenuRows& rows, const std::vector<MenuEntry>& entries, int pressed,
                  const Base::String& heading);

// The width a list needs for its longest entry, within the screen.
int MenuWidthFor(const std::vector<MenuEntry>& entries, int screenWidth);

// Keeps a menu window covering the whole screen, whatever the screen's turn.
void CoverScreen(Container& window);

// What a touch on a menu's rows comes to once it is released.
enum MenuTouchResult
{
    MENU_TOUCH_GOING_ON,
    MENU_TOUCH_CHOSEN,
    MENU_TOUCH_OUTSIDE
};

// Follows the pressed row through a touch: a press lights the row under the finger, moving off it
// drops it, and a release on the same row chooses it (its index in row), while a touch that began
// and ended outside the list closes the menu.
template <typename RowAt>
MenuTouchResult TrackMenuTouch(const Control& menu, const TouchEventInfo& info, const Rectangle& list,
                               int& pressedRow, int& row, RowAt rowAt)
{
    Point at = info.GetCurrentPosition();
    switch (info.GetTouchStatus())
    {
    case TOUCH_PRESSED:
        pressedRow = rowAt(at);
        menu.RequestRedraw();
        return MENU_TOUCH_GOING_ON;
    case TOUCH_MOVED:
        if (pressedRow >= 0 && rowAt(at) != pressedRow)
        {
            pressedRow = -1;
            menu.RequestRedraw();
        }
        return MENU_TOUCH_GOING_ON;
    case TOUCH_RELEASED:
    {
        row = rowAt(at);
        bool chosen = row >= 0 && row == pressedRow;
        pressedRow = -1;
        if (chosen)
            return MENU_TOUCH_CHOSEN;
        if (!list.Contains(at) && !list.Contains(info.GetStartPosition()))
            return MENU_TOUCH_OUTSIDE;
        menu.RequestRedraw();
        return MENU_TOUCH_GOING_ON;
    }
    default:
        return MENU_TOUCH_GOING_ON;
    }
}

// Shows the menu window as a full-screen overlay, or hides it.
void ShowMenuWindow(Container& window, bool state);

// Tells the listeners of the action; false when one of them deleted the source.
bool ReportMenuAction(const Control& source, const std::vector<IActionEventListener*>& listeners,
                      int actionId);

void AddMenuListener(std::vector<IActionEventListener*>& listeners, const IActionEventListener& listener);
void RemoveMenuListener(std::vector<IActionEventListener*>& listeners, const IActionEventListener& listener);

constexpr int MENU_TEXT_SIZE = 30;

} // namespace Controls
} // namespace Ui
} // namespace Osp
