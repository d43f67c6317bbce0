#pragma once
// A sink that accepts any format and drops the sound at once.

#include "platform/audio_sink.h"

namespace platform {

class NullSink : public AudioSink {
  public:
    bool Open(const PcmFormat&) override { return true; }
    bool Write(const uint8_t*, size_t) override { return true; }
    void Drain(const StopSignal&) override {}
    void Abort() override {}

    static AudioSinkFactory Factory();
};

}  // namespace platform
