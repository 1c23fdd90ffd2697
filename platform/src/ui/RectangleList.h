// Lists of rectangles to repaint or present, kept short by merging.
#pragma once

#include <osp/Graphics.h>

#include <cstddef>
#include <vector>

namespace Osp
{
namespace Ui
{

// Adds the rectangle to the list, merged with every one it touches; past `most` rectangles the list
// becomes one that spans them all.
void AddMergedRectangle(std::vector<Graphics::Rectangle>& list, Graphics::Rectangle area, size_t most);

} // namespace Ui
} // namespace Osp
