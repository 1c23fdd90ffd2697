// Media: decoding and encoding of PNG, JPEG and BMP pictures; playing sound clips.
#pragma once

#include <osp/Base.h>
#include <osp/Graphics.h>

#include <memory>
#include <string>

namespace Osp
{
namespace Media
{

// Picture formats, with the codes the screens store.
enum ImageFormat
{
    IMG_FORMAT_JPG = 0,
    IMG_FORMAT_PNG = 1,
    IMG_FORMAT_BMP = 3
};

// Largest picture DecodeN accepts, per side and in pixels.
constexpr int IMAGE_MAX_SIDE = 16384;
constexpr long long IMAGE_MAX_PIXELS = 64LL * 1024 * 1024;

// Turns picture files into bitmaps and bitmaps into picture files, through virtual paths.
class Image : public Base::Object
{
public:
    Image() = default;
    ~Image() override = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    result Construct();

    // A new bitmap decoded from a PNG, JPEG or BMP file, or null with the last result set:
    // E_ILLEGAL_ACCESS (path refused), E_FILE_NOT_FOUND, E_INVALID_FORMAT (not a picture),
    // E_UNSUPPORTED_FORMAT (pixel format), E_OUT_OF_MEMORY (too large).
    Graphics::Bitmap* DecodeN(const Base::String& srcImagePath,
                              Graphics::BitmapPixelFormat pixelFormat) const;
    // The same, scaled to the given size.
    Graphics::Bitmap* DecodeN(const Base::String& srcImagePath, Graphics::BitmapPixelFormat pixelFormat,
                              int destWidth, int destHeight) const;

    // Writes the bitmap as a picture file, whole or not at all. Without overwrite an existing file
    // fails with E_FILE_ALREADY_EXIST. JPEG and BMP drop the alpha channel.
    result EncodeToFile(const Graphics::Bitmap& srcBitmap, ImageFormat destImageFormat,
                        const Base::String& destImagePath, bool overwrite) const;
};

enum PlayerState
{
    PLAYER_STATE_INITIALIZED = 1,
    PLAYER_STATE_OPENED,
    PLAYER_STATE_PLAYING,
    PLAYER_STATE_STOPPED,
    PLAYER_STATE_ENDOFCLIP,
    PLAYER_STATE_CLOSED
};

enum PlayerErrorReason
{
    PLAYER_ERROR_NONE,
    PLAYER_ERROR_INVALID_DATA,
    PLAYER_ERROR_DEVICE_FAILED
};

// Volumes Player::SetVolume accepts: 0 is silent, 99 the loudest and the default.
constexpr int PLAYER_VOLUME_MIN = 0;
constexpr int PLAYER_VOLUME_MAX = 99;

// Longest clip OpenBuffer decodes, in milliseconds of sound.
constexpr long long PLAYER_MAX_CLIP_MS = 5LL * 60 * 1000;

// Receives what happens to a player, on the UI thread.
class IPlayerEventListener
{
public:
    virtual ~IPlayerEventListener() = default;
    // After an asynchronous OpenBuffer.
    virtual void OnPlayerOpened(result r) = 0;
    // The clip played to its end; the listener may delete the player here.
    virtual void OnPlayerEndOfClip() = 0;
    virtual void OnPlayerSeekCompleted(result r) = 0;
    virtual void OnPlayerBuffering(int percent) = 0;
    virtual void OnPlayerErrorOccurred(PlayerErrorReason r) = 0;
    virtual void OnPlayerInterrupted() = 0;
    virtual void OnPlayerReleased() = 0;
};

struct DecodedClip;

// Plays one MP3 clip held in memory through the host's sound output.
class Player : public Base::Object
{
public:
    Player();
    ~Player() override;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Audio only: a video buffer is refused with E_UNSUPPORTED_OPERATION.
    result Construct(const IPlayerEventListener& listener, const Graphics::BufferInfo* pBufferInfo = nullptr);
    // Decodes the bytes from the buffer's position to its limit. E_INVALID_STATE unless constructed
    // and closed or new; E_INVALID_FORMAT when they hold no MP3 sound; E_OUT_OF_MEMORY past
    // PLAYER_MAX_CLIP_MS. Asynchronous opening reports the result through OnPlayerOpened.
    result OpenBuffer(const Base::ByteBuffer& mediaBuffer, bool isAsync = false);
    // Starts the clip, from its start unless playing (E_INVALID_STATE then, or when not open).
    result Play();
    // Silences the clip; the next Play starts over.
    result Stop();
    // Drops the clip; OpenBuffer may follow.
    result Close();
    // E_OUT_OF_RANGE outside PLAYER_VOLUME_MIN .. PLAYER_VOLUME_MAX; applies to a playing clip too.
    result SetVolume(int volume);
    int GetVolume() const { return volume_; }
    PlayerState GetState() const { return state_; }
    // The clip's length in milliseconds (0 when none is open).
    long GetDuration() const;

private:
    void EndOfClip();
    void Silence();

    IPlayerEventListener* listener_ = nullptr;
    PlayerState state_ = PLAYER_STATE_INITIALIZED;
    bool constructed_ = false;
    int volume_ = PLAYER_VOLUME_MAX;
    std::shared_ptr<const DecodedClip> clip_;
    unsigned long long voice_ = 0;
    unsigned long long endTimer_ = 0;
    unsigned long long openedEvent_ = 0;
};

// Writes the pixels of a bitmap or canvas as a PNG file at a real (host) path, atomically.
result WritePng(const Graphics::Bitmap& bitmap, const std::string& realPath);
result WritePng(const Graphics::Canvas& canvas, const std::string& realPath);

} // namespace Media
} // namespace Osp
