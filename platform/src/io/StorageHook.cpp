#include "StorageHook.h"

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
