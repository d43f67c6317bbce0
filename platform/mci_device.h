#pragma once
// The waveform audio device behind the media control commands: open, seek, play, stop, close.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/audio_sink.h"
#include "platform/media_control.h"

namespace platform {

// Understands exactly:
//   open PATH alias NAME   PATH is everything between "open " and the last " alias "
//   seek NAME to MS        position by the file's own bytes per second
//   play NAME              from the position to the end, returning at once
//   stop NAME              halts the sound, dropping what the sink still holds; the position stays
//   close NAME             stops and frees the alias
// An unknown alias, a second open of an alias, a missing file, a file that is not a WAV file
// or no sound device gives a non-zero result. Opened files are read without a lock.
class MciDevice : public MediaControl {
  public:
    explicit MciDevice(AudioSinkFactory sinks);
    ~MciDevice() override;
    MciDevice(const MciDevice&) = delete;
    MciDevice& operator=(const MciDevice&) = delete;

    int SendString(const std::string& command) override;

    // True while the alias's playback thread is still sending sound.
    bool IsPlaying(const std::string& alias) const;

  private:
    struct OpenDevice;

    int Open(const std::string& path, const std::string& alias);
    int Seek(OpenDevice& device, const std::string& position);
    int Play(OpenDevice& device);
    static void Stop(OpenDevice& device);

    AudioSinkFactory sinks_;
    std::map<std::string, std::unique_ptr<OpenDevice>> devices_;
};

}  // namespace platform
