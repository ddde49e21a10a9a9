// velmora-sample: writes a small install folder for trying the editor without the game.
//
//   velmora-sample DIR
#include "sample/sample_install.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora-sample DIR\n");
        return 2;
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
