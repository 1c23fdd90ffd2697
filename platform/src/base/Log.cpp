#include "Format.h"

#include <osp/Base.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace Osp::Base::Log
{
namespace
{

struct Sink
{
    std::mutex mutex;
    FILE* file = nullptr;
    bool echo = true;

    ~Sink()
    {
        if (file)
            std::fclose(file);
    }
};

Sink& TheSink()
{
    static Sink sink;
    return sink;
}

// Appends only to a regular file, opened without blocking, so a FIFO or a device in the log's
// place never stalls the start.
FILE* OpenLogFile(const std::string& path, std::string& refusal)
{
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        refusal = errno == ENXIO ? "a FIFO" : std::strerror(errno);
        return nullptr;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || fcntl(fd, F_SETFL, O_APPEND) != 0)
    {
        refusal = "not a regular file";
        close(fd);
        return nullptr;
    }
    FILE* file = fdopen(fd, "a");
    if (file == nullptr)
        close(fd);
    return file;
}

} // namespace

void Write(Level level, const char* function, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string message = Detail::VFormatUtf8(format, args);
    va_end(args);
    const char* tag = level == LEVEL_EXCEPTION ? "EXCEPTION" : "INFO";
    Sink& sink = TheSink();
    std::lock_guard<std::mutex> lock(sink.mutex);
    if (sink.echo)
        std::fprintf(stderr, "[%s] %s (%d) > %s\n", tag, function, line, message.c_str());
    if (sink.file)
    {
        std::fprintf(sink.file, "[%s] %s (%d) > %s\n", tag, function, line, message.c_str());
        std::fflush(sink.file);
    }
}

void SetFile(const std::string& path)
{
    std::string refusal;
    {
        Sink& sink = TheSink();
        std::lock_guard<std::mutex> lock(sink.mutex);
        if (sink.file)
            std::fclose(sink.file);
        sink.file = path.empty() ? nullptr : OpenLogFile(path, refusal);
    }
    if (!refusal.empty())
        AppLogException("Refusing the log file %s: %s", path.c_str(), refusal.c_str());
}

void SetEchoToStderr(bool echo)
{
    Sink& sink = TheSink();
    std::lock_guard<std::mutex> lock(sink.mutex);
    sink.echo = echo;
}

} // namespace Osp::Base::Log
