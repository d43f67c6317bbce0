#pragma once
// Where the media device sends sound: PCM frames, written from the device's playback thread.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {

struct PcmFormat {
    uint16_t formatTag = 1;  // 1: integer PCM
    uint16_t channels = 2;
    uint32_t samplesPerSec = 44100;
    uint32_t avgBytesPerSec = 176400;
    uint16_t blockAlign = 4;
    uint16_t bitsPerSample = 16;
};

// A stop asked of one playback: raised from the window's thread, read by the playback thread
// and its sink, whose waits it cuts short.
class StopSignal {
  public:
    void Raise();
    void Clear();
    bool Raised() const;
    // Waits until the signal is raised or timeout has passed; true when it is raised.
    bool WaitFor(std::chrono::microseconds timeout) const;

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool raised_ = false;
};

// One sink serves one opened device; all calls after Open come from the playback thread.
class AudioSink {
  public:
    virtual ~AudioSink() = default;
    // Prepares output in format; false when there is no device that can play it.
    virtual bool Open(const PcmFormat& format) = 0;
    // Plays bytes (whole frames), blocking while the device is full; false on a failed device.
    virtual bool Write(const uint8_t* bytes, size_t count) = 0;
    // Waits until what was written has been heard (the end of the data). When stop is raised
    // before or during the wait, drops what is still queued instead and returns promptly, so
    // that a stop does not wait for the buffer to play out.
    virtual void Drain(const StopSignal& stop) = 0;
    // Drops what was written and not yet heard (a stop).
    virtual void Abort() = 0;
};

using AudioSinkFactory = std::function<std::unique_ptr<AudioSink>()>;

}  // namespace platform
