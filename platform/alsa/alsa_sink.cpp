#include "platform/alsa/alsa_sink.h"

#include <alsa/asoundlib.h>

#include <chrono>
#include <utility>

namespace platform {
namespace {

void SilentAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints every error to stderr by default; on a machine without sound hardware that is a
// line for each failed open. Failures reach us as return codes, which is all we need.
void SilenceAlsaOnce() {
    static const bool silenced = (snd_lib_error_set_handler(SilentAlsaErrors), true);
    (void)silenced;
}

bool SampleFormat(uint16_t bitsPerSample, snd_pcm_format_t& format) {
    switch (bitsPerSample) {
        case 8:
            format = SND_PCM_FORMAT_U8;
            return true;
        case 16:
            format = SND_PCM_FORMAT_S16_LE;
            return true;
        case 24:
            format = SND_PCM_FORMAT_S24_3LE;
            return true;
        case 32:
            format = SND_PCM_FORMAT_S32_LE;
            return true;
        default:
            return false;
    }
}

struct HwParamsFree {
    void operator()(snd_pcm_hw_params_t* params) const { snd_pcm_hw_params_free(params); }
};
struct SwParamsFree {
    void operator()(snd_pcm_sw_params_t* params) const { snd_pcm_sw_params_free(params); }
};

// A stop waits for at most a period, and a quarter second of queued sound rides out a busy
// desktop's scheduling stalls without an underrun.
constexpr unsigned kBufferMicroseconds = 250000;
constexpr unsigned kPeriodMicroseconds = 50000;

// The rate and period size that the device settled on.
struct Timing {
    unsigned rate = 0;
    snd_pcm_uframes_t periodFrames = 0;
};

bool Configure(snd_pcm_t* pcm, const PcmFormat& format, snd_pcm_format_t sampleFormat,
               Timing& timing) {
    snd_pcm_hw_params_t* rawHw = nullptr;
    if (snd_pcm_hw_params_malloc(&rawHw) < 0) {
        return false;
    }
    const std::unique_ptr<snd_pcm_hw_params_t, HwParamsFree> hw(rawHw);
    if (snd_pcm_hw_params_any(pcm, hw.get()) < 0 ||
        snd_pcm_hw_params_set_access(pcm, hw.get(), SND_PCM_ACCESS_RW_INTERLEAVED) < 0 ||
        snd_pcm_hw_params_set_format(pcm, hw.get(), sampleFormat) < 0 ||
        snd_pcm_hw_params_set_channels(pcm, hw.get(), format.channels) < 0) {
        return false;
    }
    // A device that cannot take the file's rate gets the nearest one it can.
    if (snd_pcm_hw_params_set_rate(pcm, hw.get(), format.samplesPerSec, 0) < 0) {
        unsigned rate = format.samplesPerSec;
        if (snd_pcm_hw_params_set_rate_near(pcm, hw.get(), &rate, nullptr) < 0) {
            return false;
        }
    }
    unsigned bufferTime = kBufferMicroseconds;
    unsigned periodTime = kPeriodMicroseconds;
    if (snd_pcm_hw_params_set_buffer_time_near(pcm, hw.get(), &bufferTime, nullptr) < 0 ||
        snd_pcm_hw_params_set_period_time_near(pcm, hw.get(), &periodTime, nullptr) < 0 ||
        snd_pcm_hw_params(pcm, hw.get()) < 0) {
        return false;
    }

    if (snd_pcm_hw_params_get_rate(hw.get(), &timing.rate, nullptr) < 0 ||
        snd_pcm_hw_params_get_period_size(hw.get(), &timing.periodFrames, nullptr) < 0 ||
        timing.rate == 0) {
        return false;
    }
    snd_pcm_sw_params_t* rawSw = nullptr;
    if (snd_pcm_sw_params_malloc(&rawSw) < 0) {
        return false;
    }
    const std::unique_ptr<snd_pcm_sw_params_t, SwParamsFree> sw(rawSw);
    // Sound starts once a period is queued, not a whole buffer: no audible wait after "play".
    return snd_pcm_sw_params_current(pcm, sw.get()) >= 0 &&
           snd_pcm_sw_params_set_start_threshold(pcm, sw.get(), timing.periodFrames) >= 0 &&
           snd_pcm_sw_params(pcm, sw.get()) >= 0;
}

}  // namespace

void AlsaSink::PcmCloser::operator()(snd_pcm_t* pcm) const {
    snd_pcm_close(pcm);
}

AlsaSink::AlsaSink(std::string device) : device_(std::move(device)) {}

bool AlsaSink::Open(const PcmFormat& format) {
    SilenceAlsaOnce();
    pcm_.reset();
    snd_pcm_format_t sampleFormat{};
    if (format.formatTag != 1 || format.channels == 0 || format.samplesPerSec == 0 ||
        !SampleFormat(format.bitsPerSample, sampleFormat)) {
        return false;
    }
    // A device that another program holds fails at once instead of blocking the open until it
    // is free; the writes then block as usual.
    snd_pcm_t* raw = nullptr;
    if (snd_pcm_open(&raw, device_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
        return false;
    }
    PcmHandle pcm(raw);
    if (snd_pcm_nonblock(pcm.get(), 0) < 0) {
        return false;
    }
    Timing timing;
    if (!Configure(pcm.get(), format, sampleFormat, timing)) {
        return false;
    }
    frameBytes_ = static_cast<size_t>(format.channels) * (format.bitsPerSample / 8);
    rate_ = timing.rate;
    periodFrames_ = timing.periodFrames;
    pcm_ = std::move(pcm);
    return true;
}

bool AlsaSink::Write(const uint8_t* bytes, size_t count) {
    if (!pcm_) {
        return false;
    }
    snd_pcm_uframes_t frames = count / frameBytes_;
    while (frames > 0) {
        snd_pcm_sframes_t written = snd_pcm_writei(pcm_.get(), bytes, frames);
        if (written < 0) {
            // Underrun, suspend or signal: prepare again and go on; anything else is fatal.
            if (snd_pcm_recover(pcm_.get(), static_cast<int>(written), 1) < 0) {
                return false;
            }
            continue;
        }
        bytes += static_cast<size_t>(written) * frameBytes_;
        frames -= static_cast<snd_pcm_uframes_t>(written);
    }
    return true;
}

// Drain and drop leave the PCM stopped; preparing it again lets the next play write at once.
void AlsaSink::Drain(const StopSignal& stop) {
    if (!pcm_) {
        return;
    }
    snd_pcm_t* pcm = pcm_.get();
    snd_pcm_sframes_t queued = 0;
    if (snd_pcm_delay(pcm, &queued) < 0) {
        queued = 0;
    }
    // A sound shorter than a period has not reached the start threshold.
    if (queued > 0 && snd_pcm_state(pcm) == SND_PCM_STATE_PREPARED) {
        snd_pcm_start(pcm);
    }
    // All but the last period plays out here, where a stop cuts the wait short; ALSA's own
    // drain then ends the sound at its last frame.
    const snd_pcm_sframes_t ahead = queued - static_cast<snd_pcm_sframes_t>(periodFrames_);
    if (ahead > 0) {
        stop.WaitFor(std::chrono::microseconds(ahead * 1000000 / rate_));
    }
    if (stop.Raised()) {
        snd_pcm_drop(pcm);
    } else {
        snd_pcm_drain(pcm);
    }
    snd_pcm_prepare(pcm);
}

void AlsaSink::Abort() {
    if (pcm_) {
        snd_pcm_drop(pcm_.get());
        snd_pcm_prepare(pcm_.get());
    }
}

AudioSinkFactory AlsaSink::Factory(const std::string& device) {
    return [device]() -> std::unique_ptr<AudioSink> { return std::make_unique<AlsaSink>(device); };
}

}  // namespace platform
