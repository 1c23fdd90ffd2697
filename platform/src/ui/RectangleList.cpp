/*
 * Keeps a list of rectangles short by growing each new one over the neighbours it touches, and
 * falls back to a single bounding rectangle past a limit.
 */
#include "RectangleList.h"

#include <algorithm>

namespace Osp
{
namespace Ui
{

using Graphics::Rectangle;

namespace
{

Rectangle Union(const Rectangle& a, const Rectangle& b)
{
    int left = std::min(a.x, b.x);
    int top = std::min(a.y, b.y);
    int right = std::max(a.x + a.width, b.x + b.width);
    int bottom = std::max(a.y + a.height, b.y + b.height);
    return Rectangle(left, top, right - left, bottom - top);
}

bool Touches(const Rectangle& a, const Rectangle& b)
{
    // Shared edges count as touching: x from 0 to 10 meets x from 10 to 20.
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

} // namespace

void AddMergedRectangle(std::vector<Rectangle>& list, Rectangle area, size_t most)
{
    if (area.IsEmpty())
        return;
    for (auto it = list.begin(); it != list.end();)
        if (Touches(*it, area))
        {
            area = Union(*it, area);
            list.erase(it);
            // The grown rectangle may now reach entries already passed over, so the search starts
            // again; it ends because each merge removes an entry.
            it = list.begin();
        }
        else
            ++it;
    list.push_back(area);
    if (list.size() > most)
    {
        Rectangle all = list.front();
        for (const Rectangle& r : list)
            all = Union(all, r);
        list.assign(1, all);
    }
}

} // namespace Ui
} // namespace Osp
