// velmora-route: the route file layer on the command line (no display needed).
//
//   velmora-route blank OUT         write the route of a freshly started editor
//   velmora-route normalize IN OUT  read IN and write it again as the editor saves it
//   velmora-route check [--asset-root DIR] IN
//                                   read IN as the editor loads it; report why it would not load,
//                                   or else every problem of the route (route_check.h), the files
//                                   of the install folder DIR included
//   velmora-route dump IN           write IN as JSON to standard output (route_dump.h)
//   velmora-route undump JSON OUT   write the route of a dump as a route file
//   velmora-route show IN           the route (file or dump) one value a line, as git's textconv
//   velmora-route diff [--format text|json] A B
//                                   the differences of two routes (files or dumps) by table, row ID and
//                                   column; exit 0 equal, 1 different, 2 an error
//   velmora-route merge [--ours|--theirs] BASE OURS THEIRS -o OUT
//                                   the three-way merge by cell (route_merge.h); exit 1 on a conflict
//                                   (OUT then not written unless a preference settles it)
//   velmora-route git-setup [REPO]  the attributes and config that make git use show and merge
//   velmora-route --version         the project's version
//   velmora-route chart IN OUT.svg|OUT.png [--size WxH]
//                                   draw the route diagram of IN (route_diagram.h), 1600x900 unless
//                                   --size says otherwise (at most 8192 a side); always on the
//                                   offscreen platform, so no display is needed
//
// Exit status: 0 success, 1 a file was refused (or could not be read or written) or the check found
// an error, 2 wrong usage.
// Problems go to standard error as FILE:LINE:FIELD: error|warning|note: message (FILE: ... when no
// line applies).
// Files are written through QSaveFile: an existing OUT is replaced whole or left as it was.
//
// Adding a command: write one `int commandName(const QStringList& args)` that parses its own
// arguments and options (returning usageError() on a mistake), and add a line to commands().

#include "desktop/install_folder.h"
#include "diagram/route_diagram.h"
#include "routefile/file_problem.h"
#include "routefile/route_check.h"
#include "routefile/route_dump.h"
#include "routefile/route_file.h"
#include "routediff/route_diff.h"
#include "routediff/route_merge.h"
#include "platform/console.h"
#include "platform/ui_font.h"
#include "velmora_version.h"

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#ifdef VELMORA_HAVE_SVG
#include "diagram/svg/route_diagram_svg.h"
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

