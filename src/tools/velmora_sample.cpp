// velmora-sample: writes a small install folder for trying the editor without the game.
//
//   velmora-sample DIR   (--help, --version)
#include "sample/sample_install.h"
#include "platform/console.h"
#include "velmora_version.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    velmora::useByteStandardStreams();
    QCoreApplication app(argc, argv);
    static const char usage[] =
        "Usage: velmora-sample DIR\n\n"
        "Write a small install folder into DIR for trying the editor without the game: a route folder\n"
        "and a train folder with drawn bitmaps and generated sounds, and a route file that uses them.\n"
        "\n"
        "Options:\n"
        "  --help     show this text and exit\n"
        "  --version  show the version and exit\n"
        "\n"
        "Exit status: 0 success, 1 a file could not be written, 2 wrong usage\n";
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("velmora-sample " VELMORA_VERSION);
        return 0;
    }
    // An unknown option is a mistake, not the name of a folder to fill ("./-x" names such a folder).
    if (argc != 2 || argv[1][0] == '-') {
        std::fputs(usage, stderr);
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
