#include "StorageHook.h"

#include <osp/Io.h>

namespace Osp
{
namespace Io
{

namespace
{

StorageHook storageHook = nullptr;

} // namespace

void SetStorageHook(StorageHook hook)
{
    // The file writer reads the hook: it changes only while the writer is idle.
    WaitForWrites();
    storageHook = hook;
}

void TellStorage(const std::string& realPath)
{
    if (storageHook != nullptr)
        storageHook(realPath);
}

bool SyncsFiles()
{
    return storageHook == nullptr;
}

} // namespace Io
} // namespace Osp