namespace {

constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;

void print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

void report(const QString& file, int line, int field, const QString& severity, const QString& message) {
    QString where = file;
    if (line > 0) where += u":%1"_s.arg(line);
    if (field > 0) where += u":%1"_s.arg(field);
    print(stderr, u"%1: %2: %3\n"_s.arg(where, severity, message));
}

void report(const QString& file, const RouteFileError& e) {
    report(file, e.line, e.field, u"error"_s, e.message);
}

int cmdBlank(const QStringList& args);
int cmdNormalize(const QStringList& args);
int cmdCheck(const QStringList& args);
int cmdDump(const QStringList& args);
int cmdUndump(const QStringList& args);
int cmdChart(const QStringList& args);
int cmdShow(const QStringList& args);
int cmdDiff(const QStringList& args);
int cmdMerge(const QStringList& args);
int cmdGitSetup(const QStringList& args);

// One command of the tool: its name and arguments for the usage text, and the function that runs it.
struct Command {
    QString name;
    QString arguments;
    QString summary;
    int (*run)(const QStringList& args);
};

const QList<Command>& commands() {
    static const QList<Command> list = {
        {u"blank"_s, u"OUT"_s, u"write the route of a freshly started editor to OUT"_s, cmdBlank},
        {u"normalize"_s, u"IN OUT"_s, u"read the route file IN and write it to OUT as the editor saves it"_s,
         cmdNormalize},
        {u"check"_s, u"[--asset-root DIR] IN"_s,
         u"read the route file IN as the editor loads it and report every problem as "
         u"FILE:LINE:FIELD: error|warning: message; with --asset-root also the folders, images and "
         u"sounds against the install folder DIR; exit 1 when there is an error"_s,
         cmdCheck},
        {u"dump"_s, u"IN"_s,
         u"write the route file IN to standard output as UTF-8 JSON (tables by name, rows by ID, "
         u"columns by header, empty cells left out)"_s,
         cmdDump},
        {u"undump"_s, u"JSON OUT"_s, u"write the route of the dump JSON to the route file OUT"_s, cmdUndump},
        {u"chart"_s, u"IN OUT.svg|OUT.png [--size WxH]"_s,
         u"draw the route diagram of the route file IN (stations, timetable, height profile, speed "
         u"limits, special sections along the distance) to OUT; the size defaults to 1600x900 and may be "
         u"200x150 to 8192x8192"_s,
         cmdChart},
        {u"show"_s, u"IN"_s,
         u"write the route file or dump IN to standard output one value a line (\"路線データ入力 ID 5「駅間距離」: "
         u"1350\"), empty values left out: the readable form git diff compares"_s,
         cmdShow},
        {u"diff"_s, u"[--format text|json] A B"_s,
         u"the differences between the routes A and B (route files or dumps) by table, row ID and column "
         u"caption, rows inserted, deleted and moved as such; exit 0 when equal, 1 when they differ, 2 on an "
         u"error"_s,
         cmdDiff},
        {u"merge"_s, u"[--ours|--theirs] [--label NAME] BASE OURS THEIRS -o OUT"_s,
         u"three-way merge of routes by cell, rows inserted, deleted and moved on one side moving the other "
         u"side's rows and references; OUT is written as the editor saves (a dump when OURS is one); a "
         u"conflict is reported with both values and its place, OUT is then not written unless --ours or "
         u"--theirs settles it, and the exit status is 1; 2 on an error; --label names the file in the reports "
         u"(git's %P)"_s,
         cmdMerge},
        {u"git-setup"_s, u"[REPO]"_s,
         u"make git in REPO (default: the current folder) show route files as readable lines in git diff and "
         u"merge them with merge: writes .gitattributes and the repository's config and prints both"_s,
         cmdGitSetup},
    };
    return list;
}

QString usageText() {
    QString text = u"Usage: velmora-route COMMAND ARGUMENTS\n\nCommands:\n"_s;
    for (const Command& c : commands())
        text += u"  %1 %2\n      %3\n"_s.arg(c.name, c.arguments, c.summary);
    text += u"\nExit status: 0 success, 1 refused or unreadable file or an error found, 2 wrong usage\n"_s;
    return text;
}

int usageError(const QString& why) {
    print(stderr, u"velmora-route: %1\n\n%2"_s.arg(why, usageText()));
    return kExitUsage;
}

// Checks the number of plain arguments of a command that takes no options.
bool expectArguments(const QString& command, const QStringList& args, int count, int* exitCode) {
    for (const QString& a : args)
        if (a.startsWith(u'-') && a.size() > 1) {
            *exitCode = usageError(u"%1: unknown option %2"_s.arg(command, a));
            return false;
        }
    if (args.size() != count) {
        *exitCode = usageError(u"%1 takes %2 argument(s), got %3"_s.arg(command, QString::number(count),
                                                                        QString::number(args.size())));
        return false;
    }
    return true;
}

int save(const RouteDocument& doc, const QString& out, const QString& nameForErrors) {
    WriteResult w = writeRouteFile(doc);
    if (w.error) {
        report(nameForErrors, *w.error);
        return kExitRefused;
    }
    if (auto e = saveRouteFileBytes(w.bytes, out)) {
        report(out, *e);
        return kExitRefused;
    }
    return kExitOk;
}

int cmdBlank(const QStringList& args) {
    int rc = 0;
    if (!expectArguments(u"blank"_s, args, 1, &rc)) return rc;
    return save(RouteDocument::blank(), args[0], args[0]);
}

int cmdNormalize(const QStringList& args) {
    int rc = 0;
    if (!expectArguments(u"normalize"_s, args, 2, &rc)) return rc;
    const ReadResult r = readRouteFile(args[0]);
    if (r.error) {
        report(args[0], *r.error);
        return kExitRefused;
    }
    // A value read may still be refused by the writer (a whole number beyond 32 bits): it is reported
    // against IN, at its line and field in the layout of a written route file.
    return save(r.document, args[1], args[0]);
}

int cmdCheck(const QStringList& args) {
    RouteCheckOptions options;
    QStringList files;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"--asset-root"_s) {
            if (i + 1 >= args.size()) return usageError(u"check: --asset-root needs a folder"_s);
            options.assetRoot = args[++i];
        } else if (a.startsWith(u"--asset-root="_s)) {
            options.assetRoot = a.mid(13);
        } else if (a.startsWith(u'-') && a.size() > 1) {
            return usageError(u"check: unknown option %1"_s.arg(a));
        } else {
            files.append(a);
        }
    }
    if (files.size() != 1) return usageError(u"check takes 1 argument(s), got %1"_s.arg(files.size()));
    if (options.assetRoot) {
        const QString problem = installFolderProblem(*options.assetRoot);
        if (!problem.isEmpty()) return usageError(u"check: --asset-root: "_s + problem);
    }
    const QString& in = files[0];
    const ReadResult r = readRouteFile(in);
    if (r.error) {
        report(in, *r.error);
        return kExitRefused;
    }
    bool anyError = false;
    for (const RouteProblem& p : checkRoute(r.document, options)) {
        report(in, p.line, p.field, severityName(p.severity), p.message());
        anyError = anyError || p.severity == CheckSeverity::Error;
    }
    return anyError ? kExitRefused : kExitOk;
}

