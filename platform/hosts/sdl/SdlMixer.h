// The desktop host's sound output: every started voice mixed into one SDL audio device.
#pragma once

#include "media/AudioOutput.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace Osp
{
namespace Hosts
{

// Mixes any number of voices, each converted once to the device's format, on SDL's audio thread.
// The device opens with a sound and closes a while after the last one ends, so that a program that
// plays nothing starts no audio thread and wakes for none.
class SdlMixer : public Media::AudioOutput
{
public:
    SdlMixer() = default;
    ~SdlMixer() override;
    SdlMixer(const SdlMixer&) = delete;
    SdlMixer& operator=(const SdlMixer&) = delete;

    // Opens the default output device unless it is open; false when there is none (the reason is
    // logged once).
    bool Open();

    unsigned long long Start(std::shared_ptr<const Media::DecodedClip> clip, int volume) override;
    void SetVolume(unsigned long long voice, int volume) override;
    void Stop(unsigned long long voice) override;

private:
    // One sound in progress: its samples in the device's format and how far it has played.
    struct Voice
    {
        unsigned long long id = 0;
        std::vector<int16_t> samples;
        size_t played = 0;
        int volume = 0;
    };

    // Closes the device once no voice is left; else looks again later.
    void CloseWhenQuiet(long long afterMs);
    void Close();
    static void Fill(void* mixer, Uint8* stream, int length);
    void Mix(int16_t* out, size_t count);
    std::vector<int16_t> Convert(const Media::DecodedClip& clip) const;

    bool audioStarted_ = false;
    bool openFailed_ = false;
    unsigned long long closeTimer_ = 0;
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    std::vector<Voice> voices_;
    std::vector<int32_t> sum_;
    unsigned long long nextId_ = 1;
};

} // namespace Hosts
} // namespace Osp
