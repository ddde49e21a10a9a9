#pragma once

#include <QString>

namespace velmora {

// True when path names an existing file that begins like a PCM wave file (RIFF ... WAVE).
// Only the first twelve bytes are read, so a check never delays a button press.
bool isWaveFile(const QString& path);

} // namespace velmora