int cmdDump(const QStringList& args) {
    int rc = 0;
    if (!expectArguments(u"dump"_s, args, 1, &rc)) return rc;
    const ReadResult r = readRouteFile(args[0]);
    if (r.error) {
        report(args[0], *r.error);
        return kExitRefused;
    }
    const QByteArray json = dumpRoute(r.document);
    std::fwrite(json.constData(), 1, static_cast<size_t>(json.size()), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? kExitOk : kExitRefused;
}

int cmdUndump(const QStringList& args) {
    int rc = 0;
    if (!expectArguments(u"undump"_s, args, 2, &rc)) return rc;
    QFile f(args[0]);
    if (!f.open(QIODevice::ReadOnly)) {
        report(args[0], 0, 0, u"error"_s, fileProblemText(readProblem(args[0])));
        return kExitRefused;
    }
    const UndumpResult u = undumpRoute(f.readAll());
    if (!u.error.isEmpty()) {
        report(args[0], u.line, 0, u"error"_s, u.error);
        return kExitRefused;
    }
    // Values the route file cannot hold are reported against the dump, by the place of the value
    // (route file lines would mean nothing there), all at once.
    const QList<RouteFileError> problems = routeFileProblems(u.document);
    for (const RouteFileError& e : problems)
        report(args[0], 0, 0, u"error"_s, e.message);
    if (!problems.isEmpty()) return kExitRefused;
    return save(u.document, args[1], args[0]);
}

int cmdChart(const QStringList& args) {
    QSize size = kDefaultDiagramSize;
    QStringList files;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        QString value;
        if (a == u"--size"_s) {
            if (i + 1 >= args.size()) return usageError(u"chart: --size needs WxH"_s);
            value = args[++i];
        } else if (a.startsWith(u"--size="_s)) {
            value = a.mid(7);
        } else if (a.startsWith(u'-') && a.size() > 1) {
            return usageError(u"chart: unknown option %1"_s.arg(a));
        } else {
            files.append(a);
            continue;
        }
        static const QRegularExpression form(u"^(\\d{1,9})[xX](\\d{1,9})$"_s);
        const QRegularExpressionMatch m = form.match(value);
        if (!m.hasMatch())
            return usageError(u"chart: --size takes WxH, such as 1600x900, not %1"_s.arg(value));
        size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
        if (size.width() < kMinDiagramSize.width() || size.height() < kMinDiagramSize.height() ||
            size.width() > kMaxDiagramSide || size.height() > kMaxDiagramSide)
            return usageError(u"chart: --size must be from %1x%2 to %3x%3 (at most %3 pixels a side), not %4"_s
                                  .arg(kMinDiagramSize.width())
                                  .arg(kMinDiagramSize.height())
                                  .arg(kMaxDiagramSide)
                                  .arg(value));
    }
    if (files.size() != 2) return usageError(u"chart takes 2 argument(s), got %1"_s.arg(files.size()));
    const QString suffix = QFileInfo(files[1]).suffix().toLower();
    if (suffix != u"svg"_s && suffix != u"png"_s)
        return usageError(u"chart: the picture must be a .svg or .png file: %1"_s.arg(files[1]));
    const ReadResult r = readRouteFile(files[0]);
    if (r.error) {
        report(files[0], *r.error);
        return kExitRefused;
    }
    // Names drawn as empty boxes are said so, not left to be found in the picture.
    if (QFontDatabase::families(QFontDatabase::Japanese).isEmpty())
        print(stderr, u"velmora-route: chart: no Japanese font found, Japanese names are drawn as boxes\n"_s);
    // The errors of the route are drawn marked, where they stand.
    const RouteDiagram diagram = buildRouteDiagram(r.document, checkRoute(r.document));
    QString error;
    if (!writeRouteDiagram(diagram, files[1], size, &error)) {
        if (error.startsWith(u"the size"_s)) return usageError(u"chart: "_s + error);
        report(files[1], 0, 0, u"error"_s, error);
        return kExitRefused;
    }
    return kExitOk;
}

