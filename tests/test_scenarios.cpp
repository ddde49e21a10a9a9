// Scenario tests: scripts of user actions run through the event-script runner against an
// install folder made for each scenario, compared with the output a user would see.
//
// tests/scenarios/*.scn hold the scenarios. A line "=== NAME" starts one; then
//   @bmp PATH WxH     a bitmap of that size under the install folder
//   @wav PATH         a short wave file
//   @dir PATH         an empty folder
//   @file PATH [TEXT] a file with that content
//   > LINE            a line of the script ($ROOT is the install folder, $TMP a scratch folder)
//   < LINE            a line of the expected output (same substitutions)
//   exit N            the expected exit code (0 when absent)
// Blank lines and lines starting with "#" between them are ignored.
#include "runner/script_runner.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

struct Scenario {
    QString file;
    QString name;
    QStringList fixture;
    QStringList script;
    QStringList expected;
    int exitCode = 0;
};
Q_DECLARE_METATYPE(Scenario)

static QList<Scenario> loadScenarios() {
    QList<Scenario> all;
    QDirIterator it(QDir::cleanPath(QStringLiteral(VELMORA_TEST_DATA) + u"/../scenarios"_s), {u"*.scn"_s},
                    QDir::Files);
    QStringList files;
    while (it.hasNext())
        files << it.next();
    files.sort();
    for (const QString& path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        Scenario* cur = nullptr;
        for (QString line : lines) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            if (line.startsWith(u"=== "_s)) {
                all.append(Scenario{QFileInfo(path).fileName(), line.mid(4).trimmed(), {}, {}, {}, 0});
                cur = &all.last();
            } else if (!cur || line.trimmed().isEmpty() || line.startsWith(u'#')) {
                continue;
            } else if (line.startsWith(u'@')) {
                cur->fixture << line.mid(1);
            } else if (line.startsWith(u"> "_s) || line == u">"_s) {
                cur->script << line.mid(2);
            } else if (line.startsWith(u"< "_s) || line == u"<"_s) {
                cur->expected << line.mid(2);
            } else if (line.startsWith(u"exit "_s)) {
                cur->exitCode = line.mid(5).toInt();
            }
        }
    }
    return all;
}

static bool makeFixture(const QString& root, const QStringList& fixture, QString* error) {
    for (const QString& entry : fixture) {
        const qsizetype space = entry.indexOf(u' ');
        const QString kind = entry.left(space);
        QString rest = entry.mid(space + 1).trimmed();
        QString arg;
        // A path may hold blanks; the size or text follows the last " :: " if any, or the last blank for bmp.
        if (kind == u"bmp") {
            const qsizetype last = rest.lastIndexOf(u' ');
            arg = rest.mid(last + 1);
            rest = rest.left(last);
        } else if (kind == u"file" && rest.contains(u" :: "_s)) {
            arg = rest.section(u" :: "_s, 1);
            rest = rest.section(u" :: "_s, 0, 0);
        }
        const QString path = root + u'/' + rest;
        bool ok = true;
        if (kind == u"bmp") {
            const QStringList wh = arg.split(u'x');
            ok = velmora::test::writeBitmap(path, wh.value(0).toInt(), wh.value(1).toInt());
        } else if (kind == u"wav") {
            ok = velmora::test::writeWave(path);
        } else if (kind == u"dir") {
            ok = QDir().mkpath(path);
        } else if (kind == u"file") {
            ok = velmora::test::touch(path, arg.toUtf8());
        } else {
            *error = u"unknown fixture "_s + entry;
            return false;
        }
        if (!ok) {
            *error = u"cannot make "_s + entry;
            return false;
        }
    }
    return true;
}

// A message names paths in the system's form (backslashes on Windows): each path that starts at
// the install or scratch folder, up to the message's next line break ("\\n") or its end.
static QString nativePathsInMessage(QString line) {
    if (!line.startsWith(u"MSG "_s)) return line;
    QStringList parts = line.split(u"\\n"_s);
    for (QString& part : parts) {
        const qsizetype at = part.indexOf(QDir::temp().path());
        if (at >= 0) part = part.left(at) + QDir::toNativeSeparators(part.mid(at));
    }
    return parts.join(u"\\n"_s);
}

// The same scenario through a velmora-script program (VELMORA_SCENARIO_PROGRAM; the Windows build's
// under Wine): its standard output, then its standard error, as the runner prints them.
static QString runProgram(const QString& program, const QString& root, const QString& script, int* rc) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"scenario.txt"_s);
    if (!velmora::test::touch(file, script.toUtf8())) return u"cannot write "_s + file;
    QProcess p;
    // Qt warns on standard error when a Linux session has no runtime folder; give it one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(u"XDG_RUNTIME_DIR"_s)) env.insert(u"XDG_RUNTIME_DIR"_s, dir.path());
    p.setProcessEnvironment(env);
    // The program refuses an install folder without its two top folders; a scenario's fixture may
    // have made only the one it uses, and an empty folder reads as an absent one.
    for (const QString& top : {u"路線素材"_s, u"列車"_s})
        QDir(root).mkpath(top);
    p.start(program, {u"--asset-root"_s, root, file});
    if (!p.waitForFinished(300000)) return u"did not end: "_s + program;
    *rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

class TestScenarios : public QObject {
    Q_OBJECT
private slots:
    void run_data() {
        QTest::addColumn<Scenario>("scenario");
        const QList<Scenario> all = loadScenarios();
        QVERIFY(!all.isEmpty());
        for (const Scenario& s : all)
            QTest::newRow(qPrintable(s.file + u": "_s + s.name)) << s;
    }

    void run() {
        QFETCH(Scenario, scenario);
        QTemporaryDir root;
        QTemporaryDir tmp;
        QString error;
        QVERIFY2(makeFixture(root.path(), scenario.fixture, &error), qPrintable(error));
        auto subst = [&](QString s) {
            s.replace(u"$ROOT"_s, root.path());
            s.replace(u"$TMP"_s, tmp.path());
            return s;
        };
        int rc = -1;
        const QString script = subst(scenario.script.join(u'\n'));
        const QString program = qEnvironmentVariable("VELMORA_SCENARIO_PROGRAM");
        const QString output = program.isEmpty() ? velmora::ScriptRunner::runToString(root.path(), script, &rc)
                                                 : runProgram(program, root.path(), script, &rc);
        QStringList got = output.split(u'\n');
        if (!got.isEmpty() && got.last().isEmpty())
            got.removeLast();
        QStringList want;
        for (const QString& e : scenario.expected)
            want << nativePathsInMessage(subst(e));
        if (got != want) {
            qWarning().noquote() << u"expected:\n"_s + want.join(u'\n') + u"\ngot:\n"_s + got.join(u'\n');
            for (int i = 0; i < std::max(got.size(), want.size()); ++i)
                QCOMPARE(got.value(i), want.value(i));
        }
        QCOMPARE(rc, scenario.exitCode);
    }
};

QTEST_GUILESS_MAIN(TestScenarios)
#include "test_scenarios.moc"
