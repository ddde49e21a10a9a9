// velmora-sample: writes a small install folder for trying the editor without the game.
//
//   velmora-sample DIR
//   velmora-sample --version
#include "sample/sample_install.h"
#include "velmora_version.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora-sample DIR\n");
        return 2;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("velmora-sample %s\n", VELMORA_VERSION);
        return 0;
    }
    const QString root = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString failure = velmora::writeSampleInstall(root);
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "velmora-sample: cannot write %s\n", qPrintable(failure));
        return 1;
    }
    std::printf("%s\n", qPrintable(QDir::toNativeSeparators(root)));
    return 0;
}
