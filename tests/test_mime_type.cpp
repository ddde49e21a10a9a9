// The MIME type of route files (packaging/velmora-maker-mime.xml), installed beside the system's
// shared MIME database in a temporary folder and asked through two readers: Qt's QMimeDatabase and
// xdg-mime (the shared MIME database's own reader, File::MimeInfo's mimetype, where installed).
// Route files come from the route writer, so the magic rule is held against what the editor saves.

#include "routefile/cp932.h"
#include "routefile/route_file.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

namespace {
const QString kRouteType = u"text/x-velmora-route"_s;

// A file of packaging/ in the source tree.
QString packagingFile(const QString& name) {
    return QDir::cleanPath(QStringLiteral(VELMORA_TEST_DATA "/../../packaging/") + name);
}

QByteArray sjis(const QString& text) { return cp932::encode(text).bytes; }

QByteArray routeBytes(const QString& routeName) {
    RouteDocument doc = RouteDocument::blank();
    doc.basic[int(BasicField::RouteName)] = routeName;
    return writeRouteFile(doc).bytes;
}
} // namespace

class TestMimeType : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        const QString update = QStandardPaths::findExecutable(u"update-mime-database"_s);
        const QString system = u"/usr/share/mime/packages/freedesktop.org.xml"_s;
        if (update.isEmpty() || !QFile::exists(system))
            QSKIP("the shared MIME database (shared-mime-info) is not installed");
        QVERIFY(dir_.isValid());
        const QString packages = dir_.filePath(u"share/mime/packages"_s);
        QVERIFY(QDir().mkpath(packages));
        QVERIFY(QDir().mkpath(dir_.filePath(u"home"_s)));
        QVERIFY(QFile::copy(system, packages + u"/freedesktop.org.xml"_s));
        QVERIFY(QFile::copy(packagingFile(u"velmora-maker-mime.xml"_s),
                            packages + u"/velmora-maker.xml"_s));
        // The database as a package installs it: one folder with the system's types and the editor's.
        QProcess p;
        p.start(update, {dir_.filePath(u"share/mime"_s)});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        // update-mime-database warns about a rule it cannot use but still ends well.
        const QString warnings = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(!warnings.contains(u"velmora"_s), qPrintable(warnings));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(dir_.filePath(u"share"_s)));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.filePath(u"home"_s)));
        // xdg-mime's own reader, not a desktop's.
        for (const char* v : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
            qunsetenv(v);
        if (!QStandardPaths::findExecutable(u"xdg-mime"_s).isEmpty() &&
            !QStandardPaths::findExecutable(u"mimetype"_s).isEmpty())
            xdgMime_ = QStandardPaths::findExecutable(u"xdg-mime"_s);
        else
            qInfo("xdg-mime or File::MimeInfo's mimetype is not installed: Qt's reader only");
    }

    void typeOfFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("type");
        QTest::newRow("saved route") << u"路線.csv"_s << routeBytes(u"ｻﾝﾌﾟﾙ線 かな カナ 漢字 ABC"_s) << kRouteType;
        QTest::newRow("saved route, capital extension") << u"ROUTE.CSV"_s << routeBytes(QString()) << kRouteType;
        // The reader takes other line ends as well.
        QTest::newRow("route with LF line ends")
            << u"lf.csv"_s << routeBytes(QString()).replace("\r\n", "\n") << kRouteType;
        QTest::newRow("ordinary CSV") << u"表.csv"_s << sjis(u"名前,値\r\n駅,1\r\n"_s) << u"text/csv"_s;
        QTest::newRow("quoted first field") << u"q.csv"_s << sjis(u"\"駅初期設定\",\"X\"\r\n"_s) << u"text/csv"_s;
        // Only code page 932 is a route file: the game does not read the banner in UTF-8.
        QTest::newRow("banner in UTF-8") << u"utf8.csv"_s << u"\"基本初期設定\"\r\n\"▼▼▼▼▼▼\"\r\n"_s.toUtf8()
                                         << u"text/csv"_s;
        QTest::newRow("banner without quotes") << u"bare.csv"_s << sjis(u"基本初期設定\r\n"_s) << u"text/csv"_s;
        QTest::newRow("banner not first") << u"later.csv"_s << sjis(u"a\r\n\"基本初期設定\"\r\n"_s) << u"text/csv"_s;
    }
    void typeOfFile() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, type);
        QVERIFY(!bytes.isEmpty());
        QTemporaryDir files;
        const QString path = QDir(files.path()).filePath(name);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();

        QCOMPARE(QMimeDatabase().mimeTypeForFile(path).name(), type);
        if (!xdgMime_.isEmpty()) {
            QProcess p;
            p.start(xdgMime_, {u"query"_s, u"filetype"_s, path});
            QVERIFY(p.waitForFinished(60000));
            QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), type);
        }
    }

    // A program that opens CSV files is offered route files too; the desktop entry names the type.
    void routeTypeIsACsvFile() {
        const QMimeType route = QMimeDatabase().mimeTypeForName(kRouteType);
        QVERIFY(route.isValid());
        QVERIFY(route.inherits(u"text/csv"_s));
        QVERIFY(route.inherits(u"text/plain"_s));
        QFile entry(packagingFile(u"velmora-maker.desktop"_s));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QVERIFY(entry.readAll().contains("\nMimeType=" + kRouteType.toUtf8() + ";\n"));
    }

private:
    QTemporaryDir dir_;
    QString xdgMime_;
};

QTEST_GUILESS_MAIN(TestMimeType)
#include "test_mime_type.moc"
