#pragma once

#include "sound/pcm_wave.h"
#include "sound/sound_backend.h"

#include <array>
#include <optional>

namespace velmora {

// Plays the preview sounds through the Windows wave mapper (waveOut), for builds without Qt
// Multimedia. Each channel opens its own wave-out device, and the system mixes them: the train,
// shared and route sounds play at the same time. play() starts the slot's sound from its start
// (stopping it first when it still plays) and returns at once; without an audio device, or for a
// file that is not a readable PCM wave within the preview's size, the slot stays empty.
class WaveOutBackend : public SoundBackend {
  public:
    WaveOutBackend();
    ~WaveOutBackend() override;
    WaveOutBackend(const WaveOutBackend&) = delete;
    WaveOutBackend& operator=(const WaveOutBackend&) = delete;

    void prepare(SoundChannel channel, const QString& path) override;
    void play(SoundChannel channel) override;
    // Whether the slot holds a sound, and whether it plays now (for tests).
    bool prepared(SoundChannel channel) const;
    bool playing(SoundChannel channel) const;

  private:
    struct Slot;
    void stop(Slot& slot);
    std::array<Slot*, 3> slots_{};
};

} // namespace velmora
