// --help and --version of the command-line tools, which the manual pages are made from, and options
// a tool does not know: each is answered without touching the working folder.

#include "runner/script_runner.h"
#include "velmora_version.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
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

    // The action language that velmora-script --help prints, and its manual page with it, is the
    // runner's own: every command and print target it lists is one the runner knows, and the help
    // shows every form.
    void scriptLanguageIsTheRunners() {
        QTemporaryDir work;
        QProcess p;
        p.start(QStringLiteral(VELMORA_TOOLS_DIR "/velmora-script"), {u"--help"_s});
        QVERIFY(p.waitForFinished(60000));
        const QString help = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY(help.contains(velmora::ScriptRunner::languageHelp()));
        for (const auto& c : velmora::ScriptRunner::language()) {
            const QString form = QString::fromUtf8(c.form);
            QVERIFY2(help.contains(u"\n  "_s + form + u'\n'), qPrintable(form));
            // The command's own words, up to its first argument: "insert row", "fill down", "undo".
            const QRegularExpression plainWord(u"^[a-z]+$"_s);
            QStringList words;
            for (const QString& word : form.split(u' ')) {
                if (!plainWord.match(word).hasMatch())
                    break;
                words << word;
            }
            QStringList lines{words.join(u' ')};
            if (words.value(0) == u"print") {
                lines.clear();
                for (const QString& part : form.mid(6).split(u" | "_s))
                    if (const QString what = part.section(u' ', 0, 0); what == what.toLower())
                        lines << u"print "_s + what;
            }
            for (const QString& line : lines) {
                const QString out = velmora::ScriptRunner::runToString(work.path(), line);
                const bool unknown = out.contains(u"unknown command"_s) ||
                                     (line.startsWith(u"print "_s) && out.contains(u"unknown control "_s + line.mid(6)));
                QVERIFY2(!unknown, qPrintable(line + u": "_s + out));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestToolOptions)
#include "test_tool_options.moc"
