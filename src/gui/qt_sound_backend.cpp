/*
 * Keeps one slot per sound channel, each holding at most one QSoundEffect. prepare clears the slot
 * and starts loading a new effect. play starts a loaded effect again from the start, or marks it
 * to play once its status becomes Ready. The statusChanged handler does that deferred play, or
 * clears the slot on a load error.
 */
#include "gui/qt_sound_backend.h"

#include "sound/wave_file.h"

#include <QFileInfo>

#ifdef VELMORA_HAVE_MULTIMEDIA
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#endif

namespace velmora {

QtSoundBackend::QtSoundBackend(QObject* parent) : QObject(parent) {}

QtSoundBackend::~QtSoundBackend() {
    for (Slot& s : slots_)
        empty(s);
}

void QtSoundBackend::empty(Slot& slot) {
#ifdef VELMORA_HAVE_MULTIMEDIA
    if (slot.effect) {
        // deleteLater, not delete, because empty also runs from inside this effect's own
        // statusChanged handler; disconnecting first keeps the dying effect from reaching that
        // handler again.
        slot.effect->disconnect(this);
        slot.effect->stop();
        slot.effect->deleteLater();
    }
#endif
    slot.effect = nullptr;
    slot.playWhenReady = false;
}

void QtSoundBackend::prepare(SoundChannel channel, const QString& path) {
    Slot& slot = slots_[int(channel)];
    // The new preparation replaces the old buffer even when it fails.
    empty(slot);
#ifdef VELMORA_HAVE_MULTIMEDIA
    // A non-wave file, one over the size limit, or a machine without audio output leaves the slot
    // empty, so play returns at once.
    if (!isWaveFile(path) || QFileInfo(path).size() > kMaxPreviewWaveBytes ||
        QMediaDevices::audioOutputs().isEmpty())
        return;
    auto* effect = new QSoundEffect(this);
    effect->setLoopCount(1);
    slot.effect = effect;
    connect(effect, &QSoundEffect::statusChanged, this, [this, channel, effect] {
        Slot& s = slots_[int(channel)];
        // The handler acts only while this effect still owns the slot; a later prepare may have
        // replaced it.
        if (s.effect != effect) return;
        if (effect->status() == QSoundEffect::Error) {
            empty(s);
        } else if (effect->status() == QSoundEffect::Ready && s.playWhenReady) {
            s.playWhenReady = false;
            effect->play();
        }
    });
    // The source is set after the connection so that every status change of the load reaches the
    // handler.
    effect->setSource(QUrl::fromLocalFile(path));
#else
    Q_UNUSED(path);
#endif
}

void QtSoundBackend::play(SoundChannel channel) {
    Slot& slot = slots_[int(channel)];
    if (!slot.effect) return;
#ifdef VELMORA_HAVE_MULTIMEDIA
    switch (slot.effect->status()) {
    case QSoundEffect::Ready:
        // Once, from the start, even when it is still playing.
        slot.effect->stop();
        slot.effect->play();
        break;
    case QSoundEffect::Null:
    case QSoundEffect::Loading:
        // The request is remembered; the handler plays it once the status turns Ready, and an
        // Error clears it.
        slot.playWhenReady = true;
        break;
    case QSoundEffect::Error:
        break;
    }
#endif
}

} // namespace velmora
