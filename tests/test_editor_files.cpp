// Save and Load through the headless editor, checked on the bytes written.
#include "app/script_runner.h"
#include "document/route_document.h"
#include "routefile/route_file.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

class TestEditorFiles : public QObject {
    Q_OBJECT
private slots:
    void saveAfterStartUpIsTheBlankRoute() {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(u"r.csv"_s);
        int rc = -1;
        ScriptRunner::runToString(tmp.path(), u"file \"%1\"\nclick Command2\n"_s.arg(path), &rc);
        QCOMPARE(rc, 0);
        const WriteResult blank = writeRouteFile(RouteDocument::blank());
        QVERIFY(!blank.error);
        QCOMPARE(test::readAll(path), blank.bytes);
    }

    void failedSaveKeepsTheOldFile_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("messageStart");
        QTest::newRow("a text the file cannot hold")
            << u"set Text1(0) \"caf\u00e9\"\n"_s << u"MSG ERROR exclamation 保存できませんでした。"_s;
        QTest::newRow("a whole value beyond 32 bits")
            << u"click MSFlexGrid3 1 2\nset Text6 \"99999999999\"\n"_s << u"MSG ERROR exclamation 保存できませんでした。"_s;
        QTest::newRow("a handle that is not a number")
            << u"set Combo6(1) \"x\"\n"_s << u"MSG ERROR exclamation 保存できませんでした。"_s;
    }

    void failedSaveKeepsTheOldFile() {
        QFETCH(QString, script);
        QFETCH(QString, messageStart);
        QTemporaryDir tmp;
        const QString path = tmp.filePath(u"r.csv"_s);
        QVERIFY(test::touch(path, "old content"));
        int rc = -1;
        const QString out = ScriptRunner::runToString(
            tmp.path(), script + u"file \"%1\"\nclick Command2\nprint progress\n"_s.arg(path),
            &rc);
        QCOMPARE(rc, 0);
        QVERIFY2(out.contains(messageStart), qPrintable(out));
        QVERIFY2(out.contains(u"progress: min=0 max=260 value=0"_s), qPrintable(out));
        QCOMPARE(test::readAll(path), QByteArray("old content"));
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"r.csv"_s});
    }

    void unwritablePlaces_data() {
        QTest::addColumn<QString>("relative");
        QTest::newRow("a folder that does not exist") << u"missing/r.csv"_s;
        QTest::newRow("a path that is a folder") << u"adir"_s;
    }

    void unwritablePlaces() {
        QFETCH(QString, relative);
        QTemporaryDir tmp;
        QDir(tmp.path()).mkdir(u"adir"_s);
        const QString path = tmp.filePath(relative);
        const QString out =
            ScriptRunner::runToString(tmp.path(), u"file \"%1\"\nclick Command2\nprint progress\n"_s.arg(path));
        QVERIFY2(out.contains(u"MSG ERROR exclamation 保存できませんでした。"_s), qPrintable(out));
        QVERIFY2(!out.contains(u"保存しました"_s), qPrintable(out));
        QVERIFY2(out.endsWith(u"progress: min=0 max=260 value=0\n"_s), qPrintable(out));
        QVERIFY(QFileInfo(tmp.filePath(u"adir"_s)).isDir());
    }

    void aSpecialFileIsNeverReplaced() {
#ifdef Q_OS_UNIX
        QTemporaryDir tmp;
        const QString fifo = tmp.filePath(u"pipe"_s);
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString out = ScriptRunner::runToString(tmp.path(), u"file \"%1\"\nclick Command2\n"_s.arg(fifo));
        QVERIFY2(out.contains(u"MSG ERROR exclamation 保存できませんでした。"_s), qPrintable(out));
        QVERIFY(!QFileInfo(fifo).isFile());
#else
        QSKIP("no named pipes here");
#endif
    }
};

QTEST_GUILESS_MAIN(TestEditorFiles)
#include "test_editor_files.moc"
