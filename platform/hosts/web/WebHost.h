// The browser host: the screen on an HTML canvas, mouse, touch and keyboard through emscripten's
// html5 events, sound through WebAudio, the data folder in the browser's storage, on the wall clock.
#pragma once

#include <memory>
#include <string>

namespace Osp
{
namespace Hosts
{

// Runs the application on the page's canvas ("#screen"). While one is open it is the platform's
// host, sound output and image viewer. Waits suspend the program and yield to the browser, so
// timers, modal boxes and input go on while the program looks blocked.
class WebHost
{
public:
    WebHost();
    ~WebHost();

    // Takes the page's input and becomes the host; applicationName ends the page's title.
    void Open(const std::string& applicationName);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace Hosts
} // namespace Osp
