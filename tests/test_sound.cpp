// Sound preview cases the event scripts cannot reach: a typed TrackTable cell as the source,
// a list selection of several items, a click with nothing selected, and a loaded route.
#include "editor/editor.h"
#include "editor/sound/sound_controller.h"
#include "sound/wave_file.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

namespace {

// Records messages and every backend call as the script runner prints them.
class Recorder : public EditorUi, public SoundBackend {
  public:
    explicit Recorder(const QString& root) : root_(QDir::toNativeSeparators(root + u'/')) {}
    void message(const QString& text, const QString&, MessageIcon) override { log << u"MSG "_s + text; }
    bool question(const QString&, const QString&) override { return false; }
    QString fileDialog(FileDialogMode, const QString&) override { return {}; }
    void prepare(SoundChannel c, const QString& path) override {
        // Paths reach the player in the system's form (backslashes on Windows); logged with "/".
        const QString tail = QString(path).remove(root_);
        log << u"prepare %1 %2"_s.arg(int(c)).arg(path == QDir::toNativeSeparators(path)
                                                      ? QDir::fromNativeSeparators(tail)
                                                      : u"NOT NATIVE "_s + path);
    }
    void play(SoundChannel c) override { log << u"play %1"_s.arg(int(c)); }
    QStringList log;

  private:
    QString root_;
};

// An editor with the train folder 113系 chosen, holding a.wav, b.wav and motor.wav.
struct Fixture {
    QTemporaryDir root;
    Recorder rec{root.path()};
    Editor ed{rec, root.path()};
    Fixture() {
        for (const char16_t* n : {u"a", u"b", u"motor"})
            test::writeWave(root.filePath(u"列車/113系/"_s + QString::fromUtf16(n) + u".wav"_s));
        QDir().mkpath(root.filePath(u"列車/113系/day"_s));
        ed.setSoundBackend(&rec);
        ed.formLoad();
        ed.combo(u"Combo2"_s).dropDown();
        ed.combo(u"Combo2"_s).choose(0);
        rec.log.clear();
    }
    // The scan lists files in the file system's order, so items are found by name.
    int item(const QString& name) const { return int(ed.list(u"List1(4)"_s).items().indexOf(name)); }
    int comboItem(const QString& combo, const QString& name) const {
        return int(ed.combo(combo).items().indexOf(name));
    }
};

} // namespace

class TestSound : public QObject {
    Q_OBJECT
  private slots:
    // The cell is read when the button is pressed, not when it was clicked.
    void trackCellPlaysItsTextAtThePress() {
        Fixture f;
        Table& track = f.ed.document().track;
        track.setCell(2, 6, u"a"_s);
        f.ed.gridOf(TableKind::Track).click(2, 6);
        f.ed.button(u"Command4(5)"_s).click();
        track.setCell(2, 6, u"motor"_s);
        f.ed.button(u"Command4(0)"_s).click();
        QCOMPARE(f.rec.log, (QStringList{u"prepare 0 列車/113系/a.wav"_s, u"play 0"_s,
                                         u"prepare 0 列車/113系/motor.wav"_s, u"play 0"_s}));
        QCOMPARE(f.ed.sound().trainSource(), SoundController::TrainSource::TrackCell);
    }

    void firstSelectedItemByPosition() {
        Fixture f;
        ListBox& list = f.ed.list(u"List1(4)"_s);
        const int b = f.item(u"b"_s), motor = f.item(u"motor"_s);
        list.setSelection({std::max(b, motor), std::min(b, motor)});
        list.click();
        f.ed.button(u"Command4(8)"_s).click();
        const QString first = u"prepare 0 列車/113系/%1.wav"_s.arg(list.item(std::min(b, motor)));
        QCOMPARE(f.rec.log, (QStringList{first, first, u"play 0"_s}));
    }

