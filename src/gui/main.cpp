// velmora-maker: the editor window.
//
//   velmora-maker [--asset-root DIR] [ROUTE.csv]
#include "assets/asset_paths.h"
#include "gui/fonts.h"
#include "gui/main_window.h"
#include "gui/qt_sound_backend.h"
#include "gui/qt_translations.h"

#include "desktop/install_folder.h"
#include "desktop/session_signals.h"
#include "editor/editor.h"
#include "editor/files/file_session.h"
#include "platform/ui_font.h"
#include "velmora_version.h"
#ifdef Q_OS_WIN
#include "platform/windows/wave_out_backend.h"
#endif

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEvent>
#include <QSessionManager>
#include <QSettings>
#include <QStatusBar>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

void describe() {
    QCoreApplication::setApplicationName(u"VelmoraMaker"_s);
    QCoreApplication::setOrganizationName(u"VelmoraMaker"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
}

// The editor of the running window, for the one way out that passes no code of ours: when the
// display connection is lost, Qt ends the process with exit() from inside the event loop.
velmora::Editor* liveEditor = nullptr;
void writeRecoveryAtExit() {
    if (velmora::Editor* ed = std::exchange(liveEditor, nullptr))
        ed->writeRecoveryNow();
}
// Sees the application's Quit that comes from outside (the session manager, the system), not the
// editor's own quit().
class SessionQuitFilter : public QObject {
public:
    explicit SessionQuitFilter(std::function<void()> onQuit) : onQuit_(std::move(onQuit)) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == QCoreApplication::instance() && e->type() == QEvent::Quit && e->spontaneous())
            onQuit_();
        return false;
    }

private:
    std::function<void()> onQuit_;
};
} // namespace

int main(int argc, char** argv) {
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Route data editor for Velmora"_s);
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption rootOption(u"asset-root"_s, u"The game's install folder."_s, u"DIR"_s);
    parser.addOption(rootOption);
    const QCommandLineOption dataOption(u"data-dir"_s, u"The folder of recovery files."_s, u"DIR"_s);
    parser.addOption(dataOption);
    parser.addPositionalArgument(u"ROUTE.csv"_s, u"A route file to open."_s, u"[ROUTE.csv]"_s);
    {
        // --help and --version are answered before the window's application exists, so without a
        // display. Other mistakes are found below, once Qt has taken its own options (-platform).
        QCoreApplication early(argc, argv);
        describe();
        parser.parse(early.arguments());
        if (parser.isSet(helpOption)) parser.showHelp(0);
        if (parser.isSet(versionOption)) parser.showVersion();
    }
    QApplication app(argc, argv);
    // From here on a session's end signal is kept (in the signal pipe) until the editor can act
    // on it, even before the window or its event loop exists.
    velmora::SessionSignals sessionSignals;
    describe();
    parser.process(app);
    const QStringList routes = parser.positionalArguments();
    if (routes.size() > 1) {
        std::fprintf(stderr, "velmora-maker: one route file at most\n");
        return 2;
    }
    // The desktop entry's name, so that the desktop puts the window under its launcher.
    QGuiApplication::setDesktopFileName(u"velmora-maker"_s);

    velmora::useJapaneseGothicFonts();
    const bool qtJapanese = velmora::useQtJapaneseTexts();
    // A folder asked for that is no install folder is not taken: the next one in the lookup is, and
    // the note under the command bar says why.
    const QString asked = parser.value(rootOption);
    const QString problem = asked.isEmpty() ? QString() : velmora::installFolderProblemNote(asked);
    const velmora::AssetRootChoice root = velmora::findAssetRoot(problem.isEmpty() ? asked : QString());
    // Recovery files live in the user's data folder unless another is given.
    const QString dataDir = parser.isSet(dataOption)
                                ? parser.value(dataOption)
                                : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    velmora::MainWindow window(root.root, root.source, nullptr, dataDir);
    // Which face the window is drawn in (or, in ASCII, that there is none), until the next message.
    if (window.statusBar()->currentMessage().isEmpty())
        window.statusBar()->showMessage(velmora::uiFaceNote(velmora::uiFaceInUse()));
    // The zoom of the last run, and every change kept for the next one.
    QSettings settings(u"VelmoraMaker"_s, u"VelmoraMaker"_s);
    window.zoom().load(settings);
    QObject::connect(&window.zoom(), &velmora::ZoomLevel::changed, &window,
                     [&window, &settings] { window.zoom().save(settings); });
#if defined(Q_OS_WIN) && !defined(VELMORA_HAVE_MULTIMEDIA)
    // Windows builds without Qt Multimedia play through the system's wave mapper.
    window.setSoundBackend(std::make_unique<velmora::WaveOutBackend>());
#else
    window.setSoundBackend(std::make_unique<velmora::QtSoundBackend>());
#endif
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "velmora-maker: %s\n", qPrintable(velmora::installFolderProblem(asked)));
        window.setInstallFolderProblem(problem);
    }
    // The session ending the editor without asking: an open question is left without an answer,
    // the recovery file is written first, on this thread, and then the program ends. A signal
    // taken before the event loop runs (during the question asked before it) ends the program
    // as soon as that question has returned.
    int endedBy = 0;
    QObject::connect(&sessionSignals, &velmora::SessionSignals::received, &window, [&window, &endedBy](int sig) {
        if (endedBy)
            return;
        endedBy = 128 + sig;
        window.editor().endSession();
        QCoreApplication::exit(endedBy);
    });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                     [&window](QSessionManager&) { window.editor().writeRecoveryNow(); });
    // The session manager's shutdown (and the system's) reaches the program as a spontaneous Quit:
    // the session's end as a signal is, before any window is asked to close.
    SessionQuitFilter quitFilter([&window] { window.editor().endSession(); });
    app.installEventFilter(&quitFilter);
    liveEditor = &window.editor();
    std::atexit(writeRecoveryAtExit);
    if (!qtJapanese)
        window.statusBar()->showMessage(velmora::qtTextsFallbackNote());
    window.showMaximized();
    // The recovery question comes first (openFile asks it); then the route opens as a load does.
    if (!routes.isEmpty())
        window.session().openFile(routes.first());
    if (endedBy) {
        liveEditor = nullptr;
        return endedBy;
    }
    const int status = app.exec();
    liveEditor = nullptr;
    return endedBy ? endedBy : status;
}