// A route from a route file or from its dump (a text starting with "{"), or an error reported.
struct LoadedRoute {
    RouteDocument doc;
    bool dump = false;
    bool ok = false;
};

LoadedRoute loadRoute(const QString& path) {
    LoadedRoute out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        report(path, 0, 0, u"error"_s, fileProblemText(readProblem(path)));
        return out;
    }
    const QByteArray bytes = f.readAll();
    const QByteArray lead = bytes.left(64).trimmed();
    if (lead.startsWith('{')) {
        UndumpResult u = undumpRoute(bytes);
        if (!u.error.isEmpty()) {
            report(path, u.line, 0, u"error"_s, u.error);
            return out;
        }
        out.doc = std::move(u.document);
        out.dump = true;
    } else {
        ReadResult r = readRouteFile(bytes);
        if (r.error) {
            report(path, *r.error);
            return out;
        }
        out.doc = std::move(r.document);
    }
    out.ok = true;
    return out;
}

int cmdShow(const QStringList& args) {
    int rc = 0;
    if (!expectArguments(u"show"_s, args, 1, &rc)) return rc;
    const LoadedRoute r = loadRoute(args[0]);
    if (!r.ok) return kExitRefused;
    print(stdout, routeLines(r.doc));
    return std::ferror(stdout) ? kExitRefused : kExitOk;
}

int cmdDiff(const QStringList& args) {
    bool json = false;
    QStringList files;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        QString format;
        if (a == u"--format"_s) {
            if (i + 1 >= args.size()) return usageError(u"diff: --format needs text or json"_s);
            format = args[++i];
        } else if (a.startsWith(u"--format="_s)) {
            format = a.mid(9);
        } else if (a.startsWith(u'-') && a.size() > 1) {
            return usageError(u"diff: unknown option %1"_s.arg(a));
        } else {
            files.append(a);
            continue;
        }
        if (format != u"text"_s && format != u"json"_s)
            return usageError(u"diff: --format takes text or json, not %1"_s.arg(format));
        json = format == u"json"_s;
    }
    if (files.size() != 2) return usageError(u"diff takes 2 argument(s), got %1"_s.arg(files.size()));
    const LoadedRoute a = loadRoute(files[0]);
    const LoadedRoute b = loadRoute(files[1]);
    if (!a.ok || !b.ok) return kExitUsage;
    const RouteDiff diff = diffRoutes(a.doc, b.doc);
    if (json) {
        const QByteArray bytes = diffJson(diff);
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
    } else {
        QString text;
        for (const RouteChange& c : diff.changes)
            text += c.text() + u'\n';
        print(stdout, text);
    }
    if (std::ferror(stdout)) return kExitUsage;
    return diff.equal() ? kExitOk : kExitRefused;
}

