#pragma once

#include "sound/sound_backend.h"

#include <QObject>
#include <array>

class QSoundEffect;

namespace velmora {

// Plays the preview sounds through Qt Multimedia, one sound effect per channel. Loading runs
// in the background and play() returns at once; without an audio device, or for a file that
// is not a readable wave, the slot stays empty and nothing plays.
class QtSoundBackend : public QObject, public SoundBackend {
    Q_OBJECT
  public:
    explicit QtSoundBackend(QObject* parent = nullptr);
    ~QtSoundBackend() override;

    void prepare(SoundChannel channel, const QString& path) override;
    void play(SoundChannel channel) override;

  private:
    struct Slot {
        QSoundEffect* effect = nullptr;
        // Play was asked while the sound was still loading: start it once it is ready.
        bool playWhenReady = false;
    };
    void empty(Slot& slot);

    std::array<Slot, 3> slots_{};
};

} // namespace velmora