    // A click with nothing selected forgets the item: the next press asks for a file name.
    void clickWithoutSelectionForgetsTheItem() {
        Fixture f;
        ListBox& list = f.ed.list(u"List1(4)"_s);
        list.selectOnly(f.item(u"a"_s));
        list.click();
        list.setSelection({});
        list.click();
        f.ed.button(u"Command4(1)"_s).click();
        QCOMPARE(f.rec.log,
                 (QStringList{u"prepare 0 列車/113系/a.wav"_s, u"MSG ファイル名を選択してください"_s}));
    }

    void loadedDoorCloseSoundBecomesTheComboChoice() {
        Fixture f;
        f.ed.combo(u"Combo5(4)"_s).choose(f.comboItem(u"Combo5(4)"_s, u"a"_s));
        f.ed.combo(u"Combo5(1)"_s).setText(u"motor"_s);
        f.ed.sound().routeLoaded();
        f.ed.button(u"Command4(3)"_s).click();
        QCOMPARE(f.rec.log, (QStringList{u"prepare 0 列車/113系/a.wav"_s, u"prepare 0 列車/113系/motor.wav"_s,
                                         u"play 0"_s}));
    }

    // A wave beyond the preview limit is refused with its name and size; the combo keeps the
    // name, and a file of exactly the limit is still prepared.
    void largeWaveIsRefused_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("refused");
        QTest::newRow("at the limit") << kMaxPreviewWaveBytes << false;
        QTest::newRow("one byte over") << kMaxPreviewWaveBytes + 1 << true;
        QTest::newRow("150 MB") << qint64(150) * 1024 * 1024 << true;
    }

    void largeWaveIsRefused() {
        QFETCH(qint64, size);
        QFETCH(bool, refused);
        Fixture f;
        const QString path = f.root.filePath(u"列車/113系/big.wav"_s);
        test::writeWave(path);
        {
            // A sparse file: the size is what counts, nothing is written.
            QFile big(path);
            QVERIFY(big.resize(size));
        }
        ComboBox& combo = f.ed.combo(u"Combo5(4)"_s);
        combo.addItem(u"big"_s);
        combo.choose(combo.count() - 1);
        f.ed.button(u"Command4(4)"_s).click();
        QCOMPARE(combo.text(), u"big"_s);
        if (!refused) {
            QCOMPARE(f.rec.log, (QStringList{u"prepare 0 列車/113系/big.wav"_s,
                                             u"prepare 0 列車/113系/big.wav"_s, u"play 0"_s}));
            return;
        }
        const QString message = u"MSG "_s + tooLargeWaveMessage(path, size);
        QCOMPARE(f.rec.log, (QStringList{message, message}));
        QVERIFY(message.contains(QDir::toNativeSeparators(path)));
        QVERIFY(
            message.contains(u"%1MB (%2バイト)"_s.arg(QString::number(size / 1048576.0, 'f', 1)).arg(size)));
        QVERIFY(!f.ed.sound().isPrepared(SoundChannel::Train));
    }

    void waveCheck_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("wave");
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("text") << QByteArray("not a wave file at all") << false;
        QTest::newRow("RIFF of another kind") << QByteArray("RIFF\x04\0\0\0AVI LIST", 16) << false;
        QTest::newRow("cut short") << QByteArray("RIFF\x04\0\0\0WAV", 11) << false;
        QTest::newRow("wave header") << QByteArray("RIFF\x04\0\0\0WAVEfmt ", 16) << true;
    }

    void waveCheck() {
        QFETCH(QByteArray, content);
        QFETCH(bool, wave);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"s.wav"_s);
        QVERIFY(test::touch(path, content));
        QCOMPARE(isWaveFile(path), wave);
        QVERIFY(!isWaveFile(dir.filePath(u"missing.wav"_s)));
        QVERIFY(!isWaveFile(dir.path()));
    }
};

QTEST_GUILESS_MAIN(TestSound)
#include "test_sound.moc"
