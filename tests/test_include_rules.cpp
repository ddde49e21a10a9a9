// The floors of the tree: every #include "…" under src/ against src/include_rules, which says which
// folder may include which. A failure names the file and line of each include out of place.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Parsed form of include_rules. A folder's number in floorOf is its position in floors, so a
// larger number is a higher floor. problems holds the file's own faults until checkRules reports
// them with its other findings.
struct Rules {
    QStringList floors;                // bottom up
    QHash<QString, int> floorOf;       // folder -> index into floors
    QHash<QString, QStringList> uses;  // folder -> its entries as written
    QSet<QString> anywhere;            // generated headers without a folder
    QStringList problems;              // the rules file's own faults
};

// Reads the rules line by line. Text after '#' is dropped. A "[name]" line opens a new floor. A
// "folder: entries" line puts the folder on the floor opened most recently. For kSmallRules,
// "routefile: document" lands on floor 0 (libraries) and "gui: …" on floor 2 (front ends).
Rules parseRules(const QString& text) {
    Rules r;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        // section(u'#', 0, 0) keeps only what comes before the first '#', so comments may trail a
        // rule.
        const QString line = lines[i].section(u'#', 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            r.floors.append(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0) {
            // Line numbers are reported from 1, so the faulty line can be found in the file.
            r.problems << u"include_rules:%1: no colon: %2"_s.arg(i + 1).arg(line);
            continue;
        }
        const QString folder = line.left(colon).trimmed();
        // Entries are separated by spaces, and empty pieces are skipped. A folder with nothing
        // after its colon, such as "document:", therefore gets an empty list and may include only
        // its own folder.
        const QStringList entries = line.mid(colon + 1).split(u' ', Qt::SkipEmptyParts);
        // The "anywhere" line is handled before the floor check, so it may come before the first
        // floor heading.
        if (folder == u"anywhere"_s) {
            for (const QString& e : entries)
                r.anywhere.insert(e);
            continue;
        }
        if (r.floors.isEmpty()) {
            r.problems << u"include_rules:%1: %2 stands on no floor"_s.arg(i + 1).arg(folder);
            continue;
        }
        if (r.uses.contains(folder))
            r.problems << u"include_rules:%1: %2 has a second line"_s.arg(i + 1).arg(folder);
        r.floorOf.insert(folder, int(r.floors.size()) - 1);
        r.uses.insert(folder, entries);
    }
    return r;
}

// The folders one entry of a rule stands for.
QStringList foldersOf(const Rules& r, const QString& entry) {
    QStringList out;
    if (entry.startsWith(u'@')) {
        // An unknown floor name gives -1 here, which matches no folder, so the result is empty.
        const int floor = int(r.floors.indexOf(entry.mid(1)));
        for (auto it = r.floorOf.cbegin(); it != r.floorOf.cend(); ++it)
            if (it.value() == floor)
                out << it.key();
    } else if (entry.endsWith(u"/*"_s)) {
        const QString base = entry.chopped(1);
        for (auto it = r.floorOf.cbegin(); it != r.floorOf.cend(); ++it)
            if (it.key().startsWith(base))
                out << it.key();
    } else if (r.floorOf.contains(entry)) {
        out << entry;
    }
    return out;
}

