#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace velmora {

// A wave file taken apart for a native player: the "fmt " chunk as the system's wave format record
// (WAVEFORMATEX, its size field set; the extensible form kept whole) and the samples of the "data"
// chunk, cut to whole sample frames.
struct PcmWave {
    QByteArray format;
    QByteArray samples;
    quint16 formatTag = 0;
    quint16 channels = 0;
    quint32 sampleRate = 0;
    quint16 blockAlign = 0;
    quint16 bitsPerSample = 0;
};

// The wave at path, or nothing for a file that is missing, not a RIFF WAVE, larger than the
// preview's limit, without "fmt " or "data" chunk, or with a format no player can take (no
// channels, no rate, no frame size). A "data" chunk that claims more than the file holds is cut to
// what is there, as players do with a file whose writer stopped early.
std::optional<PcmWave> readPcmWave(const QString& path);
std::optional<PcmWave> parsePcmWave(const QByteArray& bytes);

} // namespace velmora
