#pragma once
// Where the media device sends sound: PCM frames, written from the device's playback thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

struct PcmFormat {
    uint16_t formatTag = 1;  // 1: integer PCM
    uint16_t channels = 2;
    uint32_t samplesPerSec = 44100;
    uint32_t avgBytesPerSec = 176400;
    uint16_t blockAlign = 4;
    uint16_t bitsPerSample = 16;
};

// One sink serves one opened device; all calls after Open come from the playback thread.
class AudioSink {
  public:
    virtual ~AudioSink() = default;
    // Prepares output in format; false when there is no device that can play it.
    virtual bool Open(const PcmFormat& format) = 0;
    // Plays bytes (whole frames), blocking while the device is full; false on a failed device.
    virtual bool Write(const uint8_t* bytes, size_t count) = 0;
    // Waits until what was written has been heard (the end of the data).
    virtual void Drain() = 0;
    // Drops what was written and not yet heard (a stop).
    virtual void Abort() = 0;
};

using AudioSinkFactory = std::function<std::unique_ptr<AudioSink>()>;

}  // namespace platform
