/*
 * Formats log messages and hands each one to the line sink or, without one, to the terminal as its
 * mode allows; an open log file gets every line besides. The settings and the file live in one
 * shared Sink, and its mutex keeps lines from several threads apart.
 */
#include "Format.h"

#include <osp/Base.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Osp::Base::Log
{
namespace
{

struct Sink
{
    std::mutex mutex;
    FILE* file = nullptr;
    Terminal terminal = TERMINAL_EVERYTHING;
    std::string programName;
    LineSink lineSink;
    // The problems already shown on the terminal in TERMINAL_PROBLEMS.
    std::set<std::string> shownProblems;

    ~Sink()
    {
        if (file)
            std::fclose(file);
    }
};

Sink& TheSink()
{
    // Created on first use, so logging also works while other static objects are being built.
    static Sink sink;
    return sink;
}

// Appends only to a regular file, opened without blocking, so a FIFO or a device in the log's
// place never stalls the start.
FILE* OpenLogFile(const std::string& path, std::string& refusal)
{
    // With O_NONBLOCK, opening a FIFO that has no reader fails with ENXIO instead of waiting for
    // one.
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        refusal = errno == ENXIO ? "a FIFO" : std::strerror(errno);
        return nullptr;
    }
    struct stat info;
    // A FIFO with a reader or a device does open, so the kind is checked on the descriptor, which
    // cannot be swapped as a path can. Setting O_APPEND alone then switches non-blocking mode off
    // again.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || fcntl(fd, F_SETFL, O_APPEND) != 0)
    {
        refusal = "not a regular file";
        close(fd);
        return nullptr;
    }
    FILE* file = fdopen(fd, "a");
    // fdopen takes over the descriptor only when it succeeds.
    if (file == nullptr)
        close(fd);
    return file;
}

// A problem once per run, as "program: message".
void ShowProblem(Sink& sink, const std::string& message)
{
    // The whole message is compared, so the same problem with another file name is shown again.
    if (!sink.shownProblems.insert(message).second)
        return;
    if (sink.programName.empty())
        std::fprintf(stderr, "%s\n", message.c_str());
    else
        std::fprintf(stderr, "%s: %s\n", sink.programName.c_str(), message.c_str());
}

} // namespace

void Write(Level level, const char* function, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string message = Detail::VFormatUtf8(format, args);
    va_end(args);
    const char* tag = level == LEVEL_EXCEPTION ? "EXCEPTION" : "INFO";
    std::string text =
        std::string("[") + tag + "] " + function + " (" + std::to_string(line) + ") > " + message + "\n";
    Sink& sink = TheSink();
    std::lock_guard<std::mutex> lock(sink.mutex);
    // The sink runs with the mutex held, so it must not log or call the setters here: the mutex is
    // not recursive.
    if (sink.lineSink)
        sink.lineSink(text);
    else if (sink.terminal == TERMINAL_EVERYTHING)
        std::fputs(text.c_str(), stderr);
    else if (sink.terminal == TERMINAL_PROBLEMS && level == LEVEL_EXCEPTION)
        ShowProblem(sink, message);
    if (sink.file)
    {
        std::fputs(text.c_str(), sink.file);
        // Flushed line by line, so the last messages survive a crash of the program.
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

void SetTerminal(Terminal terminal, const std::string& programName)
{
    Sink& sink = TheSink();
    std::lock_guard<std::mutex> lock(sink.mutex);
    sink.terminal = terminal;
    sink.programName = programName;
    // Problems already shown may appear once more under the new settings.
    sink.shownProblems.clear();
}

void SetSink(LineSink lineSink)
{
    Sink& sink = TheSink();
    std::lock_guard<std::mutex> lock(sink.mutex);
    sink.lineSink = std::move(lineSink);
}

} // namespace Osp::Base::Log
