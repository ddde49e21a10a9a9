// velmora-sample: writes a small install folder for trying the editor without the game.
//
//   velmora-sample DIR
#include "sample/sample_install.h"
#include "platform/console.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
    velmora::useByteStandardStreams();
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora-sample DIR\n");
        return 2;
    }
    // The arguments as the system passed them (on Windows in UTF-16: a Japanese folder name survives
    // outside the system's code page), printed in UTF-8 like every other output of the tools.
    const QString root = QDir(QCoreApplication::arguments().at(1)).absolutePath();
    const QString failure = velmora::writeSampleInstall(root);
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "velmora-sample: cannot write %s\n", qUtf8Printable(failure));
        return 1;
    }
    std::printf("%s\n", qUtf8Printable(QDir::toNativeSeparators(root)));
    return 0;
}
