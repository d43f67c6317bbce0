#pragma once
// A sink that plays through an ALSA PCM, by default the desktop's "default" device.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio_sink.h"

// ALSA's own handle type, declared as alsa/pcm.h does, so that users need no ALSA headers.
typedef struct _snd_pcm snd_pcm_t;

namespace platform {

class AlsaSink : public AudioSink {
  public:
    explicit AlsaSink(std::string device = "default");

    bool Open(const PcmFormat& format) override;
    bool Write(const uint8_t* bytes, size_t count) override;
    void Drain(const StopSignal& stop) override;
    void Abort() override;

    static AudioSinkFactory Factory(const std::string& device = "default");

  private:
    struct PcmCloser {
        void operator()(snd_pcm_t* pcm) const;
    };
    using PcmHandle = std::unique_ptr<snd_pcm_t, PcmCloser>;

    std::string device_;
    PcmHandle pcm_;
    size_t frameBytes_ = 0;
    unsigned rate_ = 0;
    unsigned long periodFrames_ = 0;  // frames in a period, as snd_pcm_uframes_t
};

}  // namespace platform
