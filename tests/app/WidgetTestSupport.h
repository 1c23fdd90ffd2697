// What the widget tests share: the build's resource folder and where a control lies on the screen.
#pragma once

#include "TestFolders.h"

#include <osp/Ui.h>

#include <filesystem>

namespace widget_test
{

// The build's Res/ folder.
inline std::filesystem::path BuiltRes()
{
    return test_folders::Resources();
}

// The screen point at the middle of a shown control.
inline Osp::Graphics::Point ScreenCentre(const Osp::Ui::Control& control)
{
    Osp::Graphics::Rectangle bounds = Osp::Ui::GetScreenBoundsOf(control);
    return Osp::Graphics::Point(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2);
}

} // namespace widget_test