int cmdMerge(const QStringList& args) {
    MergePreference preference = MergePreference::None;
    QString out, label;
    QStringList files;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"--ours"_s || a == u"--theirs"_s) {
            const MergePreference p = a == u"--ours"_s ? MergePreference::Ours : MergePreference::Theirs;
            if (preference != MergePreference::None && preference != p)
                return usageError(u"merge: --ours and --theirs exclude each other"_s);
            preference = p;
        } else if (a == u"-o"_s || a == u"--output"_s) {
            if (i + 1 >= args.size()) return usageError(u"merge: -o needs a file"_s);
            out = args[++i];
        } else if (a.startsWith(u"--output="_s)) {
            out = a.mid(9);
        } else if (a == u"--label"_s) {
            if (i + 1 >= args.size()) return usageError(u"merge: --label needs a name"_s);
            label = args[++i];
        } else if (a.startsWith(u'-') && a.size() > 1) {
            return usageError(u"merge: unknown option %1"_s.arg(a));
        } else {
            files.append(a);
        }
    }
    if (files.size() != 3) return usageError(u"merge takes 3 argument(s), got %1"_s.arg(files.size()));
    if (out.isEmpty()) return usageError(u"merge: -o OUT is required"_s);
    const LoadedRoute base = loadRoute(files[0]);
    const LoadedRoute ours = loadRoute(files[1]);
    const LoadedRoute theirs = loadRoute(files[2]);
    if (!base.ok || !ours.ok || !theirs.ok) return kExitUsage;
    const MergeResult m = mergeRoutes(base.doc, ours.doc, theirs.doc, preference);
    // git hands the driver temporary files: the conflicts are told by the file's own name.
    if (label.isEmpty()) label = out;
    for (const MergeConflict& c : m.conflicts) {
        const bool settled = m.written();
        report(label, 0, 0, settled ? u"conflict (%1)"_s.arg(preference == MergePreference::Ours ? u"ours"_s : u"theirs"_s)
                                  : u"conflict"_s,
               c.text());
    }
    if (!m.written()) {
        print(stderr, u"%1: not written: %2 conflict(s)\n"_s.arg(label).arg(m.conflicts.size()));
        return kExitRefused;
    }
    if (ours.dump) {
        const QList<RouteFileError> problems = routeFileProblems(m.merged);
        for (const RouteFileError& e : problems)
            report(out, 0, 0, u"error"_s, e.message);
        if (!problems.isEmpty()) return kExitUsage;
        QSaveFile f(out);
        const QByteArray json = dumpRoute(m.merged);
        if (!f.open(QIODevice::WriteOnly) || f.write(json) != json.size() || !f.commit()) {
            report(out, 0, 0, u"error"_s, fileProblemText(writeProblem(out, json.size())));
            return kExitUsage;
        }
    } else if (save(m.merged, out, out) != kExitOk) {
        return kExitUsage;
    }
    return m.conflicts.isEmpty() ? kExitOk : kExitRefused;
}

// Runs git with arguments in folder; its standard output, or nullopt with the reason reported.
std::optional<QString> runGit(const QString& folder, const QStringList& arguments) {
    QProcess git;
    git.setWorkingDirectory(folder);
    git.start(u"git"_s, arguments);
    if (!git.waitForFinished(30000) || git.exitStatus() != QProcess::NormalExit || git.exitCode() != 0) {
        const QString why = QString::fromUtf8(git.readAllStandardError()).trimmed();
        report(folder, 0, 0, u"error"_s,
               u"git %1: %2"_s.arg(arguments.join(u' '), why.isEmpty() ? git.errorString() : why));
        return std::nullopt;
    }
    return QString::fromUtf8(git.readAllStandardOutput()).trimmed();
}

QString shellQuoted(const QString& text) {
    QString q = text;
    q.replace(u"'"_s, u"'\\''"_s);
    return u"'"_s + q + u"'"_s;
}

