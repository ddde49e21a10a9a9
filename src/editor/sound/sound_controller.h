#pragma once

#include "sound/sound_backend.h"

#include <QObject>
#include <QString>
#include <array>

namespace velmora {

class EditorState;
class FileController;

// The sound preview: the three channels, their remembered choices and the preview buttons.
// It decides which file each button and pick prepares and plays; the backend only plays.
class SoundController : public QObject {
    Q_OBJECT
  public:
    // Where the TrainChannel takes its sound from.
    enum class TrainSource { SoundList, Combos, TrackCell };

    SoundController(EditorState& editor, FileController& files);
    void setBackend(SoundBackend* backend) { backend_ = backend; }

    // After a route was loaded: the TrainChannel's combo choice becomes the loaded door-close sound.
    void routeLoaded();

    TrainSource trainSource() const { return trainSource_; }
    const QString& trainListItem() const { return trainListItem_; }
    const QString& trainComboChoice() const { return trainComboChoice_; }
    const QString& sharedChoice() const { return sharedChoice_; }
    const QString& bellItem() const { return bellItem_; }
    // Whether a channel's slot holds a prepared sound.
    bool isPrepared(SoundChannel channel) const { return prepared_[slot(channel)]; }

  private:
    static int slot(SoundChannel channel) { return int(channel); }
    void combo4Click(int i);
    void combo5Click(int i);
    void list4Click();
    void list4DblClick();
    void trackClick();
    void list38Click();
    void command3Click();
    void command4Click();
    void command5Click();
    void command12Click();

    // Prepares the TrainChannel from its source; false (after the message) when the
    // sound list is the source and no item is remembered.
    bool prepareTrain();
    // Replaces the channel's buffer: a path that is not a readable wave file leaves the slot empty.
    void prepare(SoundChannel channel, const QString& path);
    void play(SoundChannel channel);
    QString firstSelected(const QString& list) const;

    EditorState& ed_;
    SoundBackend* backend_ = nullptr;
    TrainSource trainSource_ = TrainSource::SoundList;
    QString trainListItem_;
    QString trainComboChoice_;
    QString sharedChoice_;
    QString bellItem_;
    std::array<bool, 3> prepared_{};
};

} // namespace velmora
