// The host that shows the application to a person, picked by the build: a window on the desktop, a
// canvas in the browser.
#pragma once

#include <functional>
#include <string>

namespace Osp
{
namespace Hosts
{

// Opens the host titled title with the icon at a virtual path, at scale times the screen's size (0:
// what fits), with screenshots going to dataDir, and runs the application in it. When no host can
// be opened, says why on standard error (naming program) and returns 1.
int RunDesktop(const std::string& title, const std::string& icon, double scale, const std::string& dataDir,
               const char* program, const std::function<int()>& runApplication);

} // namespace Hosts
} // namespace Osp
