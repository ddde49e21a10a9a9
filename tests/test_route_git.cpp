// velmora-route diff, merge and git-setup as a user runs them, and real git using them in a
// temporary repository.
#include "route_edits.h"
#include "routefile/route_dump.h"
#include "routefile/route_file.h"
#include "testsupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

namespace {

// Result of one process run; exitCode stays -1 when the process timed out or did not exit
// normally, so a test comparing it with 0, 1 or 2 fails instead of passing by chance.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the program and waits at most 60 seconds, then decodes stdout and stderr as UTF-8; an
// empty folder keeps the current working directory, and an empty home keeps the whole inherited
// environment.
Run run(const QString& program, const QStringList& args, const QString& folder = {}, const QString& home = {}) {
    QProcess p;
    if (!folder.isEmpty()) p.setWorkingDirectory(folder);
    if (!home.isEmpty()) {
        // git reads no configuration of the person running the tests.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The tool's git-setup runs with the same HOME as the git calls, so any user-level
        // configuration it writes is the one git reads later.
        env.insert(u"HOME"_s, home);
        // Also skips the system-wide git configuration file, so only the temporary HOME and the
        // repository configure git.
        env.insert(u"GIT_CONFIG_NOSYSTEM"_s, u"1"_s);
        // A fixed author and committer identity lets git commit succeed with no user configuration
        // at all.
        env.insert(u"GIT_AUTHOR_NAME"_s, u"Tester"_s);
        env.insert(u"GIT_AUTHOR_EMAIL"_s, u"tester@example.org"_s);
        env.insert(u"GIT_COMMITTER_NAME"_s, u"Tester"_s);
        env.insert(u"GIT_COMMITTER_EMAIL"_s, u"tester@example.org"_s);
        p.setProcessEnvironment(env);
    }
    p.start(program, args);
    Run r;
    // On timeout or crash, r keeps exitCode -1 and empty output; nothing is read from the pipes.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

Run tool(const QStringList& args) { return run(QStringLiteral(VELMORA_TOOLS_DIR "/velmora-route"), args); }

// Starts from the blank route, applies the shared base edits, then the test's own edits, so a
// later edit of the same cell wins: route({"R 1 8=1350"}) has the distance 1350 where the base has
// 1200.
RouteDocument route(const QStringList& edits) {
    RouteDocument doc = RouteDocument::blank();
    test::apply(doc, {u"B RouteName=テスト線"_s, u"S 1 1=島式"_s, u"S 2 1=相対式"_s, u"R 0 7=始発駅"_s, u"R 0 10=1"_s,
                      u"R 1 7=終着駅"_s, u"R 1 8=1200"_s, u"R 1 10=2"_s});
    test::apply(doc, edits);
    return doc;
}

// Serializes through the in-process writer, so tests can compare the tool's output with these
// bytes exactly.
bool write(const QString& path, const RouteDocument& doc) {
    return test::touch(path, writeRouteFile(doc).bytes);
}

} // namespace

// The diff and merge slots share dir_ and use different file names in it; the git slots make their
// own temporary HOME and repository.
class TestRouteGit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // The tool exits 1 when the routes differ, 0 when they match and 2 on any error; text output
    // is one line per changed cell.
    void diffExitStatusAndForms() {
        const QString a = path(u"a.csv"_s), b = path(u"b.csv"_s), bDump = path(u"b.json"_s);
        QVERIFY(write(a, route({})));
        QVERIFY(write(b, route({u"R 1 8=1350"_s})));
        // The JSON dump of b is written beside it, so a diff against the dump must print the same
        // line, and b against its own dump must show no change.
        QVERIFY(test::touch(bDump, dumpRoute(route({u"R 1 8=1350"_s}))));
        const QString line = u"路線データ入力 ID 1「駅間距離」: 1200 → 1350\n"_s;
        Run r = tool({u"diff"_s, a, b});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, line);
        // A dump compares as the file it stands for.
        QCOMPARE(tool({u"diff"_s, a, bDump}).out, line);
        r = tool({u"diff"_s, b, bDump});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.isEmpty());
        // The JSON form carries a "changes" array; the first entry's "new" holds the changed
        // value.
        r = tool({u"diff"_s, u"--format"_s, u"json"_s, a, b});
        QCOMPARE(r.exitCode, 1);
        const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(json[u"changes"_s].toArray().at(0).toObject()[u"new"_s].toString(), u"1350"_s);
        // Errors: a file missing, a file that is no route, a wrong format.
        QVERIFY(test::touch(path(u"junk.csv"_s), "\xEF\xBB\xBFjunk"));
        // A missing file, a non-route, an unknown format and a single file argument must each exit
        // 2 with a message on stderr; the arguments and stderr form the failure text.
        for (const QStringList& args : {QStringList{u"diff"_s, a, path(u"missing.csv"_s)},
                                        QStringList{u"diff"_s, a, path(u"junk.csv"_s)},
                                        QStringList{u"diff"_s, u"--format=xml"_s, a, b}, QStringList{u"diff"_s, a}}) {
            r = tool(args);
            QVERIFY2(r.exitCode == 2, qPrintable(args.join(u' ') + r.err));
            QVERIFY(!r.err.isEmpty());
        }
    }

    void mergeWritesOrRefuses() {
        const QString base = path(u"base.csv"_s), ours = path(u"ours.csv"_s), theirs = path(u"theirs.csv"_s);
        QVERIFY(write(base, route({})));
        QVERIFY(write(ours, route({u"R 1 8=1300"_s})));
        QVERIFY(write(theirs, route({u"S 1 1=島"_s})));
        const QString out = path(u"out.csv"_s);
        // Ours changes the distance and theirs changes another cell, so the merged file must
        // equal, byte for byte, a route with both edits.
        Run r = tool({u"merge"_s, base, ours, theirs, u"-o"_s, out});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(test::readAll(out), writeRouteFile(route({u"R 1 8=1300"_s, u"S 1 1=島"_s})).bytes);

        // Theirs now changes the same cell as ours: base 1200, ours 1300, theirs 1350, so the
        // merge exits 1, writes no output and names all three values.
        QVERIFY(write(theirs, route({u"R 1 8=1350"_s})));
        const QString refused = path(u"refused.csv"_s);
        r = tool({u"merge"_s, base, ours, theirs, u"-o"_s, refused});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(!QFile::exists(refused));
        QVERIFY2(r.err.contains(u"conflict: 路線データ入力 ID 1「駅間距離」: 元 1200、ours 1300、theirs 1350"_s), qPrintable(r.err));
        // With --theirs the exit code is still 1, but the output is written with theirs' value
        // 1350 for the clashing cell.
        r = tool({u"merge"_s, u"--theirs"_s, base, ours, theirs, u"-o"_s, refused});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(test::readAll(refused), writeRouteFile(route({u"R 1 8=1350"_s})).bytes);
        // Dumps merge into a dump.
        QVERIFY(test::touch(path(u"ours.json"_s), dumpRoute(route({u"R 1 8=1300"_s}))));
        QVERIFY(write(theirs, route({u"S 1 1=島"_s})));
        r = tool({u"merge"_s, base, path(u"ours.json"_s), theirs, u"-o"_s, path(u"out.json"_s)});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const UndumpResult merged = undumpRoute(test::readAll(path(u"out.json"_s)));
        QVERIFY(merged.error.isEmpty());
        QCOMPARE(writeRouteFile(merged.document).bytes, writeRouteFile(route({u"R 1 8=1300"_s, u"S 1 1=島"_s})).bytes);
        // Without -o the merge is a usage error.
        QCOMPARE(tool({u"merge"_s, base, ours, theirs}).exitCode, 2);
    }

    // The session of the read-me: two branches edited, git merge with the driver, git diff readable,
    // then a conflict that stops the merge and is resolved by hand.
    void gitSession() {
        // QProcess cannot start a missing git, so run returns -1 and the test is skipped.
        if (run(u"git"_s, {u"--version"_s}).exitCode != 0) QSKIP("git is not installed");
        QTemporaryDir home, repo;
        const QString r = repo.path();
        auto git = [&](const QStringList& args) { return run(u"git"_s, args, r, home.path()); };
        // -b main fixes the branch name the later checkouts use, whatever git's default branch is.
        QCOMPARE(git({u"init"_s, u"-q"_s, u"-b"_s, u"main"_s}).exitCode, 0);
        Run setup = run(QStringLiteral(VELMORA_TOOLS_DIR "/velmora-route"), {u"git-setup"_s, r}, {}, home.path());
        QVERIFY2(setup.exitCode == 0, qPrintable(setup.err));
        // The setup output shows the attribute line it wrote and the merge driver key it set.
        QVERIFY(setup.out.contains(u".gitattributes: *.csv diff=velmora-route merge=velmora-route"_s));
        QVERIFY(setup.out.contains(u"merge.velmora-route.driver"_s));
        QCOMPARE(QString::fromUtf8(test::readAll(r + u"/.gitattributes"_s)),
                 u"*.csv diff=velmora-route merge=velmora-route\n"_s);
        // Once more changes nothing.
        setup = run(QStringLiteral(VELMORA_TOOLS_DIR "/velmora-route"), {u"git-setup"_s, r}, {}, home.path());
        // A second setup reports the line as present and leaves .gitattributes with that single
        // line.
        QVERIFY(setup.out.contains(u"(already there)"_s));
        QCOMPARE(QString::fromUtf8(test::readAll(r + u"/.gitattributes"_s)).count(u'\n'), 1);

        const QString file = r + u"/route.csv"_s;
        QVERIFY(write(file, route({})));
        QCOMPARE(git({u"add"_s, u"."_s}).exitCode, 0);
        QCOMPARE(git({u"commit"_s, u"-q"_s, u"-m"_s, u"base"_s}).exitCode, 0);
        QCOMPARE(git({u"checkout"_s, u"-q"_s, u"-b"_s, u"distance"_s}).exitCode, 0);
        QVERIFY(write(file, route({u"R 1 8=1350"_s})));
        QCOMPARE(git({u"commit"_s, u"-q"_s, u"-am"_s, u"distance"_s}).exitCode, 0);
        // With the diff driver, git diff shows the changed cell as a readable text line instead of
        // raw CSV.
        const Run shown = git({u"diff"_s, u"main"_s, u"--"_s, u"route.csv"_s});
        QVERIFY2(shown.out.contains(u"-路線データ入力 ID 1「駅間距離」: 1200\n+路線データ入力 ID 1「駅間距離」: 1350\n"_s),
                 qPrintable(shown.out));
        QCOMPARE(git({u"checkout"_s, u"-q"_s, u"main"_s}).exitCode, 0);
        QVERIFY(write(file, route({u"S 1 1=島"_s})));
        QCOMPARE(git({u"commit"_s, u"-q"_s, u"-am"_s, u"name"_s}).exitCode, 0);
        // Main changed the name cell and the branch changed the distance, so the driver merges
        // without conflict and the file holds both edits.
        const Run merged = git({u"merge"_s, u"-q"_s, u"--no-edit"_s, u"distance"_s});
        QVERIFY2(merged.exitCode == 0, qPrintable(merged.out + merged.err));
        QCOMPARE(test::readAll(file), writeRouteFile(route({u"R 1 8=1350"_s, u"S 1 1=島"_s})).bytes);

        // Both branches change the same distance: git stops, the file is left as it was on this
        // branch, and the driver said where and what.
        QCOMPARE(git({u"checkout"_s, u"-q"_s, u"-b"_s, u"other"_s}).exitCode, 0);
        QVERIFY(write(file, route({u"R 1 8=1400"_s, u"S 1 1=島"_s})));
        QCOMPARE(git({u"commit"_s, u"-q"_s, u"-am"_s, u"other"_s}).exitCode, 0);
        QCOMPARE(git({u"checkout"_s, u"-q"_s, u"main"_s}).exitCode, 0);
        QVERIFY(write(file, route({u"R 1 8=1500"_s, u"S 1 1=島"_s})));
        QCOMPARE(git({u"commit"_s, u"-q"_s, u"-am"_s, u"mine"_s}).exitCode, 0);
        // Both sides change the distance (ours 1500, theirs 1400), so the driver refuses and git
        // reports a failed merge; the message is prefixed with the file name.
        const Run conflict = git({u"merge"_s, u"--no-edit"_s, u"other"_s});
        QVERIFY(conflict.exitCode != 0);
        QVERIFY2((conflict.out + conflict.err).contains(u"route.csv: conflict: 路線データ入力 ID 1「駅間距離」: 元 1350、ours 1500、theirs 1400"_s),
                 qPrintable(conflict.out + conflict.err));
        QCOMPARE(test::readAll(file), writeRouteFile(route({u"R 1 8=1500"_s, u"S 1 1=島"_s})).bytes);
        // UU is git's porcelain mark for a path both sides modified that is still unmerged.
        QVERIFY(git({u"status"_s, u"--porcelain"_s}).out.contains(u"UU route.csv"_s));
    }

    // A .gitattributes the user already has keeps its lines; the route line goes on a line of its
    // own (also after a last line without its line end), and once only.
    void gitSetupKeepsTheUsersAttributes_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        const QString line = u"*.csv diff=velmora-route merge=velmora-route\n"_s;
        // A last line without its line end gets one before the route line, so the two never share
        // a line.
        QTest::newRow("last line without its end") << u"*.bmp binary"_s << u"*.bmp binary\n"_s + line;
        QTest::newRow("last line ended") << u"*.bmp binary\n*.wav binary\n"_s << u"*.bmp binary\n*.wav binary\n"_s + line;
        // The route line already in the middle of the file: nothing is added or moved.
        QTest::newRow("the line already there") << u"*.bmp binary\n"_s + line + u"*.wav binary"_s
                                                << u"*.bmp binary\n"_s + line + u"*.wav binary"_s;
    }
    void gitSetupKeepsTheUsersAttributes() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        if (run(u"git"_s, {u"--version"_s}).exitCode != 0) QSKIP("git is not installed");
        QTemporaryDir home, repo;
        // The repository is initialised before .gitattributes is written and git-setup runs on it.
        QCOMPARE(run(u"git"_s, {u"init"_s, u"-q"_s}, repo.path(), home.path()).exitCode, 0);
        const QString attributes = repo.filePath(u".gitattributes"_s);
        QVERIFY(test::touch(attributes, before.toUtf8()));
        const Run setup = run(QStringLiteral(VELMORA_TOOLS_DIR "/velmora-route"), {u"git-setup"_s, repo.path()}, {}, home.path());
        QVERIFY2(setup.exitCode == 0, qPrintable(setup.err));
        QCOMPARE(QString::fromUtf8(test::readAll(attributes)), after);
        // "(already there)" is printed exactly when the file was left unchanged.
        QCOMPARE(setup.out.contains(u"(already there)"_s), before == after);
    }

private:
    // One temporary folder for every slot, removed when the test object is destroyed.
    QTemporaryDir dir_;
    QString path(const QString& name) const { return dir_.filePath(name); }
};

QTEST_GUILESS_MAIN(TestRouteGit)
#include "test_route_git.moc"
