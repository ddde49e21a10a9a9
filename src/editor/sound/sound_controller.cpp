/*
 * Ties the editor's sound controls to three preview channels (shared, train, route) and decides
 * which wave file each pick or button loads. Picks remember a name and prepare a channel; the
 * Command buttons play, and those whose choice may have changed prepare again first. The train
 * channel takes its name from one of three sources, switched by the last control used: the sound
 * list, the Combo5 choice, or the track cell. A per-channel prepared flag gates playing, so a
 * failed prepare never lets an older sound play.
 */
#include "editor/sound/sound_controller.h"

#include "editor/files/file_controller.h"
#include "editor/state/editor_state.h"
#include "sound/wave_file.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {
const QString kWav = u".wav"_s;
}

SoundController::SoundController(EditorState& editor, FileController& files) : ed_(editor) {
    // The loaded door-close sound becomes the train channel's choice.
    connect(&files, &FileController::applied, this, &SoundController::routeLoaded);
    // Each lambda captures its box's index, so a pick reads the text of the box that was used.
    for (int i = 0; i < 4; ++i)
        connect(&ed_.combo(EditorState::element(u"Combo4"_s, i)), &ComboBox::chosen, this,
                [this, i] { combo4Click(i); });
    for (int i = 0; i < 9; ++i)
        connect(&ed_.combo(EditorState::element(u"Combo5"_s, i)), &ComboBox::chosen, this,
                [this, i] { combo5Click(i); });
    // A click on the sound list makes it the train source; a double-click hands the source back to
    // the combos.
    ListBox& sounds = ed_.list(u"List1(4)"_s);
    connect(&sounds, &ListBox::clicked, this, [this] { list4Click(); });
    connect(&sounds, &ListBox::doubleClicked, this, [this] { list4DblClick(); });
    // A click anywhere in the track grid only switches the source; the cell is read when Command4
    // is pressed.
    connect(&ed_.gridOf(TableKind::Track), &GridControl::clicked, this, [this] { trackClick(); });
    connect(&ed_.list(u"List1(38)"_s), &ListBox::clicked, this, [this] { list38Click(); });
    // Both buttons play the shared channel as last prepared by a Combo4 pick.
    for (int i = 0; i < 2; ++i)
        connect(&ed_.button(EditorState::element(u"Command3"_s, i)), &Button::clicked, this,
                [this] { command3Click(); });
    for (int i = 0; i < 9; ++i)
        connect(&ed_.button(EditorState::element(u"Command4"_s, i)), &Button::clicked, this,
                [this] { command4Click(); });
    connect(&ed_.button(u"Command5(0)"_s), &Button::clicked, this, [this] { command5Click(); });
    connect(&ed_.button(u"Command12"_s), &Button::clicked, this, [this] { command12Click(); });
}

void SoundController::routeLoaded() {
    // Only the remembered combo choice changes; the train source stays as it was, so a list or
    // track source still wins until a Combo5 pick or a list double-click.
    trainComboChoice_ = ed_.combo(u"Combo5(1)"_s).text();
}

QString SoundController::firstSelected(const QString& list) const {
    const ListBox& l = ed_.list(list);
    const QVector<int> sel = l.selection();
    // selection lists indices in ascending order, so this is the topmost selected item; empty when
    // nothing is selected.
    return sel.isEmpty() ? QString() : l.item(sel.first());
}

void SoundController::combo4Click(int i) {
    sharedChoice_ = ed_.combo(EditorState::element(u"Combo4"_s, i)).text();
    prepare(SoundChannel::Shared, AssetPaths::file(ed_.paths().trainsDir(), sharedChoice_, kWav));
}

void SoundController::combo5Click(int i) {
    trainComboChoice_ = ed_.combo(EditorState::element(u"Combo5"_s, i)).text();
    trainSource_ = TrainSource::Combos;
    prepareTrain();
}

void SoundController::list4Click() {
    trainSource_ = TrainSource::SoundList;
    trainListItem_ = firstSelected(u"List1(4)"_s);
    // With nothing selected the source still switches to the list, so a later Command4 shows the
    // choose-a-file message instead of playing an older choice.
    if (!trainListItem_.isEmpty()) prepareTrain();
}

void SoundController::list4DblClick() {
    trainSource_ = TrainSource::Combos;
}

void SoundController::trackClick() {
    trainSource_ = TrainSource::TrackCell;
}

void SoundController::list38Click() {
    bellItem_ = firstSelected(u"List1(38)"_s);
    // An empty selection leaves the route channel as it was prepared before.
    if (!bellItem_.isEmpty()) prepare(SoundChannel::Route, AssetPaths::file(ed_.routeDir(), bellItem_, kWav));
}

void SoundController::command3Click() {
    play(SoundChannel::Shared);
}

void SoundController::command4Click() {
    // Prepared again on every press: the track cell may have changed since the last one.
    if (prepareTrain()) play(SoundChannel::Train);
}

void SoundController::command5Click() {
    // Command5 and Command12 share the route channel: each prepares its own file before playing,
    // so the other's earlier preparation never plays in its place.
    prepare(SoundChannel::Route, AssetPaths::file(ed_.routeDir(), ed_.combo(u"Combo8(0)"_s).text(), kWav));
    play(SoundChannel::Route);
}

void SoundController::command12Click() {
    prepare(SoundChannel::Route, AssetPaths::file(ed_.routeDir(), bellItem_, kWav));
    play(SoundChannel::Route);
}

bool SoundController::prepareTrain() {
    QString name;
    switch (trainSource_) {
    case TrainSource::SoundList:
        if (trainListItem_.isEmpty()) {
            ed_.ui().message(u"ファイル名を選択してください"_s, u"ERROR"_s, MessageIcon::Exclamation);
            return false;
        }
        name = trainListItem_;
        break;
    case TrainSource::Combos:
        name = trainComboChoice_;
        break;
    case TrainSource::TrackCell:
        // Read at each prepare rather than at the click, so an edit of the track cell after the
        // click is heard.
        name = ed_.document().track.text();
        break;
    }
    // Only the sound list refuses an empty name; for the other sources any name reaches prepare,
    // and true is returned even if the slot ends up unprepared, in which case play does nothing.
    prepare(SoundChannel::Train, AssetPaths::file(ed_.trainDir(), name, kWav));
    return true;
}

void SoundController::prepare(SoundChannel channel, const QString& path) {
    // A name that is not one plain name, a missing file or one that is no wave empties the
    // slot without reaching the backend, so the old sound cannot play in its place.
    bool& prepared = prepared_[slot(channel)];
    prepared = isWaveFile(path);
    // A preview is loaded whole: a file beyond the limit is refused with its name and size.
    // The name stays where the user put it; only the preview is not made.
    if (prepared && QFileInfo(path).size() > kMaxPreviewWaveBytes) {
        prepared = false;
        ed_.ui().message(tooLargeWaveMessage(path, QFileInfo(path).size()), u"ERROR"_s,
                         MessageIcon::Exclamation);
    }
    // The flag is kept even with no backend set, so isPrepared reports the file checks alone.
    if (prepared && backend_) backend_->prepare(channel, path);
}

void SoundController::play(SoundChannel channel) {
    if (prepared_[slot(channel)] && backend_) backend_->play(channel);
}

} // namespace velmora
