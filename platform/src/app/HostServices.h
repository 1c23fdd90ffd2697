#pragma once

namespace Osp
{
namespace Media
{
class AudioOutput;
}
namespace App
{

class HostDriver;

// Takes back from a host that goes what it lent the platform: the event loop's host and the sound
// output where they are still its own, the image viewer and the clipboard.
void ReleaseHostServices(HostDriver* host, Media::AudioOutput* audio);

} // namespace App
} // namespace Osp
