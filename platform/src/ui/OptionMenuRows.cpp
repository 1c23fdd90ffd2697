/*
 * Paints and measures lists of menu entries, turns touch points into entry indexes, and puts a
 * menu window on or off the screen's overlay list. EntryAt and EntryBounds share one row grid, so
 * a row is hit where DrawMenuRows paints it. The caller owns the listener list: AddMenuListener
 * and RemoveMenuListener edit it in place, while ReportMenuAction walks a copy.
 */
#include "OptionMenuRows.h"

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

const Color MENU_COLOR(40, 44, 52);
const Color MENU_BORDER(120, 130, 150);
const Color PRESSED_COLOR(32, 122, 204);
const Color HEADING_COLOR(24, 44, 78);
const Color DIVIDER_COLOR(70, 76, 90);
const Color TEXT_COLOR(255, 255, 255);

constexpr int TEXT_PADDING = 24;

} // namespace

int MenuRows::EntryAt(const Point& point, int entryCount) const
{
    // The height check also guards the division below, as rowHeight starts out as 0.
    if (!box.Contains(point) || rowHeight <= 0)
        return -1;
    // With box.y 100, rowHeight 60 and one header row, y 170 gives 70 / 60 - 1 = 0, the first
    // entry, while y 130 gives -1, so a touch on the heading chooses nothing.
    int entry = (point.y - box.y) / rowHeight - headerRows;
    return entry >= 0 && entry < entryCount ? entry : -1;
}

Rectangle MenuRows::EntryBounds(int entry) const
{
    return Rectangle(box.x, box.y + (entry + headerRows) * rowHeight, box.width, rowHeight);
}

void DrawMenuRows(Canvas& canvas, const MenuRows& rows, const std::vector<MenuEntry>& entries, int pressed,
                  const Base::String& heading)
{
    canvas.FillRoundRectangle(MENU_BORDER, rows.box, Dimension(10, 10));
    Rectangle inner(rows.box.x + 2, rows.box.y + 2, rows.box.width - 4, rows.box.height - 4);
    canvas.FillRoundRectangle(MENU_COLOR, inner, Dimension(8, 8));
    if (rows.headerRows > 0)
    {
        // The fill starts 2 pixels below the box top, so taking 2 off the height ends it exactly
        // where the first entry begins under a single heading row.
        Rectangle head(inner.x, inner.y, inner.width, rows.rowHeight - 2);
        canvas.FillRectangle(HEADING_COLOR, head);
        TextBox text(heading, Graphics::FONT_STYLE_BOLD, MENU_TEXT_SIZE);
        text.Draw(canvas,
                  Rectangle(head.x + TEXT_PADDING, head.y, head.width - 2 * TEXT_PADDING, head.height),
                  ALIGNMENT_LEFT, ALIGNMENT_MIDDLE, TEXT_COLOR);
    }
    for (int i = 0; i < static_cast<int>(entries.size()); ++i)
    {
        Rectangle row = rows.EntryBounds(i);
        // The row spans the whole box; the cell takes the inner width so that the highlight leaves
        // the side borders visible.
        Rectangle cell(inner.x, row.y, inner.width, row.height);
        if (i == pressed)
            canvas.FillRectangle(PRESSED_COLOR, cell);
        if (i > 0)
            canvas.FillRectangle(DIVIDER_COLOR, Rectangle(cell.x + 8, cell.y, cell.width - 16, 1));
        TextBox text(entries[i].text, Graphics::FONT_STYLE_PLAIN, MENU_TEXT_SIZE);
        text.Draw(canvas,
                  Rectangle(cell.x + TEXT_PADDING, cell.y, cell.width - 2 * TEXT_PADDING, cell.height),
                  ALIGNMENT_LEFT, ALIGNMENT_MIDDLE, TEXT_COLOR);
    }
}

int MenuWidthFor(const std::vector<MenuEntry>& entries, int screenWidth)
{
    int widest = 0;
    for (const MenuEntry& entry : entries)
    {
        TextBox text(entry.text, Graphics::FONT_STYLE_PLAIN, MENU_TEXT_SIZE);
        widest = std::max(widest, text.GetWidth());
    }
    // The extra 4 is the two 2 pixel borders. On a 480 pixel screen a widest text of 300 gives
    // 352, one of 100 is raised to 200 and one of 500 is held at 464. The inner max keeps the
    // upper limit from dropping below the lower one, which std::clamp requires.
    return std::clamp(widest + 2 * TEXT_PADDING + 4, 200, std::max(200, screenWidth - 16));
}

void CoverScreen(Container& window)
{
    Dimension size = Screen::Get().GetSize();
    Rectangle full(0, 0, size.width, size.height);
    if (window.GetBounds() != full)
        UiAccess::SetBoundsQuietly(window, full);
}

void ShowMenuWindow(Container& window, bool state)
{
    window.Control::SetShowState(state);
    if (state)
    {
        // Sized before ShowOverlay centres it, since only a full-size window is centred to 0, 0.
        CoverScreen(window);
        Screen::Get().ShowOverlay(window);
    }
    else
        Screen::Get().HideOverlay(window);
}

bool ReportMenuAction(const Control& source, const std::vector<IActionEventListener*>& listeners,
                      int actionId)
{
    unsigned long long serial = UiAccess::Serial(source);
    // A listener may change the list or delete the source, so the loop runs over a copy and looks
    // the source up by serial before each call.
    std::vector<IActionEventListener*> copy = listeners;
    for (IActionEventListener* listener : copy)
    {
        if (!ControlRegistry::Find(serial))
            return false;
        listener->OnActionPerformed(source, actionId);
    }
    return ControlRegistry::Find(serial) != nullptr;
}

void AddMenuListener(std::vector<IActionEventListener*>& listeners, const IActionEventListener& listener)
{
    auto* pointer = const_cast<IActionEventListener*>(&listener);
    // A listener added twice is kept once, so it hears of each action once.
    if (std::find(listeners.begin(), listeners.end(), pointer) == listeners.end())
        listeners.push_back(pointer);
}

void RemoveMenuListener(std::vector<IActionEventListener*>& listeners, const IActionEventListener& listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), &listener), listeners.end());
}

} // namespace Controls
} // namespace Ui
} // namespace Osp
