// What the widget tests share: the build's resource folder and where a control lies on the screen.
#pragma once

#include <osp/Ui.h>

#include <filesystem>

namespace widget_test
{

// The build's Res/ folder, two levels above the test program.
inline std::filesystem::path BuiltRes()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / ".." / ".." / "Res";
}

// The screen point at the middle of a shown control.
inline Osp::Graphics::Point ScreenCentre(const Osp::Ui::Control& control)
{
    Osp::Graphics::Rectangle bounds = Osp::Ui::GetScreenBoundsOf(control);
    return Osp::Graphics::Point(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2);
}

} // namespace widget_test
