/*
 * Decodes MP3 bytes into 16-bit samples and plays them through the AudioOutput that SetAudioOutput
 * installed. A player moves from Construct through OpenBuffer to Play, and each step returns
 * E_INVALID_STATE when taken out of turn. The end of a clip comes from an event loop timer set to
 * the clip's length, not from the output, so a player without an output runs through the same
 * states in silence. All players share the installed output and the clip decoded last.
 */
#include <osp/Media.h>

#include "AudioOutput.h"

#include "../app/EventLoop.h"

#include <mpg123.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace Osp
{
namespace Media
{

namespace
{

// Not owned: nothing here deletes it. Null is allowed, and each use checks for it.
AudioOutput* output = nullptr;

// The sound decoded last, with its encoded bytes: a player opened on the same bytes again (a key's
// click) shares its samples instead of decoding them once more.
struct LastDecoded
{
    std::vector<byte> encoded;
    // Shared and const, because the cache and several players may hold the same samples at once.
    std::shared_ptr<const DecodedClip> clip;
};
LastDecoded lastDecoded;

// One mpg123 decoder fed from memory, closed when it goes.
class Mp3Decoder
{
public:
    Mp3Decoder()
    {
        // The library is set up once per process, however many decoders are made. A failed
        // mpg123_new leaves a null handle, which Decode reports as E_OUT_OF_MEMORY.
        static std::once_flag initialised;
        std::call_once(initialised, [] { mpg123_init(); });
        handle_ = mpg123_new(nullptr, nullptr);
    }
    ~Mp3Decoder()
    {
        if (handle_)
            mpg123_delete(handle_);
    }
    // A copy would delete the same handle twice.
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    // The whole sound of the bytes, as 16-bit samples; E_INVALID_FORMAT when there is none.
    result Decode(const unsigned char* bytes, size_t size, DecodedClip& clip)
    {
        if (!handle_ || !Prepare())
            return E_OUT_OF_MEMORY;
        // The whole input goes in with one feed, so when ReadAll later hears MPG123_NEED_MORE,
        // that means the end of the sound.
        if (mpg123_feed(handle_, bytes, size) != MPG123_OK)
            return E_INVALID_FORMAT;
        result r = ReadAll(clip);
        if (IsFailed(r))
            return r;
        return clip.samples.empty() || clip.channels == 0 ? E_INVALID_FORMAT : E_SUCCESS;
    }

private:
    bool Prepare()
    {
        mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        // Clears the accepted output formats, then allows only signed 16-bit at each rate the
        // library knows. ReadAll depends on this when it reads the block as int16_t.
        mpg123_format_none(handle_);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i)
            mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        return mpg123_open_feed(handle_) == MPG123_OK;
    }

    result ReadAll(DecodedClip& clip)
    {
        unsigned char block[16384];
        for (;;)
        {
            size_t done = 0;
            int status = mpg123_read(handle_, block, sizeof block, &done);
            // A new format is announced before its samples are used, so the clip's rate and
            // channels are set by the time DurationMs needs them.
            if (status == MPG123_NEW_FORMAT)
                status = TakeFormat(clip);
            // Samples are taken before the status is judged, since a read that ends the stream can
            // still deliver some. A full block of 16384 bytes gives 8192 samples.
            if (done > 0)
            {
                const int16_t* samples = reinterpret_cast<const int16_t*>(block);
                clip.samples.insert(clip.samples.end(), samples, samples + done / sizeof(int16_t));
                if (clip.DurationMs() > PLAYER_MAX_CLIP_MS)
                    return E_OUT_OF_MEMORY;
            }
            if (status == MPG123_NEED_MORE || status == MPG123_DONE)
                return E_SUCCESS;
            // An error after some sound was decoded keeps that sound and counts as success; only
            // an error before the first sample refuses the bytes.
            if (status != MPG123_OK && status != MPG123_NEW_FORMAT)
                return clip.samples.empty() ? E_INVALID_FORMAT : E_SUCCESS;
        }
    }

    int TakeFormat(DecodedClip& clip)
    {
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        mpg123_getformat(handle_, &rate, &channels, &encoding);
        // A clip has room for one rate and channel count. A change partway returns an error, so
        // ReadAll stops there and keeps what came before.
        if (!clip.samples.empty() && (rate != clip.rate || channels != clip.channels))
            return MPG123_ERR;
        clip.rate = static_cast<int>(rate);
        clip.channels = channels;
        return MPG123_OK;
    }

    mpg123_handle* handle_ = nullptr;
};

} // namespace

// Rounds up, so the end timer does not fire before the last frame's time. 100000 stereo samples at
// 44100 Hz are 50000 frames, or 1133.8 ms, and give 1134.
long long DecodedClip::DurationMs() const
{
    if (rate <= 0 || channels <= 0)
        return 0;
    long long frames = static_cast<long long>(samples.size()) / channels;
    return (frames * 1000 + rate - 1) / rate;
}

void SetAudioOutput(AudioOutput* audioOutput)
{
    output = audioOutput;
}

AudioOutput* GetAudioOutput()
{
    return output;
}

Player::Player() = default;

Player::~Player()
{
    App::EventLoop& loop = App::EventLoop::Get();
    // Both callbacks capture this player, so neither may stay scheduled after it is gone; Silence
    // removes the other one.
    loop.Unschedule(openedEvent_);
    Silence();
}

result Player::Construct(const IPlayerEventListener& listener, const Graphics::BufferInfo* pBufferInfo)
{
    if (constructed_)
        return E_INVALID_STATE;
    if (pBufferInfo)
        return E_UNSUPPORTED_OPERATION;
    // Only the pointer is kept, so the listener must outlive the player's callbacks.
    listener_ = const_cast<IPlayerEventListener*>(&listener);
    constructed_ = true;
    return E_SUCCESS;
}

result Player::OpenBuffer(const Base::ByteBuffer& mediaBuffer, bool isAsync)
{
    if (!constructed_ || (state_ != PLAYER_STATE_INITIALIZED && state_ != PLAYER_STATE_CLOSED))
        return E_INVALID_STATE;
    // Reads from the buffer's position without moving it, so opening the same buffer again sees
    // the same bytes.
    const byte* encoded = mediaBuffer.GetPointer() + mediaBuffer.GetPosition();
    size_t size = static_cast<size_t>(mediaBuffer.GetRemaining());
    result r = E_SUCCESS;
    // The four-iterator form compares lengths too, so a sound that merely begins like the cached
    // one does not match.
    if (lastDecoded.clip &&
        std::equal(encoded, encoded + size, lastDecoded.encoded.begin(), lastDecoded.encoded.end()))
        clip_ = lastDecoded.clip;
    else
    {
        auto clip = std::make_shared<DecodedClip>();
        Mp3Decoder decoder;
        r = decoder.Decode(encoded, size, *clip);
        if (!IsFailed(r))
        {
            lastDecoded = LastDecoded{std::vector<byte>(encoded, encoded + size), clip};
            clip_ = std::move(clip);
        }
    }
    if (!IsFailed(r))
        state_ = PLAYER_STATE_OPENED;
    // A synchronous caller gets the decoding result directly. An asynchronous one gets E_SUCCESS
    // even for bad bytes, and learns the real result from OnPlayerOpened on a later turn of the
    // loop.
    if (!isAsync)
        return r;
    App::EventLoop& loop = App::EventLoop::Get();
    openedEvent_ = loop.Schedule(loop.Now(),
                                 [this, r]
                                 {
                                     openedEvent_ = 0;
                                     listener_->OnPlayerOpened(r);
                                 });
    return E_SUCCESS;
}

result Player::Play()
{
    if (state_ != PLAYER_STATE_OPENED && state_ != PLAYER_STATE_STOPPED && state_ != PLAYER_STATE_ENDOFCLIP)
        return E_INVALID_STATE;
    if (output)
        voice_ = output->Start(clip_, volume_);
    App::EventLoop& loop = App::EventLoop::Get();
    // Silence and the destructor take this timer back, so EndOfClip runs only for a clip that was
    // left to finish.
    endTimer_ = loop.Schedule(loop.Now() + clip_->DurationMs(), [this] { EndOfClip(); });
    state_ = PLAYER_STATE_PLAYING;
    return E_SUCCESS;
}

result Player::Stop()
{
    if (state_ != PLAYER_STATE_PLAYING)
        return E_INVALID_STATE;
    Silence();
    state_ = PLAYER_STATE_STOPPED;
    return E_SUCCESS;
}

result Player::Close()
{
    // Holding a clip is what counts as open here, so closing twice gives E_INVALID_STATE.
    if (!clip_)
        return E_INVALID_STATE;
    Silence();
    clip_.reset();
    state_ = PLAYER_STATE_CLOSED;
    return E_SUCCESS;
}

result Player::SetVolume(int volume)
{
    if (volume < PLAYER_VOLUME_MIN || volume > PLAYER_VOLUME_MAX)
        return E_OUT_OF_RANGE;
    // Kept for the next Play as well; a voice already playing changes at once.
    volume_ = volume;
    if (output && voice_ != 0)
        output->SetVolume(voice_, volume);
    return E_SUCCESS;
}

long Player::GetDuration() const
{
    return clip_ ? static_cast<long>(clip_->DurationMs()) : 0;
}

void Player::EndOfClip()
{
    // The timer has fired and the voice has run out, so both are forgotten first. With the state
    // set before the listener is called, the listener may call Play again straight away.
    endTimer_ = 0;
    voice_ = 0;
    state_ = PLAYER_STATE_ENDOFCLIP;
    listener_->OnPlayerEndOfClip();
}

// Shared by Stop, Close and the destructor. It leaves state_ to the caller and may be called when
// nothing is playing.
void Player::Silence()
{
    App::EventLoop::Get().Unschedule(endTimer_);
    endTimer_ = 0;
    if (output && voice_ != 0)
        output->Stop(voice_);
    voice_ = 0;
}

} // namespace Media
} // namespace Osp
