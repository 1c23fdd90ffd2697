// What the platform tells a host's storage about the files it changes (private to the platform and
// its hosts). The browser keeps the data folder in storage of its own that must be written back.
#pragma once

#include <string>

namespace Osp
{
namespace Io
{

// Called with the real path of a file the platform has replaced atomically, written and closed, or
// removed, and of a folder it has made or removed.
using StorageHook = void (*)(const std::string& realPath);

// Null: no host is told.
void SetStorageHook(StorageHook hook);
void TellStorage(const std::string& realPath);

// Whether a file's sync (fsync) stays with the file system. A host whose storage is written back
// through the hook (the browser's, where a sync writes the whole data folder and waits for it) has
// none of its own.
bool SyncsFiles();

} // namespace Io
} // namespace Osp
