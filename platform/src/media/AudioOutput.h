// The sound output a host installs, and the decoded clips it plays (private to the platform and its
// hosts).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Osp
{
namespace Media
{

// Sound decoded from a clip: signed 16-bit samples, channels interleaved.
struct DecodedClip
{
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;

    long long DurationMs() const;
};

// Where players send their sound: a mixer on the desktop, a recorder in the headless host.
class AudioOutput
{
public:
    virtual ~AudioOutput() = default;
    // Starts one voice of the clip at a volume of 0 .. 99 alongside any others; returns its id, or 0
    // when the output cannot play.
    virtual unsigned long long Start(std::shared_ptr<const DecodedClip> clip, int volume) = 0;
    virtual void SetVolume(unsigned long long voice, int volume) = 0;
    // Ends a voice early; an unknown or finished voice is ignored.
    virtual void Stop(unsigned long long voice) = 0;
};

// Installs the output players use; null (the start) plays nothing.
void SetAudioOutput(AudioOutput* output);
AudioOutput* GetAudioOutput();

} // namespace Media
} // namespace Osp
