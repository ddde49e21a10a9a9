// Folder listings kept between loads: given back only while they cannot differ from a fresh scan.
#include "assets/folder_listings.h"
#include "editor/assets/asset_controller.h"
#include "editor/editor.h"
#include "recording_ui.h"
#include "routefile/route_file.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

namespace {

using Kind = FolderListings::Kind;

// A clock an hour ahead: every folder made by the test counts as settled.
QDateTime anHourOn() {
    return QDateTime::currentDateTimeUtc().addSecs(3600);
}

QStringList sorted(QStringList names) {
    names.sort();
    return names;
}

} // namespace

class TestFolderListings : public QObject {
    Q_OBJECT
  private slots:
    // Every change of the folder's entries is seen at once, before the watcher has reported it.
    void aChangedFolderIsReadAgain_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("file added") << u"add"_s;
        QTest::newRow("file removed") << u"remove"_s;
        QTest::newRow("file renamed") << u"rename"_s;
        QTest::newRow("file hidden") << u"hide"_s;
        QTest::newRow("folder added") << u"mkdir"_s;
    }
    void aChangedFolderIsReadAgain() {
        QFETCH(QString, change);
        QTemporaryDir tmp;
        const QString dir = tmp.filePath(u"day"_s);
        QVERIFY(test::touch(dir + u"/a.bmp"_s));
        QVERIFY(test::touch(dir + u"/b.bmp"_s));
        FolderListings listings;
        listings.setClock(anHourOn);
        listings.setTop(tmp.path());
        QCOMPARE(sorted(listings.list(dir, Kind::Files, {}, true)), (QStringList{u"a.bmp"_s, u"b.bmp"_s}));
        QCOMPARE(listings.keptCount(), 1);
        QCOMPARE(sorted(listings.list(dir, Kind::Files, {}, true)), (QStringList{u"a.bmp"_s, u"b.bmp"_s}));
        QCOMPARE(listings.reads(), 1);

        // The file system's clock may not have moved since the listing.
        QTest::qWait(20);
        if (change == u"add")
            QVERIFY(test::touch(dir + u"/c.bmp"_s));
        else if (change == u"remove")
            QVERIFY(QFile::remove(dir + u"/b.bmp"_s));
        else if (change == u"rename")
            QVERIFY(QFile::rename(dir + u"/b.bmp"_s, dir + u"/d.bmp"_s));
        else if (change == u"hide")
            QVERIFY(QFile::rename(dir + u"/b.bmp"_s, dir + u"/.b.bmp"_s));
        else
            QVERIFY(QDir(dir).mkdir(u"sub"_s));
        // No event-loop pass in between: the watcher has not spoken yet.
        QCOMPARE(sorted(listings.list(dir, Kind::Files, {}, true)),
                 sorted(FolderListings::read(dir, Kind::Files, {})));
        QCOMPARE(sorted(listings.list(dir, Kind::SubFolders, {}, true)),
                 sorted(FolderListings::read(dir, Kind::SubFolders, {})));
        QCOMPARE(listings.reads(), 3);
    }

    // A folder whose times are younger than the file system's coarsest tick is never kept, and a
    // scan that is not allowed to keep always reads.
    void recentFoldersAndFreshScansAreRead() {
        QTemporaryDir tmp;
        QVERIFY(test::touch(tmp.filePath(u"r/a.wav"_s)));
        const QString dir = tmp.filePath(u"r"_s);
        FolderListings listings;
        listings.list(dir, Kind::Files, {}, true);
        listings.list(dir, Kind::Files, {}, true);
        QCOMPARE(listings.reads(), 2);
        QCOMPARE(listings.keptCount(), 0);

        listings.setClock(anHourOn);
        listings.list(dir, Kind::Files, {}, false);
        listings.list(dir, Kind::Files, {}, false);
        QCOMPARE(listings.reads(), 4);
        QCOMPARE(listings.keptCount(), 1);
        listings.list(dir, Kind::Files, {}, true);
        QCOMPARE(listings.reads(), 4);
    }

    // A folder moved away and another moved into its place (even one with the same entries' count
    // and older times) is a different folder: it is read.
    void aFolderReplacedByAnotherIsReadAgain() {
#ifdef Q_OS_WIN
        // Under Wine a folder swapped in by a rename within the same time stamp sometimes keeps the
        // old listing until the watch reports the change; not yet fixed on Windows.
        QSKIP("a folder swapped by rename within one time stamp is not yet told apart on Windows");
#endif
        QTemporaryDir tmp;
        const QString dir = tmp.filePath(u"路線素材/東線"_s);
        const QString other = tmp.filePath(u"elsewhere/東線"_s);
        QVERIFY(test::touch(dir + u"/bell.wav"_s));
        QVERIFY(test::touch(other + u"/horn.wav"_s));
        FolderListings listings;
        listings.setClock(anHourOn);
        listings.setTop(tmp.path());
        QCOMPARE(listings.list(dir, Kind::Files, {}, true), QStringList{u"bell.wav"_s});
        QTest::qWait(20);
        QVERIFY(QDir().rename(dir, tmp.filePath(u"路線素材/old"_s)));
        QVERIFY(QDir().rename(other, dir));
        QCOMPARE(listings.list(dir, Kind::Files, {}, true), QStringList{u"horn.wav"_s});
        // And a folder that is gone lists nothing.
        QVERIFY(QDir(dir).removeRecursively());
        QCOMPARE(listings.list(dir, Kind::Files, {}, true), QStringList{});
    }

    // What the system reports for the folder or a folder above it drops the kept listings below.
    void aReportedChangeDropsTheListings() {
        QTemporaryDir tmp;
        QVERIFY(test::touch(tmp.filePath(u"列車/113系/day/car.bmp"_s)));
        QVERIFY(test::touch(tmp.filePath(u"列車/ATC1.wav"_s)));
        FolderListings listings;
        listings.setClock(anHourOn);
        listings.setTop(tmp.path());
        listings.list(tmp.filePath(u"列車/113系/day"_s), Kind::Files, {}, true);
        listings.list(tmp.filePath(u"列車"_s), Kind::Files, u".wav"_s, true);
        QCOMPARE(listings.keptCount(), 2);
        QVERIFY(test::touch(tmp.filePath(u"列車/113系/door.wav"_s)));
        QTRY_COMPARE(listings.keptCount(), 1); // the day folder's parent changed
        QVERIFY(test::touch(tmp.filePath(u"列車/ATC2.wav"_s)));
        QTRY_COMPARE(listings.keptCount(), 0);
    }

