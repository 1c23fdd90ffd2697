// Feeds arbitrary bytes to the player as an MP3 clip: it opens a clip it can decode and refuses
// anything else, staying closed and ready to open again.

#include <osp/Media.h>

#include <cstdint>
#include <cstdlib>

using namespace Osp::Media;

namespace
{

class QuietListener : public IPlayerEventListener
{
public:
    void OnPlayerOpened(result) override {}
    void OnPlayerEndOfClip() override {}
    void OnPlayerSeekCompleted(result) override {}
    void OnPlayerBuffering(int) override {}
    void OnPlayerErrorOccurred(PlayerErrorReason) override {}
    void OnPlayerInterrupted() override {}
    void OnPlayerReleased() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 18)
        return 0;
    QuietListener listener;
    Player player;
    if (IsFailed(player.Construct(listener, nullptr)))
        std::abort();
    Osp::Base::ByteBuffer clip;
    clip.Construct(static_cast<int>(size) + 1);
    if (size > 0)
        clip.SetArray(data, 0, static_cast<int>(size));
    clip.Flip();
    if (IsFailed(player.OpenBuffer(clip, false)))
    {
        if (player.GetState() == PLAYER_STATE_OPENED)
            std::abort();
        return 0;
    }
    if (player.GetState() != PLAYER_STATE_OPENED || IsFailed(player.Close()))
        std::abort();
    return 0;
}
