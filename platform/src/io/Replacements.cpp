#include "Replacements.h"

#include "IoErrors.h"
#include "StorageHook.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace Osp
{
namespace Io
{

namespace
{

#ifdef __EMSCRIPTEN__
// The browser's build runs on one thread: its replacements complete as they are made.
constexpr bool HAS_WRITER = false;
#else
constexpr bool HAS_WRITER = true;
#endif

struct Replacement
{
    int fd;
    std::string tempPath;
    std::string realPath;
};

result Complete(const Replacement& job)
{
    result r = SyncAndRename(job.fd, job.tempPath, job.realPath);
    close(job.fd);
    if (IsFailed(r))
        unlink(job.tempPath.c_str());
    return r;
}

// A replacement that a later one of the same file supersedes is not synced: nothing waiting for the
// writer could see it.
result Drop(const Replacement& job)
{
    close(job.fd);
    unlink(job.tempPath.c_str());
    return E_SUCCESS;
}

// One thread, started with the first replacement, that completes them in the order handed over.
class Writer
{
public:
    // False when the writer cannot take the job (the process is ending, or no thread can start):
    // the caller completes it itself. earlier is the failure to tell of realPath, if any.
    bool Take(Replacement& job, result& earlier);
    void WaitUntilIdle();
    // The failure of realPath's last replacement not yet told, which is then told.
    result TakeFailure(const std::string& realPath);
    void Hold(bool hold);
    // Completes what the writer holds and ends its thread; later jobs are the callers' own.
    void Stop();

private:
    void Run();
    bool IsReplacedLater(const std::string& realPath) const;
    result TakeFailureLocked(const std::string& realPath);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Replacement> queue_;
    // The failed replacement of a path, kept until that path is handed over again or replaced.
    std::map<std::string, result> failures_;
    bool busy_ = false;
    bool held_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

Writer& TheWriter()
{
    // Never destroyed: a file may be saved while the process ends, after Stop.
    static Writer& writer = *new Writer;
    return writer;
}

void Writer::Stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        held_ = false;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

bool Writer::Take(Replacement& job, result& earlier)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_)
        return false;
    if (!thread_.joinable())
    {
        try
        {
            thread_ = std::thread(&Writer::Run, this);
        }
        catch (const std::system_error& error)
        {
            AppLogException("Cannot start the file writer (%s): files are written as they are saved",
                            error.what());
            return false;
        }
        // Every save accepted is on disk before the process ends.
        std::atexit([] { TheWriter().Stop(); });
    }
    earlier = TakeFailureLocked(job.realPath);
    queue_.push_back(std::move(job));
    changed_.notify_all();
    return true;
}

result Writer::TakeFailureLocked(const std::string& realPath)
{
    auto failed = failures_.find(realPath);
    if (failed == failures_.end())
        return E_SUCCESS;
    result r = failed->second;
    failures_.erase(failed);
    return r;
}

result Writer::TakeFailure(const std::string& realPath)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return TakeFailureLocked(realPath);
}

void Writer::WaitUntilIdle()
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void Writer::Hold(bool hold)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = hold;
    }
    changed_.notify_all();
}

bool Writer::IsReplacedLater(const std::string& realPath) const
{
    return std::any_of(queue_.begin(), queue_.end(),
                       [&](const Replacement& later) { return later.realPath == realPath; });
}

void Writer::Run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (true)
    {
        changed_.wait(lock, [this] { return (!held_ && !queue_.empty()) || (stopping_ && queue_.empty()); });
        if (queue_.empty())
            return;
        Replacement job = std::move(queue_.front());
        queue_.pop_front();
        bool superseded = IsReplacedLater(job.realPath);
        busy_ = true;
        lock.unlock();
        result r = superseded ? Drop(job) : Complete(job);
        if (IsFailed(r))
            AppLogException("Saving %s failed: %s; the file keeps its earlier content", job.realPath.c_str(),
                            GetErrorMessage(r));
        lock.lock();
        if (IsFailed(r))
            failures_[job.realPath] = r;
        else
            failures_.erase(job.realPath);
        busy_ = false;
        changed_.notify_all();
    }
}

} // namespace

bool IsReplacedInBackground(const std::string& realPath)
{
    return HAS_WRITER && SyncsFiles() && IsApplicationState(realPath);
}

result FinishReplacement(int fd, const std::string& tempPath, const std::string& realPath)
{
    Replacement job{fd, tempPath, realPath};
    result earlier = E_SUCCESS;
    // A writer that cannot take the job holds none.
    return TheWriter().Take(job, earlier) ? earlier : Complete(job);
}

void WaitForWrites()
{
    TheWriter().WaitUntilIdle();
}

void WaitForWritesBefore(const std::string& realPath)
{
    if (!IsInResourceFolder(realPath))
        WaitForWrites();
}

result WaitForReplacementOf(const std::string& realPath)
{
    TheWriter().WaitUntilIdle();
    return TheWriter().TakeFailure(realPath);
}

void HoldWrites(bool hold)
{
    TheWriter().Hold(hold);
}

} // namespace Io
} // namespace Osp
