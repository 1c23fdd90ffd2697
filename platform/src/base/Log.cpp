#include "Format.h"

#include <osp/Base.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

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
    Sink& sink = TheSink();
    std::lock_guard<std::mutex> lock(sink.mutex);
    if (sink.file)
        std::fclose(sink.file);
    sink.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void SetEchoToStderr(bool echo)
{
    Sink& sink = TheSink();
    std::lock_guard<std::mutex> lock(sink.mutex);
    sink.echo = echo;
}

} // namespace Osp::Base::Log