// The rules themselves: known names, nothing named above its own floor, no circle among the
// folders named one by one.
QStringList checkRules(const Rules& r) {
    // Starts from the faults that parseRules already found, so one list holds everything wrong
    // with the file.
    QStringList problems = r.problems;
    QHash<QString, QSet<QString>> named;
    for (auto it = r.uses.cbegin(); it != r.uses.cend(); ++it) {
        for (const QString& entry : it.value()) {
            // An unknown floor is reported on its own and skipped, so it is not reported a second
            // time as a name with no line.
            if (entry.startsWith(u'@') && !r.floors.contains(entry.mid(1))) {
                problems << u"include_rules: %1 names the floor %2, which is not there"_s.arg(it.key(), entry);
                continue;
            }
            const QStringList folders = foldersOf(r, entry);
            if (folders.isEmpty())
                problems << u"include_rules: %1 names %2, which has no line"_s.arg(it.key(), entry);
            for (const QString& f : folders) {
                if (r.floorOf.value(f) > r.floorOf.value(it.key()))
                    problems << u"include_rules: %1 (%2) names %3 on the floor above it (%4)"_s.arg(
                        it.key(), r.floors[r.floorOf.value(it.key())], f, r.floors[r.floorOf.value(f)]);
                // Only folders named one by one go into the graph that is checked for a circle.
                // Whole-floor and wildcard entries stay out of it.
                if (!entry.startsWith(u'@') && !entry.endsWith(u"/*"_s))
                    named[it.key()].insert(f);
            }
        }
    }
    // A circle among folders named one by one: depth first, a folder met again on its own path.
    QHash<QString, int> state; // 1 on the path, 2 done
    // Depth-first walk over the plain-name graph. A folder is marked 1 while it is on the current
    // path and 2 once all of its successors are done. path keeps the chain from the starting
    // folder, so a circle can be printed.
    std::function<bool(const QString&, QStringList&)> visit = [&](const QString& f, QStringList& path) {
        state[f] = 1;
        path << f;
        for (const QString& g : named.value(f)) {
            // A folder that names itself is not counted as a circle.
            if (g == f)
                continue;
            // Meeting a folder that is still on the path closes a circle. It is appended so the
            // printed chain ends where the circle returns. For "a: b, b: c, c: a" the chain is a
            // -> b -> c -> a.
            if (state.value(g) == 1) {
                path << g;
                return true;
            }
            if (state.value(g) == 0 && visit(g, path))
                return true;
        }
        // When a folder leads to no circle, it is popped from the path and marked done, so later
        // starting points skip it.
        path.removeLast();
        state[f] = 2;
        return false;
    };
    // Folders are sorted so that the starting folder, and with it the circle reported, does not
    // depend on hash order.
    QStringList folders = r.uses.keys();
    folders.sort();
    for (const QString& f : folders) {
        QStringList path;
        if (state.value(f) == 0 && visit(f, path)) {
            problems << u"include_rules: the folders name each other in a circle: %1"_s.arg(path.join(u" -> "_s));
            // Only the first circle found is reported.
            break;
        }
    }
    return problems;
}

