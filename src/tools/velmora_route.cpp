// velmora-route: the route file layer on the command line (no display needed).
//
//   velmora-route blank OUT         write the route of a freshly started editor
//   velmora-route normalize IN OUT  read IN and write it again as the editor saves it
//   velmora-route check IN          read IN as the editor loads it; report why it would not load,
//                                   or else every value that could not be saved again
//
// Exit status: 0 success, 1 a file was refused (or could not be read or written), 2 wrong usage.
// Problems go to standard error as FILE:LINE:FIELD: message (FILE: message when no line applies).
// Files are written through QSaveFile: an existing OUT is replaced whole or left as it was.
//
// Adding a command: write one `int commandName(const QStringList& args)` that parses its own
// arguments and options (returning usageError() on a mistake), and add a line to commands().

#include "routefile/route_file.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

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

void report(const QString& file, const RouteFileError& e) {
    if (e.line > 0)
        print(stderr,
              u"%1:%2:%3: %4\n"_s.arg(file, QString::number(e.line), QString::number(e.field), e.message));
    else
        print(stderr, u"%1: %2\n"_s.arg(file, e.message));
}

int cmdBlank(const QStringList& args);
int cmdNormalize(const QStringList& args);
int cmdCheck(const QStringList& args);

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
        {u"check"_s, u"IN"_s,
         u"read the route file IN as the editor loads it; report why it would not load, or else every value "
         u"that could not be saved again"_s,
         cmdCheck},
    };
    return list;
}

QString usageText() {
    QString text = u"usage: velmora-route COMMAND ARGUMENTS\n\ncommands:\n"_s;
    for (const Command& c : commands())
        text += u"  %1 %2\n      %3\n"_s.arg(c.name, c.arguments, c.summary);
    text += u"\nexit status: 0 success, 1 refused or unreadable file, 2 wrong usage\n"_s;
    return text;
}

int usageError(const QString& why) {
    print(stderr, u"velmora-route: %1\n\n%2"_s.arg(why, usageText()));
    return kExitUsage;
}

// Checks the number of plain arguments of a command; no command takes options yet.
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
    int rc = 0;
    if (!expectArguments(u"check"_s, args, 1, &rc)) return rc;
    const ReadResult r = readRouteFile(args[0]);
    if (r.error) {
        report(args[0], *r.error);
        return kExitRefused;
    }
    const QList<RouteFileError> problems = routeFileProblems(r.document);
    for (const RouteFileError& e : problems)
        report(args[0], e);
    return problems.isEmpty() ? kExitOk : kExitRefused;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) return usageError(u"no command given"_s);
    if (args[0] == u"--help"_s || args[0] == u"-h"_s || args[0] == u"help"_s) {
        print(stdout, usageText());
        return kExitOk;
    }
    for (const Command& c : commands())
        if (c.name == args[0]) return c.run(args.mid(1));
    return usageError(u"unknown command %1"_s.arg(args[0]));
}
