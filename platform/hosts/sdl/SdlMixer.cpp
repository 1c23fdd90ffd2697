/*
 * Plays clips by converting each to the device's sample format on the caller's thread, then adding
 * it to a list that SDL's audio thread sums into its output buffer. Start opens the device on
 * demand, and a timer on the event loop closes it again. The voice list is shared between the two
 * threads, so code outside the callback touches it under AudioLock, or once the device is closed.
 */
#include "SdlMixer.h"

#include <osp/Media.h>

#include "app/EventLoop.h"

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace Osp
{
namespace Hosts
{

namespace
{

constexpr int MIX_RATE = 44100;
constexpr int MIX_CHANNELS = 2;
// 512 frames at 44100 Hz are about 11.6 ms of sound per callback.
constexpr int MIX_BUFFER_FRAMES = 512;
// How long the device stays open after the last sound, for the next click.
constexpr long long QUIET_CLOSE_MS = 3000;

// Sends stderr to /dev/null while it exists: the sound libraries report a missing device there.
class QuietStderr
{
public:
    QuietStderr() : saved_(dup(STDERR_FILENO))
    {
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0)
            dup2(null, STDERR_FILENO);
        // After dup2 stderr holds its own reference, so this descriptor is no longer needed.
        if (null >= 0)
            close(null);
    }
    ~QuietStderr()
    {
        if (saved_ < 0)
            return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    // A copy would restore and close the same saved descriptor twice.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_;
};

// Holds the audio device's lock while it exists.
class AudioLock
{
public:
    explicit AudioLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~AudioLock() { SDL_UnlockAudioDevice(device_); }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

} // namespace

SdlMixer::~SdlMixer()
{
    if (Media::GetAudioOutput() == this)
        Media::SetAudioOutput(nullptr);
    // The timer's callback captures this, so it must not outlive the mixer.
    App::EventLoop::Get().Unschedule(closeTimer_);
    Close();
}

void SdlMixer::Close()
{
    if (device_ != 0)
        SDL_CloseAudioDevice(device_);
    device_ = 0;
    // No lock is needed: closing the device has ended the callbacks that read the voices.
    voices_.clear();
    if (audioStarted_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioStarted_ = false;
}

void SdlMixer::CloseWhenQuiet(long long afterMs)
{
    App::EventLoop& loop = App::EventLoop::Get();
    loop.Unschedule(closeTimer_);
    closeTimer_ = loop.Schedule(loop.Now() + afterMs,
                                [this]
                                {
                                    // This timer has fired; its number is cleared before
                                    // CloseWhenQuiet can store a new one.
                                    closeTimer_ = 0;
                                    bool playing = false;
                                    {
                                        // The inner scope releases the lock before Close destroys
                                        // the device it belongs to.
                                        AudioLock lock(device_);
                                        playing = !voices_.empty();
                                    }
                                    if (playing)
                                        CloseWhenQuiet(QUIET_CLOSE_MS);
                                    else
                                        Close();
                                });
}

bool SdlMixer::Open()
{
    if (device_ != 0)
        return true;
    // A failure is remembered for the mixer's lifetime, so later sounds don't retry.
    if (openFailed_)
        return false;
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        openFailed_ = true;
        AppLog("no sound: %s", SDL_GetError());
        return false;
    }
    audioStarted_ = true;
    SDL_AudioSpec want{};
    want.freq = MIX_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = MIX_CHANNELS;
    want.samples = MIX_BUFFER_FRAMES;
    want.callback = &SdlMixer::Fill;
    want.userdata = this;
    // Rate and channel count may come back different in spec_, which Convert reads; the format may
    // not, as Mix writes 16-bit samples.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &spec_,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0)
    {
        openFailed_ = true;
        AppLog("no sound: %s", SDL_GetError());
        Close();
        return false;
    }
    // SDL opens devices paused.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

unsigned long long SdlMixer::Start(std::shared_ptr<const Media::DecodedClip> clip, int volume)
{
    if (!Open())
        return 0;
    Voice voice;
    // Converted before locking, so that the audio thread isn't held up by a long clip.
    voice.samples = Convert(*clip);
    voice.volume = volume;
    // A 200 ms clip sets the check 3200 ms ahead, replacing any earlier one; if a longer voice
    // still plays then, the check repeats every 3 s.
    CloseWhenQuiet(clip->DurationMs() + QUIET_CLOSE_MS);
    AudioLock lock(device_);
    voice.id = nextId_++;
    voices_.push_back(std::move(voice));
    return voices_.back().id;
}

void SdlMixer::SetVolume(unsigned long long voice, int volume)
{
    // A closed device has no voices left to change.
    if (device_ == 0)
        return;
    AudioLock lock(device_);
    for (Voice& v : voices_)
        if (v.id == voice)
            v.volume = volume;
}

void SdlMixer::Stop(unsigned long long voice)
{
    if (device_ == 0)
        return;
    AudioLock lock(device_);
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

std::vector<int16_t> SdlMixer::Convert(const Media::DecodedClip& clip) const
{
    std::vector<int16_t> converted;
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(clip.channels), clip.rate,
                                                 spec_.format, spec_.channels, spec_.freq);
    if (!stream)
        return converted;
    if (SDL_AudioStreamPut(stream, clip.samples.data(),
                           static_cast<int>(clip.samples.size() * sizeof(int16_t))) == 0 &&
        SDL_AudioStreamFlush(stream) == 0)
    {
        converted.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(int16_t));
        int got = SDL_AudioStreamGet(stream, converted.data(),
                                     static_cast<int>(converted.size() * sizeof(int16_t)));
        converted.resize(got > 0 ? static_cast<size_t>(got) / sizeof(int16_t) : 0);
    }
    SDL_FreeAudioStream(stream);
    return converted;
}

void SdlMixer::Fill(void* mixer, Uint8* stream, int length)
{
    // The length is in bytes: 2048 bytes are 1024 samples, or 512 stereo frames.
    static_cast<SdlMixer*>(mixer)->Mix(reinterpret_cast<int16_t*>(stream),
                                       static_cast<size_t>(length) / sizeof(int16_t));
}

void SdlMixer::Mix(int16_t* out, size_t count)
{
    sum_.assign(count, 0);
    for (Voice& voice : voices_)
    {
        // With 2500 samples, 2048 of them played, and count 1024, the last 452 are added and the
        // rest stays silent.
        size_t n = std::min(count, voice.samples.size() - voice.played);
        for (size_t i = 0; i < n; ++i)
            sum_[i] += voice.samples[voice.played + i] * voice.volume / Media::PLAYER_VOLUME_MAX;
        voice.played += n;
    }
    std::erase_if(voices_, [](const Voice& v) { return v.played >= v.samples.size(); });
    // Summing in 32 bits and clamping once keeps loud mixes from wrapping: 30000 + 30000 gives
    // 32767.
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<int16_t>(std::clamp<int32_t>(sum_[i], INT16_MIN, INT16_MAX));
}

} // namespace Hosts
} // namespace Osp