int cmdGitSetup(const QStringList& args) {
    for (const QString& a : args)
        if (a.startsWith(u'-') && a.size() > 1) return usageError(u"git-setup: unknown option %1"_s.arg(a));
    if (args.size() > 1) return usageError(u"git-setup takes at most 1 argument, got %1"_s.arg(args.size()));
    const QString folder = args.isEmpty() ? QDir::currentPath() : args[0];
    const std::optional<QString> top = runGit(folder, {u"rev-parse"_s, u"--show-toplevel"_s});
    if (!top) return kExitRefused;
    const QString tool = shellQuoted(QDir::fromNativeSeparators(QCoreApplication::applicationFilePath()));
    const QList<QPair<QString, QString>> config = {
        {u"diff.velmora-route.textconv"_s, tool + u" show"_s},
        {u"merge.velmora-route.name"_s, u"VelmoraMaker route merge by cell"_s},
        {u"merge.velmora-route.driver"_s, tool + u" merge --label %P %O %A %B -o %A"_s},
    };
    for (const auto& [key, value] : config)
        if (!runGit(*top, {u"config"_s, u"--local"_s, key, value})) return kExitRefused;

    // Route files are the .csv files; a line already there is left as it is.
    const QString attributesLine = u"*.csv diff=velmora-route merge=velmora-route"_s;
    const QString attributesPath = QDir(*top).filePath(u".gitattributes"_s);
    QByteArray attributes;
    if (QFile in(attributesPath); in.exists()) {
        if (!in.open(QIODevice::ReadOnly)) {
            report(attributesPath, 0, 0, u"error"_s, fileProblemText(readProblem(attributesPath)));
            return kExitRefused;
        }
        attributes = in.readAll();
    }
    const bool present = QString::fromUtf8(attributes).split(u'\n').contains(attributesLine);
    if (!present) {
        if (!attributes.isEmpty() && !attributes.endsWith('\n')) attributes += '\n';
        attributes += attributesLine.toUtf8() + '\n';
        QSaveFile f(attributesPath);
        if (!f.open(QIODevice::WriteOnly) || f.write(attributes) != attributes.size() || !f.commit()) {
            report(attributesPath, 0, 0, u"error"_s, fileProblemText(writeProblem(attributesPath, attributes.size())));
            return kExitRefused;
        }
    }
    QString text = u"%1: %2%3\n"_s.arg(attributesPath, attributesLine, present ? u" (already there)"_s : QString());
    for (const auto& [key, value] : config)
        text += u"git config --local: %1 = %2\n"_s.arg(key, value);
    print(stdout, text);
    return kExitOk;
}

} // namespace

int main(int argc, char** argv) {
    velmora::useByteStandardStreams();
    // Drawing needs Qt Gui (fonts) but never a display: the offscreen platform, whatever the
    // environment names. The other commands need only Qt Core.
    const bool drawing = argc > 1 && std::strcmp(argv[1], "chart") == 0;
    if (drawing) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef Q_OS_WIN
    // The offscreen platform on Windows draws with the fonts of one folder only.
    if (drawing && !qEnvironmentVariableIsSet("QT_QPA_FONTDIR")) {
        std::wstring exe(32768, L'\0');
        exe.resize(GetModuleFileNameW(nullptr, exe.data(), DWORD(exe.size())));
        const QString programFolder = QFileInfo(QString::fromStdWString(exe)).absolutePath();
        const QString systemFonts = QDir(qEnvironmentVariable("WINDIR", u"C:\\Windows"_s)).filePath(u"Fonts"_s);
        qputenv("QT_QPA_FONTDIR", QDir::toNativeSeparators(toolFontFolder(programFolder, systemFonts)).toLocal8Bit());
    }
#endif
    std::unique_ptr<QCoreApplication> app = drawing ? std::make_unique<QGuiApplication>(argc, argv)
                                                    : std::make_unique<QCoreApplication>(argc, argv);
#ifdef VELMORA_HAVE_SVG
    installRouteDiagramSvg();
#endif
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) return usageError(u"no command given"_s);
    if (args[0] == u"--help"_s || args[0] == u"-h"_s || args[0] == u"help"_s) {
        print(stdout, usageText());
        return kExitOk;
    }
    if (args[0] == u"--version"_s) {
        print(stdout, u"velmora-route " VELMORA_VERSION "\n"_s);
        return kExitOk;
    }
    for (const Command& c : commands())
        if (c.name == args[0]) return c.run(args.mid(1));
    return usageError(u"unknown command %1"_s.arg(args[0]));
}
