// velmora-maker: the editor window.
//
//   velmora-maker [--asset-root DIR] [ROUTE.csv]
#include "app/widgets/fonts.h"
#include "app/widgets/main_window.h"
#include "app/widgets/qt_sound_backend.h"
#include "app/widgets/qt_translations.h"
#include "assets/asset_paths.h"

#include "desktop/file_session.h"
#include "desktop/install_folder.h"
#include "velmora_version.h"
#ifdef Q_OS_WIN
#include "platform/windows/wave_out_backend.h"
#endif

#include <QApplication>
#include <QCommandLineParser>
#include <QSettings>
#include <QStandardPaths>
#include <cstdio>
#include <memory>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"VelmoraMaker"_s);
    QApplication::setOrganizationName(u"VelmoraMaker"_s);
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    // The desktop entry's name, so that the desktop puts the window under its launcher.
    QGuiApplication::setDesktopFileName(u"velmora-maker"_s);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Route data editor for Velmora"_s);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption rootOption(u"asset-root"_s, u"The game's install folder."_s, u"DIR"_s);
    parser.addOption(rootOption);
    const QCommandLineOption dataOption(u"data-dir"_s, u"The folder of recovery files."_s, u"DIR"_s);
    parser.addOption(dataOption);
    parser.addPositionalArgument(u"ROUTE.csv"_s, u"A route file to open."_s, u"[ROUTE.csv]"_s);
    parser.process(app);
    const QStringList routes = parser.positionalArguments();
    if (routes.size() > 1) {
        std::fprintf(stderr, "velmora-maker: one route file at most\n");
        return 2;
    }

    velmora::useJapaneseGothicFonts();
    velmora::useQtJapaneseTexts();
    const velmora::AssetRootChoice root = velmora::findAssetRoot(parser.value(rootOption));
    // Recovery files live in the user's data folder unless another is given.
    const QString dataDir = parser.isSet(dataOption)
                                ? parser.value(dataOption)
                                : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    velmora::MainWindow window(root.root, root.source, nullptr, dataDir);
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
    window.showMaximized();
    if (!routes.isEmpty())
        window.session().openFile(routes.first());
    return app.exec();
}
