// Hostile folder and file names in a route file: whatever the file names, nothing outside the
// install folder is listed, loaded or played, and the editor keeps working. Bait files outside the
// install folder sit exactly where a name would lead if it were used as a path.
#include "assets/asset_paths.h"
#include "editor/editor.h"
#include "recording_ui.h"
#include "routefile/route_file.h"
#include "sound/sound_backend.h"
#include "testsupport.h"
#include "viewer/viewer.h"

#include <QDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

namespace {

// Sound backend that only records each path handed to prepare, so the test can check afterwards
// that no prepared sound names a bait file; play does nothing, so nothing is heard.
struct Backend : SoundBackend {
    QStringList paths;
    void prepare(SoundChannel, const QString& p) override { paths << p; }
    void play(SoundChannel) override {}
};

// The viewer layers whose path and image are inspected after every click: each must be empty or
// lie under the install folder, and a loaded image must not come from bait.
const QList<Viewer::Layer> kLayers = {Viewer::Layer::Station, Viewer::Layer::Crew,     Viewer::Layer::Near,
                                      Viewer::Layer::Track,   Viewer::Layer::Oncoming, Viewer::Layer::Light,
                                      Viewer::Layer::Far};

} // namespace

// Two data-driven tests: one pins isPlainName and the AssetPaths builders on fixed strings, the
// other drives a whole Editor with a route file full of hostile names and then checks every path
// the editor listed, loaded or played.
class TestReliabilityNames : public QObject {
    Q_OBJECT
private slots:
  // The rule itself, with the forms that are hostile on Windows checked on every system: a name
  // from a file or a combo becomes a folder of the install folder or a file in one, or nothing.
  void plainNamesAndThePathsBuiltFromThem_data() {
      // plain is what isPlainName must return and also whether routeDir and trainDir give a path;
      // asFile is whether AssetPaths::file gives a path for the name with ".bmp" appended.
      QTest::addColumn<QString>("name");
      QTest::addColumn<bool>("plain");
      QTest::addColumn<bool>("asFile"); // name + ".bmp" is one plain file name
      // These rows expect non-ASCII letters, inner dots, a leading dot, inner blanks, full-width
      // slashes and device words inside longer names such as CONSOLE or COM10 all to count as
      // plain.
      QTest::newRow("Japanese") << u"東線"_s << true << true;
      QTest::newRow("dots inside") << u"113系.改.2"_s << true << true;
      QTest::newRow("a leading dot") << u".駅"_s << true << true;
      QTest::newRow("blanks inside") << u"島式 ホーム 1"_s << true << true;
      QTest::newRow("full-width solidus and reverse solidus") << u"上り／下り＼"_s << true << true;
      QTest::newRow("a device word inside a longer name") << u"CONSOLE"_s << true << true;
      QTest::newRow("a port word with two digits") << u"COM10"_s << true << true;
      // From here on plain is false. The next rows still give a file, because appending ".bmp"
      // turns an empty name, dots or a trailing dot or blank into one name that is neither a climb
      // nor ends in a dot: ".." becomes "...bmp".
      QTest::newRow("empty") << QString() << false << true; // ".bmp", inside the folder
      QTest::newRow("dot") << u"."_s << false << true;      // "..bmp"
      QTest::newRow("dot dot") << u".."_s << false << true; // "...bmp"
      QTest::newRow("three dots") << u"..."_s << false << true;
      QTest::newRow("a dot at the end") << u"駅."_s << false << true;
      QTest::newRow("dot dot blank") << u".. "_s << false << true;
      QTest::newRow("a blank at the end") << u"東線 "_s << false << true;
      // The remaining rows are refused both ways: any slash or backslash, a drive or stream colon,
      // a control character or a Windows device word gives an empty folder and an empty file.
      QTest::newRow("a climb with a slash") << u"../bait"_s << false << false;
      QTest::newRow("a slash inside") << u"a/b"_s << false << false;
      QTest::newRow("an absolute path") << u"/etc/passwd"_s << false << false;
      QTest::newRow("a climb with a backslash") << u"..\\bait"_s << false << false;
      QTest::newRow("a backslash inside") << u"a\\b"_s << false << false;
      QTest::newRow("a network path") << u"\\\\server\\share"_s << false << false;
      QTest::newRow("a drive") << u"C:"_s << false << false;
      QTest::newRow("a drive-relative name") << u"C:bait"_s << false << false;
      QTest::newRow("a drive and a path") << u"D:\\bait"_s << false << false;
      QTest::newRow("a stream of a file") << u"bait:stream"_s << false << false;
      QTest::newRow("a tab") << u"ba\tit"_s << false << false;
      QTest::newRow("a line feed") << u"ba\nit"_s << false << false;
      QTest::newRow("a control character") << u"\u0001"_s << false << false;
      QTest::newRow("delete") << u"ba\u007fit"_s << false << false;
      // Device words are matched in any letter case, before an extension as in "aux.old", with
      // blanks before the extension, and with a superscript digit after COM.
      QTest::newRow("CON") << u"CON"_s << false << false;
      QTest::newRow("nul in small letters") << u"nul"_s << false << false;
      QTest::newRow("a device before an extension") << u"aux.old"_s << false << false;
      QTest::newRow("a device with blanks before the extension") << u"PRN  .x"_s << false << false;
      QTest::newRow("COM1") << u"Com1"_s << false << false;
      QTest::newRow("LPT9") << u"LPT9"_s << false << false;
      QTest::newRow("LPT0") << u"lpt0.txt"_s << false << false;
      QTest::newRow("COM with a superscript digit") << u"COM\u00B2"_s << false << false;
      QTest::newRow("the console input") << u"CONIN$"_s << false << false;
  }

