/*
 * Opens the window host, gives it its icon and runs the application inside it; returns the
 * application's exit code, or 1 without a display.
 */
#include "DesktopHost.h"
#include "SdlHost.h"

#include <iostream>

namespace Osp
{
namespace Hosts
{

int RunDesktop(const std::string& title, const std::string& icon, double scale, const std::string& dataDir,
               const char* program, const std::function<int()>& runApplication)
{
    // Stays alive until runApplication has returned.
    SdlHost host;
    std::string error;
    if (!host.Open(title, scale, dataDir, error))
    {
        std::cerr << program << ": no display is available (" << error << "); use --headless\n";
        return 1;
    }
    host.SetIcon(icon);
    return runApplication();
}

} // namespace Hosts
} // namespace Osp
