#pragma once

#include <QString>

namespace velmora {

// True when path names an existing file that begins like a PCM wave file (RIFF ... WAVE).
// Only the first twelve bytes are read, so a check never delays a button press.
bool isWaveFile(const QString& path);

// The largest wave file the preview loads: a preview is loaded whole into memory, and a bigger
// file would hold the editor up for a sound nobody needs in full to judge it.
constexpr qint64 kMaxPreviewWaveBytes = 32 * 1024 * 1024;

// The message that refuses a wave file of `bytes` bytes at path for the preview.
QString tooLargeWaveMessage(const QString& path, qint64 bytes);

} // namespace velmora
