// The last step of replacing files (private to the platform): the sync and the rename, done on one
// writer thread in the order the replacements were handed over.
#pragma once

#include <osp/Io.h>

#include <string>

namespace Osp
{
namespace Io
{

// Whether the sync and rename of a replacement of realPath are left to the writer thread: for the
// application's own state, whose savers tell of a failure with the next save, where the file
// system syncs files itself. Whether a path is depends only on the roots and the storage hook,
// which change only while the writer is idle.
bool IsReplacedInBackground(const std::string& realPath);

// Hands the writer fd, open on tempPath with the new content written, to sync it, close it and
// rename tempPath over realPath (on failure tempPath is removed). The result is that of the
// previous replacement of realPath when it failed since the last handing over of realPath and no
// later one succeeded; when no writer thread can start, the work is done here and the result is
// its own.
result FinishReplacement(int fd, const std::string& tempPath, const std::string& realPath);

// Waits for the writer; the result is the failure of the last replacement of realPath when no later
// one of it succeeded, which is then told.
result WaitForReplacementOf(const std::string& realPath);

// Waits for the writer unless realPath lies in the resource folder, which the writer never writes.
void WaitForWritesBefore(const std::string& realPath);

// While held, the writer starts no replacement (for tests; a wait for the writer then blocks until
// released).
void HoldWrites(bool hold);

} // namespace Io
} // namespace Osp
