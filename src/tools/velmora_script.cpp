// velmora-script: drives the headless editor with a script of user actions.
#include "app/script_runner.h"
#include "assets/asset_paths.h"
#include "platform/console.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

#ifdef VELMORA_HAVE_SVG
#include "diagram/svg/route_diagram_svg.h"
#endif

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv) {
    velmora::useByteStandardStreams();
    // Images are decoded through Qt Gui; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
#ifdef VELMORA_HAVE_SVG
    velmora::installRouteDiagramSvg();
#endif
    QStringList args = app.arguments().mid(1);
    QString root;
    QString dataDir;
    while (args.size() >= 2 && (args[0] == u"--asset-root" || args[0] == u"--data-dir")) {
        (args[0] == u"--asset-root" ? root : dataDir) = args[1];
        args = args.mid(2);
    }
    QTextStream err(stderr);
    if (args.size() != 1) {
        err << "usage: velmora-script [--asset-root DIR] [--data-dir DIR] SCRIPT|-\n";
        return 2;
    }
    QTextStream out(stdout);
    velmora::ScriptRunner runner(velmora::AssetPaths::defaultRoot(root), dataDir);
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
