// velmora-maker: the editor window.
//
//   velmora-maker [--asset-root DIR] [ROUTE.csv]
#include "app/widgets/fonts.h"
#include "app/widgets/main_window.h"
#include "app/widgets/qt_sound_backend.h"
#include "desktop/file_session.h"
#include "desktop/install_folder.h"
#include "velmora_version.h"

#include <QApplication>
#include <QCommandLineParser>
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
    parser.addPositionalArgument(u"ROUTE.csv"_s, u"A route file to open."_s, u"[ROUTE.csv]"_s);
    parser.process(app);
    const QStringList routes = parser.positionalArguments();
    if (routes.size() > 1) {
        std::fprintf(stderr, "velmora-maker: one route file at most\n");
        return 2;
    }

    velmora::useJapaneseGothicFonts();
    const velmora::AssetRootChoice root = velmora::findAssetRoot(parser.value(rootOption));
    velmora::MainWindow window(root.root, root.source);
    window.setSoundBackend(std::make_unique<velmora::QtSoundBackend>());
    window.showMaximized();
    if (!routes.isEmpty())
        window.session().openFile(routes.first());
    return app.exec();
}