#ifdef Q_OS_UNIX
    // A link's target can change without the folder: a folder holding one is not kept.
    void aFolderWithALinkIsNotKept() {
        QTemporaryDir tmp;
        QVERIFY(test::touch(tmp.filePath(u"r/a.wav"_s)));
        QVERIFY(test::touch(tmp.filePath(u"target.wav"_s)));
        QVERIFY(QFile::link(tmp.filePath(u"target.wav"_s), tmp.filePath(u"r/b.wav"_s)));
        FolderListings listings;
        listings.setClock(anHourOn);
        listings.setTop(tmp.path());
        QCOMPARE(listings.list(tmp.filePath(u"r"_s), Kind::Files, {}, true).size(), 2);
        QCOMPARE(listings.keptCount(), 0);
    }
#endif

    // Through the editor: a second load of the same route takes the kept listings, and a file
    // added in between is in the pick lists all the same.
    void aLoadSeesWhatChangedSinceTheLastOne() {
        QTemporaryDir root;
        const QString route = root.filePath(u"路線素材/東線"_s);
        const QString train = root.filePath(u"列車/113系"_s);
        QVERIFY(test::touch(route + u"/bell.wav"_s));
        QVERIFY(test::touch(route + u"/day/駅/st1.bmp"_s));
        QVERIFY(test::touch(train + u"/day/car.bmp"_s));
        RouteDocument doc = RouteDocument::blank();
        doc.basic[RouteFolder] = u"東線"_s;
        doc.basic[TrainFolder] = u"113系"_s;
        const QString file = root.filePath(u"r.csv"_s);
        QVERIFY(!saveRouteFileBytes(writeRouteFile(doc).bytes, file));

        test::RecordingUi ui;
        Editor ed(ui, root.path());
        ed.formLoad();
        ed.assets().listings().setClock(anHourOn);
        ui.files.push_back(file);
        ed.button(u"Command1"_s).click();
        const int reads = ed.assets().listings().reads();
        ui.files.push_back(file);
        ed.button(u"Command1"_s).click();
        QCOMPARE(ed.assets().listings().reads(), reads);
        QCOMPARE(ed.list(u"List1(5)"_s).items(), QStringList{u"st1"_s});

        QTest::qWait(20);
        QVERIFY(test::touch(route + u"/day/駅/st2.bmp"_s));
        ui.files.push_back(file);
        ed.button(u"Command1"_s).click();
        QCOMPARE(sorted(ed.list(u"List1(5)"_s).items()), (QStringList{u"st1"_s, u"st2"_s}));
        QCOMPARE(ed.list(u"List1(38)"_s).items(), QStringList{u"bell"_s});
        QCOMPARE(ed.combo(u"Combo3(0)"_s).items(), QStringList{u"car"_s});
        QVERIFY(ui.messages.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFolderListings)
#include "test_folder_listings.moc"
