#pragma once

// Shared set-up of the fuzz targets: one Qt application for the whole run (images are decoded
// through Qt Gui, without a display) and a scratch folder that lives as long as the process.

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace velmora::fuzz {

inline void initQt() {
    static int argc = 1;
    static char name[] = "velmora-fuzz";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own warnings about broken images would flood the fuzzer's output.
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

// A scratch folder for the whole run; on /dev/shm where there is one, so per-input files are cheap.
inline const QString& scratch() {
    static QTemporaryDir* dir = [] {
        const QString shm = QStringLiteral("/dev/shm");
        auto* d = QFile::exists(shm) ? new QTemporaryDir(shm + QStringLiteral("/velmora-fuzz-XXXXXX"))
                                     : new QTemporaryDir();
        return d;
    }();
    static const QString path = dir->path();
    return path;
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A QString from raw fuzz bytes: pairs of bytes as UTF-16 code units, so that any character,
// lone surrogates included, can occur.
inline QString utf16Text(const uint8_t* data, size_t size) {
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    memcpy(text.data(), data, size / 2 * 2);
    return text;
}

} // namespace velmora::fuzz

// Stops the run with a message when a property does not hold; libFuzzer saves the input.
#define FUZZ_CHECK(cond, what)                                                                    \
    do {                                                                                          \
        if (!(cond)) {                                                                            \
            fprintf(stderr, "property failed: %s (%s:%d)\n", what, __FILE__, __LINE__);           \
            abort();                                                                              \
        }                                                                                         \
    } while (0)