  // Compares isPlainName with the plain column, then checks that the folder builders give a path
  // exactly when the name is plain and the file builder exactly when asFile holds, with the exact
  // joined strings in each case.
  void plainNamesAndThePathsBuiltFromThem() {
      QFETCH(QString, name);
      QFETCH(bool, plain);
      QFETCH(bool, asFile);
      QCOMPARE(isPlainName(name), plain);
      // The root is built with native separators so the expected strings match on every system;
      // "/install" need not exist for routeDir and trainDir to return a joined path.
      const QString root = QDir::toNativeSeparators(u"/install"_s);
      const AssetPaths paths(root);
      // A folder: the route and train folders.
      const QString route = paths.routeDir(name);
      const QString train = paths.trainDir(name);
      QCOMPARE(route.isEmpty(), !plain);
      QCOMPARE(train.isEmpty(), !plain);
      if (plain) {
          QCOMPARE(route, QDir::toNativeSeparators(u"/install/路線素材/"_s + name));
          QCOMPARE(train, QDir::toNativeSeparators(u"/install/列車/"_s + name));
      }
      // A file: exactly one name inside its folder, or nothing.
      const QString dir = AssetPaths::join(paths.routeMaterialDir(), AssetPaths::dayStation());
      const QString file = AssetPaths::file(dir, name, u".bmp"_s);
      QCOMPARE(file.isEmpty(), !asFile);
      if (asFile) QCOMPARE(file, dir + QDir::separator() + name + u".bmp"_s);
      // With an empty folder the file builder returns an empty string even for a plain name, so an
      // empty folder from a refused name cannot turn into a relative path.
      QCOMPARE(AssetPaths::file(QString(), name, u".bmp"_s), QString());
  }

    // %2 is replaced by the temporary folder, so the absolute-path row points exactly at the bait
    // folder beside install.
    void hostileNamesReachNothingOutside_data() {
        // %1 is the bait folder, which lies beside the install folder.
        QTest::addColumn<QString>("folder"); // the route and train folder
        QTest::addColumn<QString>("name");   // every image and sound name
        QTest::newRow("parent folder") << u".."_s << u".."_s;
        // The climbs hold enough ".." steps that, resolved from the route, train or image folders,
        // they land in the temporary folder and then in the bait folder beside install.
        QTest::newRow("climbing with slashes") << u"../../%1"_s << u"../../../../../%1/bait"_s;
        QTest::newRow("climbing with backslashes") << u"..\\..\\%1"_s << u"..\\..\\..\\..\\..\\%1\\bait"_s;
        QTest::newRow("an absolute path") << u"%2/%1"_s << u"%2/%1/bait"_s;
        QTest::newRow("a drive colon") << u"C:%1"_s << u"C:bait"_s;
        QTest::newRow("control characters") << u"東\u0001線"_s << u"ba\u0009it"_s;
        // Names far longer than any file system takes check that an impossible name yields nothing
        // and no failure.
        QTest::newRow("a name longer than any file system allows") << u"線"_s.repeated(3000) << u"x"_s.repeated(5000);
        // Good folders, hostile names only.
        QTest::newRow("good folders, climbing names") << u"東線"_s << u"../../../../../%1/bait"_s;
    }

