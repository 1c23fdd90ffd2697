// The log's lines while a capture lives, taken through the log's own sink: they neither reach the
// terminal nor depend on redirecting standard error, which the browser build's programs cannot.
#pragma once

#include <osp/Base.h>

#include <string>

class LogCapture
{
public:
    LogCapture()
    {
        Osp::Base::Log::SetSink([this](const std::string& line) { text_ += line; });
    }
    ~LogCapture() { Osp::Base::Log::SetSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Every line logged since the capture began, each with its line break.
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};
