/*
 * Starts xdg-open on a picture's real path and reports success once the process has started,
 * without waiting for it to end.
 */
#include "DesktopViewer.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace Osp
{
namespace Hosts
{

result DesktopViewer::Open(const Base::String&, const std::string& realPath)
{
    std::string program = "xdg-open";
    std::string path = realPath;
    char* argv[] = {program.data(), path.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return E_SYSTEM;
    // Reaps the child in the background, so that no zombie process stays behind.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return E_SUCCESS;
}

} // namespace Hosts
} // namespace Osp
