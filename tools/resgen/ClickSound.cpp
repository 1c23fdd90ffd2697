/*
 * Computes a short key click sample by sample, compresses it to MP3 in memory and hands the bytes
 * to the output. Synthesis uses no outside input, only the constants below and a generator with a
 * fixed seed. The encoder reports any failure as an empty vector, which the last step turns into
 * an error instead of a file.
 */
#include "ClickSound.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

namespace resgen
{

namespace
{

constexpr double kDurationSeconds = 0.040;
// The noise dies away faster than the tone: after 9 ms the tone is at 37 percent of its level, the
// noise at about 3 percent.
constexpr double kNoiseDecaySeconds = 0.0025;
constexpr double kToneDecaySeconds = 0.009;
constexpr double kToneHz = 1900.0;
// The two levels add up to 0.26, so the mix stays far below full scale and cannot overflow a
// short.
constexpr double kNoiseLevel = 0.16;
constexpr double kToneLevel = 0.10;
constexpr double kFadeSeconds = 0.004;

// A fixed linear congruential generator, so the click is the same on every build.
class NoiseSource
{
public:
    // The state wraps modulo 2^32. Its upper 24 bits divided by 2^23 give 0 up to just under 2, so
    // the result lies in [-1, 1).
    double Next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 23) - 1.0;
    }

private:
    std::uint32_t state_ = 0x2545F491u;
};

// Releases the encoder with its own function.
struct LameDeleter
{
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};

} // namespace

std::vector<short> SynthesiseClick()
{
    // 0.040 s at 44100 Hz makes 1764 samples, and the fade takes the last 176 of them.
    const int count = static_cast<int>(std::lround(kDurationSeconds * kClickSampleRate));
    const int fade = static_cast<int>(std::lround(kFadeSeconds * kClickSampleRate));
    std::vector<short> samples(static_cast<std::size_t>(count));
    NoiseSource noise;
    double smoothed = 0;
    for (int i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / kClickSampleRate;
        // A one-pole low-pass takes the hiss off the noise, leaving a soft tick.
        smoothed += 0.45 * (noise.Next() - smoothed);
        const double tick = kNoiseLevel * smoothed * std::exp(-t / kNoiseDecaySeconds);
        const double tone =
            kToneLevel * std::sin(2 * std::numbers::pi * kToneHz * t) * std::exp(-t / kToneDecaySeconds);
        // The fade runs from 175/176 at sample 1588 down to exactly 0 at sample 1763, so the sound
        // does not end in a step.
        const double tail = i >= count - fade ? static_cast<double>(count - 1 - i) / fade : 1.0;
        samples[static_cast<std::size_t>(i)] =
            static_cast<short>(std::lround((tick + tone) * tail * 32767.0));
    }
    return samples;
}

std::vector<unsigned char> EncodeMp3(const std::vector<short>& samples, int sampleRate)
{
    std::unique_ptr<lame_global_flags, LameDeleter> lame(lame_init());
    if (!lame)
    {
        return {};
    }
    lame_set_in_samplerate(lame.get(), sampleRate);
    lame_set_out_samplerate(lame.get(), sampleRate);
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    lame_set_brate(lame.get(), 96);
    lame_set_quality(lame.get(), 2);
    // Makes LAME reserve the first frame, which is overwritten with the finished header at the
    // end.
    lame_set_bWriteVbrTag(lame.get(), 1);
    // An automatic ID3v2 tag would sit at the front of the stream, where the header is copied
    // later.
    lame_set_write_id3tag_automatic(lame.get(), 0);
    if (lame_init_params(lame.get()) < 0)
    {
        return {};
    }
    // LAME's bound for one encoding call (1.25 bytes a sample plus 7200), and as much again for the flush.
    std::vector<unsigned char> mp3(samples.size() * 5 / 4 + 7200 + 7200);
    std::vector<short> pcm = samples;
    const int encoded = lame_encode_buffer(lame.get(), pcm.data(), pcm.data(), static_cast<int>(pcm.size()),
                                           mp3.data(), static_cast<int>(mp3.size()));
    if (encoded < 0)
    {
        return {};
    }
    // The encoder holds back samples between calls; the flush writes them out right behind the
    // bytes already produced.
    const int flushed =
        lame_encode_flush(lame.get(), mp3.data() + encoded, static_cast<int>(mp3.size()) - encoded);
    if (flushed < 0)
    {
        return {};
    }
    mp3.resize(static_cast<std::size_t>(encoded + flushed));
    // The first frame was reserved for the Info header, which carries the exact length for gapless decoders.
    std::vector<unsigned char> header(2880);
    // Asked for only after the flush, when the totals are final. A result larger than the buffer
    // means that nothing usable was written.
    const std::size_t headerSize = lame_get_lametag_frame(lame.get(), header.data(), header.size());
    if (headerSize == 0 || headerSize > header.size() || headerSize > mp3.size())
    {
        return {};
    }
    std::copy(header.begin(), header.begin() + static_cast<std::ptrdiff_t>(headerSize), mp3.begin());
    return mp3;
}

void GenerateClickSound(Output& out)
{
    const std::vector<unsigned char> mp3 = EncodeMp3(SynthesiseClick(), kClickSampleRate);
    if (mp3.empty())
    {
        out.Fail("sounds/A2.mp3: MP3 encoding failed");
        return;
    }
    out.Bytes(mp3, "sounds/A2.mp3");
}

} // namespace resgen
