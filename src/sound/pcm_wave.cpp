/*
 * Takes a RIFF WAVE byte array apart. It walks the chunks from offset 12 until both "fmt " and
 * "data" are found, reads the format fields, and rebuilds the format record as 18 bytes plus its
 * cbSize. It then cuts the samples to whole frames. readPcmWave checks the header and the size
 * limit before reading the whole file.
 */
#include "sound/pcm_wave.h"

#include "sound/wave_file.h"

#include <QFile>
#include <QtEndian>

namespace velmora {

namespace {
quint16 u16(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 u32(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }
constexpr qsizetype kWaveFormatExSize = 18; // WAVEFORMATEX with its cbSize field
} // namespace

std::optional<PcmWave> parsePcmWave(const QByteArray& bytes) {
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") return std::nullopt;
    std::optional<QByteArray> fmt;
    std::optional<QByteArray> data;
    qsizetype at = 12;
    while (at + 8 <= bytes.size() && !(fmt && data)) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype declared = u32(bytes, at + 4);
        const qsizetype body = at + 8;
        // The body is clamped to the bytes that remain, which cuts a truncated chunk; `at` still
        // advances by the declared size, so the loop then ends.
        const qsizetype size = qMin(declared, bytes.size() - body);
        if (id == "fmt ")
            fmt = bytes.mid(body, size);
        else if (id == "data")
            data = bytes.mid(body, size);
        // Chunks are padded to an even size.
        at = body + declared + (declared & 1);
    }
    // Sixteen bytes is the plain PCM format record, the least the fields below read.
    if (!fmt || !data || fmt->size() < 16) return std::nullopt;
    PcmWave w;
    w.formatTag = u16(*fmt, 0);
    w.channels = u16(*fmt, 2);
    w.sampleRate = u32(*fmt, 4);
    w.blockAlign = u16(*fmt, 12);
    w.bitsPerSample = u16(*fmt, 14);
    if (w.channels == 0 || w.sampleRate == 0 || w.blockAlign == 0) return std::nullopt;
    // The record a player takes: the chunk's own extension when it has one (as the extensible
    // format does), else the plain record with an empty extension.
    w.format = *fmt;
    // A 16-byte record gets a zero cbSize appended, which makes it 18 bytes.
    if (w.format.size() < kWaveFormatExSize) {
        w.format = fmt->left(16);
        w.format.append(2, '\0');
    } else {
        // With cbSize 22 (the extensible form), 40 bytes are kept; a cbSize reaching past the
        // chunk is refused.
        const qsizetype extra = u16(*fmt, 16);
        if (kWaveFormatExSize + extra > fmt->size()) return std::nullopt;
        w.format.truncate(kWaveFormatExSize + extra);
    }
    w.samples = *data;
    // blockAlign is nonzero here; with blockAlign 4, 10 bytes become 8.
    w.samples.truncate(w.samples.size() - w.samples.size() % w.blockAlign);
    return w;
}

std::optional<PcmWave> readPcmWave(const QString& path) {
    if (!isWaveFile(path)) return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxPreviewWaveBytes) return std::nullopt;
    return parsePcmWave(f.readAll());
}

} // namespace velmora
