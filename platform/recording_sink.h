#pragma once
// A sink that keeps every byte played, for tests; it plays as fast as it is fed.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio_sink.h"

namespace platform {

// What the sinks of one factory have played, shared between the test and the playback thread.
class Recording {
  public:
    std::vector<uint8_t> Bytes() const;
    PcmFormat Format() const;
    int OpenCount() const;
    // Waits until a playback has drained to its end or been aborted (or cut short in its
    // drain); false on timeout.
    bool WaitForEnd(std::chrono::milliseconds timeout) const;
    bool Aborted() const;
    void Clear();

    // Set before sinks are made: Open fails, as with no sound device.
    void SetNoDevice(bool noDevice);

  private:
    friend class RecordingSink;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<uint8_t> bytes_;
    PcmFormat format_;
    int openCount_ = 0;
    bool ended_ = false;
    bool aborted_ = false;
    bool noDevice_ = false;
};

class RecordingSink : public AudioSink {
  public:
    explicit RecordingSink(std::shared_ptr<Recording> recording);
    bool Open(const PcmFormat& format) override;
    bool Write(const uint8_t* bytes, size_t count) override;
    // Ends the playback, as aborted when stop is raised.
    void Drain(const StopSignal& stop) override;
    void Abort() override;

    static AudioSinkFactory Factory(std::shared_ptr<Recording> recording);

  private:
    std::shared_ptr<Recording> recording_;
};

}  // namespace platform
