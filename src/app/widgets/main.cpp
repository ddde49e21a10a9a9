// velmora-maker: the editor window.
#include "app/widgets/fonts.h"
#include "app/widgets/main_window.h"
#include "app/widgets/qt_sound_backend.h"
#include "app/widgets/qt_translations.h"
#include "assets/asset_paths.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"VelmoraMaker"_s);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Route data editor for Velmora"_s);
    parser.addHelpOption();
    const QCommandLineOption rootOption(u"asset-root"_s, u"The game's install folder."_s, u"DIR"_s);
    parser.addOption(rootOption);
    const QCommandLineOption dataOption(u"data-dir"_s, u"The folder of recovery files."_s, u"DIR"_s);
    parser.addOption(dataOption);
    parser.process(app);

    velmora::useJapaneseGothicFonts();
    velmora::useQtJapaneseTexts();
    const QString root = velmora::AssetPaths::defaultRoot(parser.value(rootOption));
    // Recovery files live in the user's data folder unless another is given.
    const QString dataDir = parser.isSet(dataOption)
                                ? parser.value(dataOption)
                                : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    velmora::MainWindow window(root, nullptr, dataDir);
    // The zoom of the last run, and every change kept for the next one.
    QSettings settings(u"VelmoraMaker"_s, u"VelmoraMaker"_s);
    window.zoom().load(settings);
    QObject::connect(&window.zoom(), &velmora::ZoomLevel::changed, &window,
                     [&window, &settings] { window.zoom().save(settings); });
    window.setSoundBackend(std::make_unique<velmora::QtSoundBackend>());
    window.showMaximized();
    return app.exec();
}
