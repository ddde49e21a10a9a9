/*
 * Gives each of three channels a slot holding its read wave and, while it sounds, an open wave-out
 * device and the header that lends that device the slot's samples. prepare and play both stop the
 * slot first, so a slot has at most one device open, and the samples outlive the device that reads
 * them.
 */
#include "platform/windows/wave_out_backend.h"

#include <windows.h>
#include <mmsystem.h>

namespace velmora {

struct WaveOutBackend::Slot {
    std::optional<PcmWave> wave;
    HWAVEOUT device = nullptr;
    WAVEHDR header{};
};

WaveOutBackend::WaveOutBackend() {
    for (Slot*& s : slots_)
        s = new Slot;
}

WaveOutBackend::~WaveOutBackend() {
    for (Slot* s : slots_) {
        stop(*s);
        delete s;
    }
}

void WaveOutBackend::stop(Slot& slot) {
    if (!slot.device) return;
    // Stops the sound and hands the buffer back before it is unprepared and freed.
    waveOutReset(slot.device);
    waveOutUnprepareHeader(slot.device, &slot.header, sizeof(WAVEHDR));
    waveOutClose(slot.device);
    slot.device = nullptr;
    slot.header = WAVEHDR{};
}

void WaveOutBackend::prepare(SoundChannel channel, const QString& path) {
    // int(channel) indexes slots_, so it must be 0, 1 or 2.
    Slot& slot = *slots_[int(channel)];
    // The new preparation replaces the old buffer even when it fails.
    stop(slot);
    slot.wave = readPcmWave(path);
}

void WaveOutBackend::play(SoundChannel channel) {
    Slot& slot = *slots_[int(channel)];
    stop(slot);
    if (!slot.wave || slot.wave->samples.isEmpty()) return;
    // The wave's format bytes are taken as the WAVEFORMATEX that waveOutOpen needs.
    auto* format = reinterpret_cast<const WAVEFORMATEX*>(slot.wave->format.constData());
    // CALLBACK_NULL asks for no completion notice; playing() reads the header's done flag instead.
    if (waveOutOpen(&slot.device, WAVE_MAPPER, format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
        // Clearing the handle keeps stop() from touching a device that did not open.
        slot.device = nullptr;
        return;
    }
    slot.header.lpData = slot.wave->samples.data();
    slot.header.dwBufferLength = DWORD(slot.wave->samples.size());
    // A failed prepare or write closes the device again, so playing() reports false.
    if (waveOutPrepareHeader(slot.device, &slot.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR ||
        waveOutWrite(slot.device, &slot.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR)
        stop(slot);
}

bool WaveOutBackend::prepared(SoundChannel channel) const { return slots_[int(channel)]->wave.has_value(); }

bool WaveOutBackend::playing(SoundChannel channel) const {
    const Slot& slot = *slots_[int(channel)];
    // The device stays open after the sound ends, until the next stop; WHDR_DONE tells a finished
    // sound from one still playing.
    return slot.device && !(slot.header.dwFlags & WHDR_DONE);
}

} // namespace velmora
