/*
 * Writes small fixture files for tests and reads them back. touch and writeWave write raw bytes,
 * and writeBitmap saves a generated image. touch, writeBitmap and writeWave create any missing
 * parent folders first, and each returns false when the write does not succeed. readAll returns an
 * empty array when the file cannot be opened.
 */
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace velmora::test {

bool touch(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // A short write counts as a failure, so a partly written file is reported as false.
    return f.write(content) == content.size();
}

bool writeBitmap(const QString& path, int width, int height) {
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, (x + y) & 255));
    QDir().mkpath(QFileInfo(path).absolutePath());
    return img.save(path, "BMP");
}

bool writeWave(const QString& path, int milliseconds) {
    const int rate = 8000;
    // At 8000 Hz the default 50 ms gives 400 samples, so the data chunk holds 800 bytes and the
    // RIFF size field is 836.
    const int samples = rate * milliseconds / 1000;
    QByteArray data;
    auto u32 = [&](quint32 v) { char b[4]; qToLittleEndian(v, b); data.append(b, 4); };
    auto u16 = [&](quint16 v) { char b[2]; qToLittleEndian(v, b); data.append(b, 2); };
    data.append("RIFF");
    // The 36 covers "WAVE", the 8-byte fmt header with its 16-byte body, and the 8-byte data
    // header.
    u32(36 + samples * 2);
    data.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    data.append("data");
    u32(samples * 2);
    for (int i = 0; i < samples; ++i)
        u16(static_cast<quint16>((i % 40 < 20) ? 3000 : -3000));
    return touch(path, data);
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace velmora::test
