// The desktop host: a window showing the screen, the mouse as the finger, the keyboard's page keys as
// the side keys, the desktop's clipboard, and sound through the speakers, on the wall clock.
#pragma once

#include <osp/Base.h>

#include <memory>
#include <string>

struct SDL_Window;

namespace Osp
{
namespace Hosts
{

// Runs the application in an SDL window. While one is open it is the platform's host, clipboard,
// sound output and image viewer.
class SdlHost
{
public:
    SdlHost();
    ~SdlHost();

    // Opens a resizable window of the screen's size times scale (0: as large as fits the desktop's
    // usable height, up to twice the size), titled with the application's name (the current form's
    // title goes before it), and the sound. False with the reason when no display is available;
    // without a sound device the application runs silent. F12 writes the window to a PNG in
    // shotFolder.
    bool Open(const std::string& applicationName, double scale, const std::string& shotFolder,
              std::string& error);
    // Gives the window the picture at a virtual path as its icon; a missing picture leaves it plain.
    void SetIcon(const std::string& virtualPath);

    // Writes what the window shows, at the window's size, as a PNG file at a real path.
    result WriteWindowPng(const std::string& realPath) const;
    SDL_Window* GetWindow() const;
    // Whether sound can play: opens the audio device now if no sound has played yet.
    bool HasSound() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace Hosts
} // namespace Osp
