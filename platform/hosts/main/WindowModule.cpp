// The desktop host from the window module: SDL and the libraries it needs are loaded only when a
// window opens, so that a headless run starts without them.
#include "DesktopHost.h"

#include <dlfcn.h>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <vector>

namespace Osp
{
namespace Hosts
{

namespace
{

using EntryPoint = int(const std::string&, const std::string&, double, const std::string&, const char*,
                       const std::function<int()>&);

constexpr const char* MODULE_FILE = "osp-window.so";
constexpr const char* ENTRY_POINT = "OspRunDesktopInWindow";

// Beside the program in a build tree, else where it is installed below the program's prefix.
std::vector<std::filesystem::path> ModulePlaces()
{
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return {exe.parent_path() / MODULE_FILE,
            exe.parent_path().parent_path() / OSP_WINDOW_MODULE_DIR / MODULE_FILE};
}

EntryPoint* LoadEntryPoint(std::string& why)
{
    for (const std::filesystem::path& place : ModulePlaces())
    {
        std::error_code error;
        if (!std::filesystem::exists(place, error))
            continue;
        void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr)
        {
            why = dlerror();
            return nullptr;
        }
        if (void* entry = dlsym(module, ENTRY_POINT))
            return reinterpret_cast<EntryPoint*>(entry);
        why = place.string() + " has no " + ENTRY_POINT;
        return nullptr;
    }
    why = std::string(MODULE_FILE) + " is not installed";
    return nullptr;
}

} // namespace

int RunDesktop(const std::string& title, const std::string& icon, double scale, const std::string& dataDir,
               const char* program, const std::function<int()>& runApplication)
{
    std::string why;
    EntryPoint* run = LoadEntryPoint(why);
    if (run == nullptr)
    {
        std::cerr << program << ": cannot open a window (" << why << "); use --headless\n";
        return 1;
    }
    return run(title, icon, scale, dataDir, program, runApplication);
}

} // namespace Hosts
} // namespace Osp