    // One temporary folder holds both the install folder and the bait folder, so every climb and
    // absolute path in the data can reach real bait files.
    void hostileNamesReachNothingOutside() {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QTemporaryDir tmp;
        const QString root = tmp.filePath(u"install"_s);
        const QString bait = u"outside"_s;
        // Substitution happens before the folders are built so that %1 and %2 become paths inside
        // this run's temporary folder.
        for (QString* s : {&folder, &name})
            s->replace(u"%1"_s, bait).replace(u"%2"_s, tmp.path());
        // A real install folder, and bait wherever a hostile name could lead.
        QVERIFY(test::writeBitmap(root + u"/路線素材/東線/day/駅/st.bmp"_s, 20, 10));
        QVERIFY(QDir().mkpath(root + u"/列車/113系/day"_s));
        // Bait in the bait folder, the install root and both top folders, each with the image
        // sub-folders, so a name that leaked into a path at any depth would find a real file to
        // list, load or play.
        for (const QString& dir : {tmp.filePath(bait), root, root + u"/路線素材"_s, root + u"/列車"_s}) {
            QVERIFY(test::writeWave(dir + u"/bait.wav"_s));
            QVERIFY(test::writeBitmap(dir + u"/bait.bmp"_s, 20, 10));
            for (const QString& sub : {u"day"_s, u"day/駅"_s, u"day/線路"_s, u"day/対向車"_s, u"day/近景背景"_s,
                                       u"day/遠景背景"_s})
                QVERIFY(test::writeBitmap(dir + u'/' + sub + u"/bait.bmp"_s, 20, 10));
        }

        // Every image and sound field of the basic settings and every running sound takes the
        // hostile name, and both folder fields take the hostile folder.
        RouteDocument doc = RouteDocument::blank();
        doc.basic[RouteFolder] = folder;
        doc.basic[TrainFolder] = folder;
        for (int f : {Crew0Image, Crew1Image, Crew2Image, Crew3Image, CouplingSound, DoorOpenSound, DoorCloseSound,
                      LightImage, IdlingSound, MotorSound1, MotorSound2, MotorSound3, MotorSound4, BrakeSound,
                      HornSound, AtcSound1, AtcSound2, AtcSound3})
            doc.basic[f] = name;
        for (QString& s : doc.runningSound)
            s = name;
        // One cell of each image table, the first oncoming table and two route data cells take the
        // name; the grid clicks below hit exactly these cells.
        doc.station.setCell(1, 1, name);
        doc.track.setCell(1, 1, name);
        doc.nearScenery.setCell(1, 1, name);
        doc.farScenery.setCell(1, 1, name);
        doc.oncoming[0].setCell(1, 1, name);
        doc.routeData.setCell(1, 76, name);
        doc.routeData.setCell(1, 77, name);
        const QString file = tmp.filePath(u"hostile.csv"_s);
        // saveRouteFile gives a false value on success and an error with a message otherwise,
        // which the failure text shows.
        const auto saved = saveRouteFile(doc, file);
        QVERIFY2(!saved, saved ? qPrintable(saved->message) : "");

        // The test queues the path to open in ui.files before clicking the button that asks for
        // it, and reads every shown message from ui.messages.
        test::RecordingUi ui;
        Backend sound;
        Editor ed(ui, root);
        // The viewer is the editor's own model, so layer paths and images can be read back from it
        // after the clicks.
        ed.setViewer(&ed.viewerModel());
        ed.setSoundBackend(&sound);
        ed.formLoad();
        // Command6 is clicked before loading so that the load itself runs with the viewer open and
        // previews what it loads.
        ed.button(u"Command6"_s).click(); // the Viewer is open
        ui.files.push_back(file);
        ed.button(u"Command1"_s).click();
        // No message at all: the hostile names load without an error box.
        QCOMPARE(ui.messages, QStringList());
        QCOMPARE(ed.textBox(u"Text1(0)"_s).text(), QString()); // the route name was empty
        // The hostile name is kept in the document as written; it is only never used as a path.
        QCOMPARE(ed.document().station.cell(1, 1), name);

        // Every pick list is empty or holds only what the install folder's own folders hold.
        for (const QString& list : {u"List1(0)"_s, u"List1(2)"_s, u"List1(4)"_s, u"List1(5)"_s, u"List1(6)"_s,
                                    u"List1(23)"_s, u"List1(38)"_s})
            QVERIFY2(!ed.list(list).items().contains(u"bait"_s), qPrintable(list));
        // The same holds for the combo boxes that list folders or files.
        for (const QString& combo : {u"Combo3(3)"_s, u"Combo5(0)"_s, u"Combo8(0)"_s})
            QVERIFY2(!ed.combo(combo).items().contains(u"bait"_s), qPrintable(combo));

        // Every hand-over, pick and preview a user can make with these names.
        ed.grid(u"MSFlexGrid3"_s).click(1, 1);
        ed.grid(u"MSFlexGrid2"_s).click(1, 1);
        ed.grid(u"MSFlexGrid4"_s).click(1, 1);
        ed.grid(u"MSFlexGrid6"_s).click(1, 1);
        ed.grid(u"MSFlexGrid1(0)"_s).click(1, 1);
        ed.grid(u"MSFlexGrid5"_s).click(1, 76);
        ed.grid(u"MSFlexGrid5"_s).click(1, 77);
        ed.combo(u"Combo3(3)"_s).setText(name);
        ed.combo(u"Combo9"_s).setText(name);
        // All 19 viewer buttons, then the viewer's main routine, so every layer is previewed with
        // the hostile names.
        for (int i = 0; i < 19; ++i)
            ed.viewerModel().clickButton(i);
        ed.callViewerMain();
        for (const QString& b : {u"Command3(0)"_s, u"Command3(1)"_s, u"Command4(0)"_s, u"Command4(8)"_s,
                                 u"Command5(0)"_s, u"Command12"_s})
            ed.button(b).click();
        // The trailing slash keeps a sibling whose name merely starts with "install" from counting
        // as inside.
        const QString inside = QDir::fromNativeSeparators(root) + u'/';
        for (Viewer::Layer layer : kLayers) {
            const QString p = QDir::fromNativeSeparators(ed.viewerModel().layerPath(layer));
            // A layer path is either empty or under install with no ".." part, so it cannot climb
            // out after the prefix.
            QVERIFY2(p.isEmpty() || (p.startsWith(inside) && !p.split(u'/').contains(u".."_s)), qPrintable(p));
            // A layer that loaded an image must not have taken it from any file named bait, inside
            // or outside install.
            QVERIFY2(ed.viewerModel().layerImage(layer).isNull() || !p.contains(u"bait"_s), qPrintable(p));
        }
        for (const QString& p : sound.paths)
            QVERIFY2(!p.contains(u"bait"_s), qPrintable(p));
        // Composing a frame from whatever layers loaded must still work.
        ed.viewerModel().composeFrame();

        // The editor keeps working: the route saves as it was loaded.
        const QString again = tmp.filePath(u"again.csv"_s);
        // Messages are cleared so that only the save's message is compared.
        ui.messages.clear();
        ui.files.push_back(again);
        ed.button(u"Command2"_s).click();
        QCOMPARE(ui.messages, QStringList{u"保存完了: 保存しました"_s});
        // The saved route reads back with the same content as the file that was loaded, hostile
        // names included.
        QVERIFY(readRouteFile(again).document.sameContent(readRouteFile(file).document));
    }
};

QTEST_GUILESS_MAIN(TestReliabilityNames)
#include "test_reliability_names.moc"
