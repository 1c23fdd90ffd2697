/*
 * Runs the application inside an SDL window: RunDesktop and the C-named entry both pass their
 * arguments unchanged to RunInWindow, which opens the host, sets the icon and returns the
 * application's status.
 */
#include "DesktopHost.h"
#include "SdlHost.h"

#include <iostream>

namespace Osp
{
namespace Hosts
{

namespace
{

int RunInWindow(const std::string& title, const std::string& icon, double scale, const std::string& dataDir,
                const char* program, const std::function<int()>& runApplication)
{
    // A local, so the window and its services last as long as the application runs and are gone
    // once this function returns, on the early return too.
    SdlHost host;
    std::string error;
    if (!host.Open(title, scale, dataDir, error))
    {
        std::cerr << program << ": no display is available (" << error << "); use --headless\n";
        return 1;
    }
    // Needs the window that Open made.
    host.SetIcon(icon);
    return runApplication();
}

} // namespace

int RunDesktop(const std::string& title, const std::string& icon, double scale, const std::string& dataDir,
               const char* program, const std::function<int()>& runApplication)
{
    return RunInWindow(title, icon, scale, dataDir, program, runApplication);
}

} // namespace Hosts
} // namespace Osp

// The window module's entry, which the program finds by this name when it opens a window.
extern "C" int OspRunDesktopInWindow(const std::string& title, const std::string& icon, double scale,
                                     const std::string& dataDir, const char* program,
                                     const std::function<int()>& runApplication)
{
    return Osp::Hosts::RunInWindow(title, icon, scale, dataDir, program, runApplication);
}
