#pragma once

#include <QString>

namespace velmora {

enum class SoundChannel { Train, Shared, Route };

// Plays prepared sounds: one slot per channel, a preparation replaces the slot's buffer.
class SoundBackend {
public:
    virtual ~SoundBackend() = default;
    virtual void prepare(SoundChannel channel, const QString& path) = 0;
    // Plays the slot once from the start, returning at once; nothing when the slot is empty.
    virtual void play(SoundChannel channel) = 0;
};

} // namespace velmora
