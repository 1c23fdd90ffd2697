/*
 * Clears the platform's pointers to a departing host's services; the viewer and clipboard are
 * cleared without checking whose they are, unlike the loop's host and audio.
 */
#include "HostServices.h"

#include "EventLoop.h"
#include "ImageViewer.h"

#include "../media/AudioOutput.h"
#include "../ui/ClipboardStore.h"

namespace Osp
{
namespace App
{

void ReleaseHostServices(HostDriver* host, Media::AudioOutput* audio)
{
    EventLoop& loop = EventLoop::Get();
    if (loop.GetHost() == host)
        loop.SetHost(nullptr);
    if (Media::GetAudioOutput() == audio)
        Media::SetAudioOutput(nullptr);
    SetImageViewer(nullptr);
    Ui::SetClipboardStore(nullptr);
}

} // namespace App
} // namespace Osp
