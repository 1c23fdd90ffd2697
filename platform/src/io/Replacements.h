// The last step of replacing files (private to the platform): the sync and the rename, done on one
// writer thread in the order the replacements were handed over.
#pragma once

#include <osp/Io.h>

#include <string>

namespace Osp
{
namespace Io
{

// Takes over fd, open on tempPath with the new content written, to sync it, close it and rename
// tempPath over realPath; on failure tempPath is removed. For the application's own state, where
// the file system syncs files itself, this runs on the writer thread and the result is that of the
// previous replacement of realPath when it failed since the last handing over of realPath and no
// later one succeeded (its savers tell of a failure with the next save); else it runs here, after
// the writer's work, and the result is its own.
result FinishReplacement(int fd, const std::string& tempPath, const std::string& realPath);

// Waits for the writer unless realPath lies in the resource folder, which the writer never writes.
void WaitForWritesBefore(const std::string& realPath);

// While held, the writer starts no replacement (for tests; a wait for the writer then blocks until
// released).
void HoldWrites(bool hold);

} // namespace Io
} // namespace Osp
