/*
 * Plays a short synthesised tone through the installed output when a touch effect asks for sound.
 * The clip is built on first use and shared by later plays; silent mode or a missing output skips
 * the sound but still counts as success.
 */
#include <osp/Media.h>
#include <osp/System.h>
#include <osp/Uix.h>

#include "AudioOutput.h"

#include <cmath>

namespace Osp
{
namespace Uix
{

namespace
{

constexpr int TICK_RATE = 44100;
constexpr int TICK_MS = 25;
constexpr double TICK_HZ = 1800.0;
// Over 25 ms the level falls by exp(-5), from 12000 to about 81, so the tone ends almost silent.
constexpr double TICK_DECAY_PER_MS = 0.2;
constexpr double TICK_PEAK = 12000.0;

// A short decaying tone: the sound of a touch.
std::shared_ptr<const Media::DecodedClip> Tick()
{
    static const std::shared_ptr<const Media::DecodedClip> tick = []
    {
        auto clip = std::make_shared<Media::DecodedClip>();
        clip->rate = TICK_RATE;
        clip->channels = 1;
        // 44100 * 25 / 1000 gives 1102 frames, the half frame being dropped.
        const int frames = TICK_RATE * TICK_MS / 1000;
        for (int i = 0; i < frames; ++i)
        {
            double ms = i * 1000.0 / TICK_RATE;
            double level = TICK_PEAK * std::exp(-TICK_DECAY_PER_MS * ms);
            clip->samples.push_back(
                static_cast<int16_t>(level * std::sin(2 * M_PI * TICK_HZ * i / TICK_RATE)));
        }
        return clip;
    }();
    return tick;
}

} // namespace

result TouchEffect::Play(TouchEffectType type)
{
    if (type != TOUCH_EFFECT_SOUND)
        return E_INVALID_ARG;
    bool silent = false;
    System::SettingInfo::GetValue(Base::String("SilentMode"), silent);
    Media::AudioOutput* output = Media::GetAudioOutput();
    if (!silent && output)
        output->Start(Tick(), Media::PLAYER_VOLUME_MAX);
    return E_SUCCESS;
}

} // namespace Uix
} // namespace Osp
