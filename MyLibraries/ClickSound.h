#pragma once

#include <osp/Base.h>
#include <osp/Media.h>

#include <array>
#include <memory>

namespace Orvane
{

// Plays the key click from memory on a ring of five players, so that quick clicks overlap.
class ClickSound : public Osp::Media::IPlayerEventListener
{
public:
    static constexpr int PLAYER_COUNT = 5;
    // Clips larger than this are not read: a click is a fraction of a second.
    static constexpr long long MAX_CLIP_BYTES = 4LL * 1024 * 1024;

    ClickSound();
    ~ClickSound() override;
    ClickSound(const ClickSound&) = delete;
    ClickSound& operator=(const ClickSound&) = delete;

    // Reads "/Res/sounds/A2.mp3" into memory; false (and an empty clip) when it cannot be read.
    bool CreateSound();
    // Reads the clip when it is first played instead.
    void CreateSoundWhenFirstPlayed() { ReadOnFirstPlay = true; }
    void PlaySound();
    int Get_Volume() const;
    // Kept within the player's 0 .. 99; 0 switches the sound off.
    void Set_Volume(int Volume);
    // The players of the ring that are still held.
    int Get_PlayerCount() const;

    void OnPlayerOpened(result r) override;
    void OnPlayerEndOfClip() override;
    void OnPlayerSeekCompleted(result r) override;
    void OnPlayerBuffering(int percent) override;
    void OnPlayerErrorOccurred(Osp::Media::PlayerErrorReason r) override;
    void OnPlayerInterrupted() override;
    void OnPlayerReleased() override;

    // Play even while the phone is in silent mode.
    bool Is_SoundON_InSilentMode;

private:
    bool Is_Silenced() const;
    std::unique_ptr<Osp::Media::Player> Start_PlayerN() const;
    void Release_StoppedPlayers();

    int Volume;
    std::array<std::unique_ptr<Osp::Media::Player>, PLAYER_COUNT> pAudioPlayer;
    Osp::Base::ByteBuffer bb;
    std::array<bool, PLAYER_COUNT> PlayerStoped;
    int PlayerStoped_Index;
    int PlayerPlaying_Index;
    bool ReadOnFirstPlay = false;
};

} // namespace Orvane
