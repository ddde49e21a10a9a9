// --help and --version of the command-line tools, which the manual pages are made from, and options
// a tool does not know: each is answered without touching the working folder.

#include "velmora_version.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestToolOptions : public QObject {
    Q_OBJECT

private slots:
    void options_data() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");  // the start of standard output
        QTest::addColumn<QString>("err");  // a part of standard error
        const QString version = QStringLiteral(VELMORA_VERSION);
        for (const QString& tool : {u"velmora-route"_s, u"velmora-script"_s, u"velmora-sample"_s}) {
            QTest::addRow("%s --help", qPrintable(tool)) << tool << QStringList{u"--help"_s} << 0
                                                          << u"Usage: "_s + tool + u' ' << QString();
            QTest::addRow("%s --version", qPrintable(tool)) << tool << QStringList{u"--version"_s} << 0
                                                             << tool + u' ' + version + u'\n' << QString();
        }
        // Not a folder named "--bogus" to fill with the sample.
        QTest::newRow("velmora-sample unknown option") << u"velmora-sample"_s << QStringList{u"--bogus"_s} << 2
                                                       << QString() << u"Usage: velmora-sample DIR"_s;
        QTest::newRow("velmora-sample two folders") << u"velmora-sample"_s << QStringList{u"a"_s, u"b"_s} << 2
                                                    << QString() << u"Usage: velmora-sample DIR"_s;
        QTest::newRow("velmora-script --help among others")
            << u"velmora-script"_s << QStringList{u"--help"_s, u"x"_s} << 2 << QString() << u"Usage: "_s;
    }
    void options() {
        QFETCH(QString, tool);
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTemporaryDir work;
        QProcess p;
        p.setWorkingDirectory(work.path());
        p.start(QStringLiteral(VELMORA_TOOLS_DIR "/") + tool, args);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), exitCode);
        const QString stdOut = QString::fromUtf8(p.readAllStandardOutput());
        const QString stdErr = QString::fromUtf8(p.readAllStandardError());
        if (out.isEmpty())
            QCOMPARE(stdOut, QString());
        else
            QVERIFY2(stdOut.startsWith(out), qPrintable(stdOut));
        QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
        QVERIFY(QDir(work.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestToolOptions)
#include "test_tool_options.moc"
