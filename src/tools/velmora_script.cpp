// velmora-script: drives the headless editor with a script of user actions.
#include "assets/asset_paths.h"
#include "desktop/install_folder.h"
#include "desktop/session_signals.h"
#include "editor/editor.h"
#include "platform/console.h"
#include "runner/script_runner.h"
#include "velmora_version.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

#ifdef VELMORA_HAVE_SVG
#include "diagram/svg/route_diagram_svg.h"
#endif

#ifdef Q_OS_UNIX
#include <cerrno>
#include <poll.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {
const char kUsage[] =
    "Usage: velmora-script [--asset-root DIR] [--data-dir DIR] SCRIPT|-\n\n"
    "Drive the editor without a window: run the user actions of SCRIPT (or of standard input, line by\n"
    "line as the lines arrive, for -), one a line, and print what the user would see.\n"
    "\n"
    "Options:\n"
    "  --asset-root DIR  the game's install folder\n"
    "  --data-dir DIR    write recovery files into DIR and offer the one left over\n"
    "  --help            show this text and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "Exit status: 0 success, 2 wrong usage, an unreadable script or an error in the script\n"
    "\n";
} // namespace

int main(int argc, char** argv) {
    velmora::useByteStandardStreams();
    // Images are decoded through Qt Gui; no display is needed, nor used, whatever the environment
    // names: the runner shows no window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
#ifdef VELMORA_HAVE_SVG
    velmora::installRouteDiagramSvg();
#endif
    QStringList args = app.arguments().mid(1);
    if (args.size() == 1 && (args[0] == u"--help" || args[0] == u"-h")) {
        // The whole action language follows the options, from the runner's own list of commands.
        std::fputs(kUsage, stdout);
        std::fputs(velmora::ScriptRunner::languageHelp().toUtf8().constData(), stdout);
        return 0;
    }
    if (args.size() == 1 && args[0] == u"--version") {
        std::puts("velmora-script " VELMORA_VERSION);
        return 0;
    }
    QString root;
    QString dataDir;
    while (args.size() >= 2 && (args[0] == u"--asset-root" || args[0] == u"--data-dir")) {
        (args[0] == u"--asset-root" ? root : dataDir) = args[1];
        args = args.mid(2);
    }
    QTextStream err(stderr);
    if (args.size() != 1) {
        err << kUsage;
        return 2;
    }
    if (!root.isEmpty()) {
        const QString problem = velmora::installFolderProblem(root);
        if (!problem.isEmpty()) {
            err << "velmora-script: --asset-root: " << problem << '\n';
            return 2;
        }
    }
    QTextStream out(stdout);
    velmora::ScriptRunner runner(velmora::AssetPaths::defaultRoot(root), dataDir);
#ifdef Q_OS_UNIX
    if (args[0] == u"-") {
        // Line by line as the lines arrive, waiting for them, for the session's end signals and
        // for the recovery file's time at once: an editor driven this way is ended as the window
        // is (SIGTERM writes the recovery file first) and writes its recovery file as it does.
        velmora::SessionSignals signalPipe;
        runner.start(out, err);
        QByteArray pending;
        for (;;) {
            pollfd fds[2] = {{0, POLLIN, 0}, {signalPipe.fd(), POLLIN, 0}};
            const int ready = ::poll(fds, 2, 200);
            if (ready < 0 && errno != EINTR)
                return 2;
            if (ready > 0 && (fds[1].revents & POLLIN)) {
                const int sig = signalPipe.take();
                runner.editor().writeRecoveryNow();
                return 128 + sig;
            }
            QCoreApplication::sendPostedEvents();
            runner.editor().pollRecovery();
            if (ready <= 0 || !(fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char chunk[4096];
            const ssize_t n = ::read(0, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (!pending.isEmpty())
                    if (const auto rc = runner.runLine(QString::fromUtf8(pending)))
                        return *rc;
                return runner.finish();
            }
            pending.append(chunk, n);
            for (qsizetype nl; (nl = pending.indexOf('\n')) >= 0;) {
                const QString line = QString::fromUtf8(pending.left(nl));
                pending.remove(0, nl + 1);
                if (const auto rc = runner.runLine(line))
                    return *rc;
            }
        }
    }
#endif
    if (args[0] == u"-") {
        // Line by line as the lines arrive: a driving program sees each answer before it writes on.
        QFile f;
        if (!f.open(stdin, QIODevice::ReadOnly)) {
            err << "velmora-script: cannot read standard input\n";
            return 2;
        }
        QTextStream in(&f);
        return runner.run(in, out, err);
    }
    QFile f(args[0]);
    if (!f.open(QIODevice::ReadOnly)) {
        err << "velmora-script: cannot read " << args[0] << '\n';
        return 2;
    }
    const QString script = QString::fromUtf8(f.readAll());
    return runner.run(script, out, err);
}