// Every #include "…" of the given files (path under src/ -> content) against the rules.
QStringList checkIncludes(const Rules& r, const QMap<QString, QString>& files) {
    // Matches only quoted includes. Spaces are allowed before and after '#', so "  #  include
    // \"gui/window.h\"" is read. Angle-bracket includes are never checked.
    static const QRegularExpression include(uR"re(^\s*#\s*include\s*"([^"]+)")re"_s);
    QStringList problems;
    QSet<QString> folders;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        // The folder is the file's path without its name: "editor/state/state.cpp" gives
        // "editor/state". A file directly under src gives ".".
        const QString folder = QFileInfo(it.key()).path();
        folders.insert(folder);
        if (!r.floorOf.contains(folder)) {
            problems << u"src/%1: the folder %2 has no line in include_rules"_s.arg(it.key(), folder);
            // Without a line for the folder there is no allowed set, so that file's includes are
            // not looked at.
            continue;
        }
        // A folder may always include from itself. Every entry of its line is expanded as well:
        // "editor" gets editor/state, editor/history and all of libraries.
        QSet<QString> allowed{folder};
        for (const QString& entry : r.uses.value(folder))
            for (const QString& f : foldersOf(r, entry))
                allowed.insert(f);
        const QStringList lines = it.value().split(u'\n');
        for (int i = 0; i < lines.size(); ++i) {
            const auto m = include.match(lines[i]);
            if (!m.hasMatch())
                continue;
            const QString target = m.captured(1);
            QString targetFolder = QFileInfo(target).path();
            // QFileInfo gives "." for a name with no slash.
            if (targetFolder == u"."_s) {
                // A name without a folder is the file's own folder, or a generated header.
                if (r.anywhere.contains(target) || files.contains(folder + u'/' + target))
                    continue;
                // Any other bare name is counted as the folder's own, which is always allowed. So
                // a bare name that exists nowhere is not reported either.
                targetFolder = folder;
            }
            if (allowed.contains(targetFolder))
                continue;
            // The target's floor is shown only when the target folder has a line. Otherwise the
            // folder name appears alone.
            const QString where = r.floorOf.contains(targetFolder)
                                      ? u"%1 (%2)"_s.arg(targetFolder, r.floors[r.floorOf.value(targetFolder)])
                                      : targetFolder;
            // The including folder's floor can be looked up safely here, because folders without a
            // line were skipped above.
            problems << u"src/%1:%2: includes \"%3\": %4 (%5) may not use %6"_s.arg(
                it.key(), QString::number(i + 1), target, folder, r.floors[r.floorOf.value(folder)], where);
        }
    }
    return problems;
}

// Gives an empty string when the file cannot be opened. Empty rules have no floors, which makes
// the floor check in treeKeepsItsFloors fail.
QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QMap<QString, QString> sourceTree(const QString& src) {
    QMap<QString, QString> files;
    QDirIterator it(src, {u"*.h"_s, u"*.cpp"_s, u"*.inc"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(src).relativeFilePath(path), readText(path));
    }
    return files;
}

// A small tree in the same shape: libraries (0), editor (1), front ends (2). It leaves
// editor/state and editor/history unable to name each other, and it leaves "editor" as the only
// folder that may use both of them.
const QString kSmallRules = uR"(
anywhere: velmora_version.h
[libraries]
document:
routefile: document
[editor]
editor/state: @libraries
editor/history: editor/state @libraries
editor: editor/* @libraries
[front ends]
gui: @editor @libraries
)"_s;

} // namespace

class TestIncludeRules : public QObject {
    Q_OBJECT
private slots:
    void treeKeepsItsFloors() {
#ifdef Q_OS_WIN
        // The check is skipped on Windows builds.
        QSKIP("the tree is the same on every system; the Linux build reads it");
#endif
        const QString src = QStringLiteral(VELMORA_SOURCE_DIR);
        // src is the tree's root. Its include_rules file and its subfolders are what the test
        // checks.
        const Rules rules = parseRules(readText(src + u"/include_rules"_s));
        // The floors must be exactly these three, in this order, bottom up.
        QVERIFY2(rules.floors == QStringList({u"libraries"_s, u"editor"_s, u"front ends"_s}),
                 qPrintable(rules.floors.join(u", "_s)));
        const QMap<QString, QString> files = sourceTree(src);
        // Guards against a wrong or empty source path. Without it, an empty tree would pass with
        // no problems.
        QVERIFY(files.size() > 100);
        // Faults in the rules and includes out of place are listed together, so one run shows all
        // of them.
        const QStringList problems = checkRules(rules) + checkIncludes(rules, files);
        QVERIFY2(problems.isEmpty(), qPrintable(u'\n' + problems.join(u'\n')));
    }

    // An include planted where its floor may not reach is reported with its file and line; the
    // same tree without it passes.
    void plantedIncludeIsReported_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("report");
        QTest::newRow("library up into the editor")
            << u"routefile/route_file.cpp"_s << u"#include \"editor/state/state.h\""_s
            << u"src/routefile/route_file.cpp:3: includes \"editor/state/state.h\": routefile (libraries) may not use editor/state (editor)"_s;
        QTest::newRow("library up into a front end")
            << u"document/table.h"_s << u"  #  include \"gui/window.h\""_s
            << u"src/document/table.h:3: includes \"gui/window.h\": document (libraries) may not use gui (front ends)"_s;
        QTest::newRow("a lower library named by a lower one")
            << u"document/table.h"_s << u"#include \"routefile/route_file.h\""_s
            << u"src/document/table.h:3: includes \"routefile/route_file.h\": document (libraries) may not use routefile (libraries)"_s;
        QTest::newRow("state into a controller")
            << u"editor/state/state.cpp"_s << u"#include \"editor/history/history.h\""_s
            << u"src/editor/state/state.cpp:3: includes \"editor/history/history.h\": editor/state (editor) may not use editor/history (editor)"_s;
        QTest::newRow("controller into the composition root")
            << u"editor/history/history.cpp"_s << u"#include \"editor/editor.h\""_s
            << u"src/editor/history/history.cpp:3: includes \"editor/editor.h\": editor/history (editor) may not use editor (editor)"_s;
        QTest::newRow("editor into the window")
            << u"editor/editor.cpp"_s << u"#include \"gui/window.h\""_s
            << u"src/editor/editor.cpp:3: includes \"gui/window.h\": editor (editor) may not use gui (front ends)"_s;
        QTest::newRow("a folder with no line")
            << u"newthing/thing.cpp"_s << u"#include \"document/table.h\""_s
            << u"src/newthing/thing.cpp: the folder newthing has no line in include_rules"_s;
        // Empty report: the bare name counts as document's own file, so no problem is expected.
        QTest::newRow("a name without a folder that is not there")
            << u"document/table.h"_s << u"#include \"elsewhere.h\""_s << QString();
    }
    void plantedIncludeIsReported() {
        QFETCH(QString, file);
        QFETCH(QString, line);
        QFETCH(QString, report);
        const Rules rules = parseRules(kSmallRules);
        // The small rules must be sound first, or a fault in them would be mixed into the include
        // reports.
        QVERIFY(checkRules(rules).isEmpty());
        QMap<QString, QString> files{
            {u"document/table.h"_s, u"#pragma once\n\n#include <QString>\n"_s},
            {u"routefile/route_file.cpp"_s, u"#include \"routefile/route_file.h\"\n#include \"document/table.h\"\n\n"_s},
            {u"routefile/route_file.h"_s, u"#include \"velmora_version.h\"\n"_s},
            {u"editor/state/state.cpp"_s, u"#include \"editor/state/state.h\"\n#include \"routefile/route_file.h\"\n\n"_s},
            {u"editor/state/state.h"_s, u""_s},
            {u"editor/history/history.cpp"_s, u"#include \"editor/state/state.h\"\n#include \"document/table.h\"\n\n"_s},
            {u"editor/history/history.h"_s, u""_s},
            {u"editor/editor.cpp"_s, u"#include \"editor/history/history.h\"\n#include \"editor/state/state.h\"\n\n"_s},
            {u"editor/editor.h"_s, u""_s},
            {u"gui/window.h"_s, u"#include \"editor/editor.h\"\n#include \"routefile/route_file.h\"\n"_s},
        };
        // The unchanged tree reports nothing, so any report after the change comes from the
        // planted line alone.
        QCOMPARE(checkIncludes(rules, files), QStringList());
        QStringList lines = files.value(file).split(u'\n');
        // Text ending in "\n" splits with a trailing empty piece. "routefile/route_file.cpp"
        // becomes [include, include, "", ""]. A file not in the map becomes [""] and is padded, so
        // index 2 always exists.
        while (lines.size() < 3)
            lines << QString();
        lines[2] = line;
        // For "newthing/thing.cpp" this adds a file in a folder with no line. Its report carries
        // no line number, because the folder is checked before any include.
        files[file] = lines.join(u'\n');
        const QStringList problems = checkIncludes(rules, files);
        if (report.isEmpty()) {
            // "elsewhere.h" is read as the folder's own file, which is not there: the folder's own.
            QCOMPARE(problems, QStringList());
            return;
        }
        // Exactly one report is expected. The baseline was clean, so nothing else may appear.
        QCOMPARE(problems, QStringList{report});
    }

    // The rules themselves may not point up a floor, name what is not there, or go round in a circle.
    void faultyRulesAreReported_data() {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QString>("report");
        QTest::newRow("a library naming the editor")
            << u"[libraries]\ndocument: editor/state\n[editor]\neditor/state: @libraries\n"_s
            << u"include_rules: document (libraries) names editor/state on the floor above it (editor)"_s;
        QTest::newRow("a library naming a whole floor above")
            << u"[libraries]\ndocument: @editor\n[editor]\neditor/state: @libraries\n"_s
            << u"include_rules: document (libraries) names editor/state on the floor above it (editor)"_s;
        QTest::newRow("a name with no line")
            << u"[libraries]\ndocument: routefile\n"_s << u"include_rules: document names routefile, which has no line"_s;
        QTest::newRow("a floor that is not there")
            << u"[libraries]\ndocument: @widgets\n"_s << u"include_rules: document names the floor @widgets, which is not there"_s;
        QTest::newRow("a circle")
            << u"[libraries]\na: b\nb: c\nc: a\n"_s << u"include_rules: the folders name each other in a circle: a -> b -> c -> a"_s;
        QTest::newRow("a second line")
            << u"[libraries]\na:\na:\n"_s << u"include_rules:3: a has a second line"_s;
    }
    void faultyRulesAreReported() {
        QFETCH(QString, rules);
        QFETCH(QString, report);
        // Every row expects exactly one problem from parsing and checking together.
        QCOMPARE(checkRules(parseRules(rules)), QStringList{report});
    }

    // The scan of the tree reads headers, sources and included fragments, in folders at any depth:
    // an include out of place in each is reported.
    void treeScanReadsEverySourceKind() {
        // The directory is removed when src goes out of scope at the end of the test.
        QTemporaryDir src;
        QVERIFY(src.isValid());
        const QStringList names = {u"document/table.h"_s, u"document/table.cpp"_s, u"document/rows.inc"_s,
                                   u"editor/state/state.h"_s};
        for (const QString& name : names) {
            // mkpath also creates nested folders such as editor/state.
            QVERIFY(QDir(src.path()).mkpath(QFileInfo(name).path()));
            QFile f(src.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The include is the second line, hence ":2" in the expected reports. Neither document
            // nor editor/state may use gui.
            f.write("#pragma once\n#include \"gui/window.h\"\n");
        }
        const QStringList problems = checkIncludes(parseRules(kSmallRules), sourceTree(src.path()));
        // One report per file shows that each kind of file, and the nested folder, was scanned.
        QCOMPARE(problems.size(), names.size());
        for (const QString& name : names)
            QVERIFY2(!problems.filter(u"src/%1:2: includes \"gui/window.h\""_s.arg(name)).isEmpty(),
                     qPrintable(name + u'\n' + problems.join(u'\n')));
    }

    // The picture of the floors in docs/ARCHITECTURE.md, read as the rules it draws: one box a floor
    // in their order, each folder in the box of its floor, and an arrow for each entry of its line
    // ("@floor" to the floor's box, "folder/*" to each folder under it), none other.
    void pictureShowsTheRules() {
#ifdef Q_OS_WIN
        QSKIP("the tree is the same on every system; the Linux build reads it");
#endif
        const QString src = QStringLiteral(VELMORA_SOURCE_DIR);
        const Rules rules = parseRules(readText(src + u"/include_rules"_s));
        const QString doc = readText(src + u"/../docs/ARCHITECTURE.md"_s);
        // 11 is the length of "```mermaid\n", so the block is read from just after its opening
        // fence up to the next fence.
        const qsizetype start = doc.indexOf(u"```mermaid\n"_s);
        QVERIFY(start >= 0);
        const qsizetype end = doc.indexOf(u"```"_s, start + 11);
        QVERIFY(end > start);
        // The three forms read: a floor box id["floor"], a folder node id["folder"], and an arrow
        // "id --> id".
        static const QRegularExpression subgraph(uR"re(^\s*subgraph (\w+)\["([^"]*)"\]$)re"_s);
        static const QRegularExpression node(uR"re(^\s*(\w+)\["([^"]*)"\]$)re"_s);
        static const QRegularExpression arrow(uR"re(^\s*(\w+) --> (\w+)$)re"_s);
        QStringList floors;
        QHash<QString, QString> nameOf;    // node id -> folder, or "@floor" for a floor's box
        QHash<QString, QString> floorOf;   // folder -> the floor whose box holds it
        QStringList arrows;
        QString inFloor;
        // Blank lines are dropped. Any other line must be one of the forms, "end" or the flowchart
        // header.
        for (const QString& line : doc.mid(start + 11, end - start - 11).split(u'\n', Qt::SkipEmptyParts)) {
            if (const auto m = subgraph.match(line); m.hasMatch()) {
                floors << m.captured(2);
                // A floor box stands for "@floor", the same text an "@" entry produces, so arrows
                // to a whole floor compare directly.
                nameOf.insert(m.captured(1), u'@' + m.captured(2));
                inFloor = m.captured(2);
            } else if (line.trimmed() == u"end"_s) {
                inFloor.clear();
            } else if (const auto n = node.match(line); n.hasMatch()) {
                // A folder drawn outside every box has no floor.
                QVERIFY2(!inFloor.isEmpty(), qPrintable(line));
                QVERIFY2(!floorOf.contains(n.captured(2)), qPrintable(u"drawn twice: "_s + line));
                nameOf.insert(n.captured(1), n.captured(2));
                floorOf.insert(n.captured(2), inFloor);
            } else if (const auto a = arrow.match(line); a.hasMatch()) {
                // Both ends of an arrow must already be declared above it. Otherwise its names
                // could not be resolved.
                QVERIFY2(nameOf.contains(a.captured(1)) && nameOf.contains(a.captured(2)), qPrintable(line));
                arrows << nameOf.value(a.captured(1)) + u" -> "_s + nameOf.value(a.captured(2));
            } else {
                // The only other line allowed is the header, so an unread line cannot hide a rule.
                QVERIFY2(line.startsWith(u"flowchart"_s), qPrintable(u"not read: "_s + line));
            }
        }
        // Boxes must appear in the same order as the floor headings in include_rules.
        QCOMPARE(floors, rules.floors);
        QHash<QString, QString> ruleFloors;
        QStringList ruleArrows;
        // Builds the arrows the rules call for. "@floor" entries stay whole; other entries become
        // one arrow per folder they stand for.
        for (auto it = rules.uses.cbegin(); it != rules.uses.cend(); ++it) {
            ruleFloors.insert(it.key(), rules.floors[rules.floorOf.value(it.key())]);
            for (const QString& entry : it.value()) {
                if (entry.startsWith(u'@')) {
                    ruleArrows << it.key() + u" -> "_s + entry;
                    continue;
                }
                for (const QString& f : foldersOf(rules, entry))
                    ruleArrows << it.key() + u" -> "_s + f;
            }
        }
        // Every folder with a line must be drawn once, in its floor's box, and no other folder may
        // be drawn.
        QCOMPARE(floorOf, ruleFloors);
        arrows.sort();
        ruleArrows.sort();
        // Duplicates are removed only on the rules side, since two entries may name the same
        // folder. A drawn duplicate arrow makes the comparison fail.
        ruleArrows.removeDuplicates();
        QCOMPARE(arrows, ruleArrows);
    }
};

QTEST_GUILESS_MAIN(TestIncludeRules)
#include "test_include_rules.moc"
