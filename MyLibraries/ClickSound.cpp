/*
 * Loads one click clip into memory and plays it on a ring of player slots. PlaySound starts a
 * player in the slot at PlayerPlaying_Index and moves that index on, while PlayerStoped_Index
 * follows behind at the oldest player whose end is awaited. The end-of-clip event marks that slot
 * and releases its player. An empty clip buffer means there is nothing to play, so a failed load
 * simply leaves the clicks silent.
 */
#include "ClickSound.h"

#include <osp/Io.h>
#include <osp/System.h>

#include <algorithm>

namespace Orvane
{

using namespace Osp::Base;
using namespace Osp::Media;

namespace
{

const char* const kClipPath = "/Res/sounds/A2.mp3";

int NextSlot(int slot)
{
    return (slot + 1) % ClickSound::PLAYER_COUNT;
}

// Reads the whole file into the buffer from its position; fails unless every byte arrived.
result ReadWhole(Osp::Io::File& file, ByteBuffer& buffer)
{
    while (buffer.HasRemaining())
    {
        result r = file.Read(buffer);
        if (IsFailed(r))
            return r;
    }
    return E_SUCCESS;
}

} // namespace

ClickSound::ClickSound()
    : Is_SoundON_InSilentMode(false), Volume(PLAYER_VOLUME_MAX), PlayerStoped{}, PlayerStoped_Index(0),
      PlayerPlaying_Index(0)
{
    bb.Construct(0);
}

ClickSound::~ClickSound() = default;

bool ClickSound::CreateSound()
{
    // The old clip is dropped first, so a failure at any later step cannot leave it playable.
    bb.Construct(0);
    Osp::Io::FileAttributes attributes;
    result r = Osp::Io::File::GetAttributes(kClipPath, attributes);
    // The size is checked before it is narrowed to int below; a file of exactly 4194304 bytes
    // still passes.
    if (!IsFailed(r) && attributes.GetFileSize() > MAX_CLIP_BYTES)
        r = E_OUT_OF_RANGE;
    Osp::Io::File file;
    if (!IsFailed(r))
        r = bb.Construct(static_cast<int>(attributes.GetFileSize()));
    if (!IsFailed(r))
        r = file.Construct(kClipPath, "r");
    if (!IsFailed(r))
        r = ReadWhole(file, bb);
    if (IsFailed(r))
    {
        AppLog("Error........ %s: %s", kClipPath, GetErrorMessage(r));
        bb.Construct(0);
        return false;
    }
    // Reading leaves the position at the end. Flip moves it back to the start, without which
    // HasRemaining would be false and PlaySound would do nothing.
    bb.Flip();
    return true;
}

bool ClickSound::Is_Silenced() const
{
    bool silentMode = false;
    // A setting that cannot be read counts as not silent, so the click is played.
    if (IsFailed(Osp::System::SettingInfo::GetValue("SilentMode", silentMode)))
        return false;
    return silentMode && !Is_SoundON_InSilentMode;
}

std::unique_ptr<Player> ClickSound::Start_PlayerN() const
{
    auto player = std::make_unique<Player>();
    // This object is the player's listener, so the end of the clip comes back to
    // OnPlayerEndOfClip. Each step runs only if those before it succeeded, and a half-prepared
    // player is destroyed on failure.
    result r = player->Construct(*this, nullptr);
    if (!IsFailed(r))
        r = player->SetVolume(Volume);
    if (!IsFailed(r))
        r = player->OpenBuffer(bb, false);
    if (!IsFailed(r))
        r = player->Play();
    if (IsFailed(r))
    {
        AppLog("Error........ %s", GetErrorMessage(r));
        return nullptr;
    }
    return player;
}

void ClickSound::PlaySound()
{
    if (ReadOnFirstPlay && Volume != 0 && !Is_Silenced())
    {
        // Cleared before the read, so a clip that fails to load is not read again at each click.
        ReadOnFirstPlay = false;
        CreateSound();
    }
    if (Volume == 0 || !bb.HasRemaining() || Is_Silenced())
        return;
    // Five clicks still in flight: the oldest gives up its slot, and its end will not be reported.
    if (pAudioPlayer[PlayerPlaying_Index])
    {
        pAudioPlayer[PlayerPlaying_Index].reset();
        PlayerStoped[PlayerPlaying_Index] = false;
        // With slots 0 to 4 all busy, the sixth click empties slot 0 and moves this index from 0
        // to 1, so the next reported end is matched to the second click.
        if (PlayerStoped_Index == PlayerPlaying_Index)
            PlayerStoped_Index = NextSlot(PlayerStoped_Index);
    }
    std::unique_ptr<Player> player = Start_PlayerN();
    // The playing index has not moved yet, so the next click tries the same slot.
    if (!player)
        return;
    pAudioPlayer[PlayerPlaying_Index] = std::move(player);
    PlayerPlaying_Index = NextSlot(PlayerPlaying_Index);
}

int ClickSound::Get_Volume() const
{
    return Volume;
}

void ClickSound::Set_Volume(int Volume)
{
    this->Volume = std::clamp(Volume, PLAYER_VOLUME_MIN, PLAYER_VOLUME_MAX);
}

int ClickSound::Get_PlayerCount() const
{
    int count = 0;
    for (const auto& player : pAudioPlayer)
        count += player ? 1 : 0;
    return count;
}

void ClickSound::Release_StoppedPlayers()
{
    for (int slot = 0; slot < PLAYER_COUNT; ++slot)
    {
        if (pAudioPlayer[slot] && PlayerStoped[slot])
        {
            pAudioPlayer[slot].reset();
            PlayerStoped[slot] = false;
        }
    }
}

// Clips end in the order they started, so the one ending is the oldest still held.
void ClickSound::OnPlayerEndOfClip()
{
    // An end reported while the awaited slot is empty is ignored and the index stays in place.
    if (!pAudioPlayer[PlayerStoped_Index])
        return;
    PlayerStoped[PlayerStoped_Index] = true;
    PlayerStoped_Index = NextSlot(PlayerStoped_Index);
    Release_StoppedPlayers();
}

void ClickSound::OnPlayerOpened(result) {}

void ClickSound::OnPlayerSeekCompleted(result) {}

void ClickSound::OnPlayerBuffering(int) {}

void ClickSound::OnPlayerErrorOccurred(PlayerErrorReason) {}

void ClickSound::OnPlayerInterrupted() {}

void ClickSound::OnPlayerReleased() {}

} // namespace Orvane
