#pragma once
// ALSA pointed at a configuration of the test's own for as long as the object lives.

#include <alsa/asoundlib.h>

#include <cstdlib>
#include <fstream>
#include <string>

class AlsaConfig {
  public:
    // Writes text into the file path and makes it the whole of ALSA's configuration.
    AlsaConfig(const std::string& path, const std::string& text) {
        std::ofstream(path) << text;
        setenv("ALSA_CONFIG_PATH", path.c_str(), 1);
        // ALSA keeps its configuration once read; it must read ours afresh.
        snd_config_update_free_global();
    }
    ~AlsaConfig() {
        snd_config_update_free_global();
        unsetenv("ALSA_CONFIG_PATH");
    }
    AlsaConfig(const AlsaConfig&) = delete;
    AlsaConfig& operator=(const AlsaConfig&) = delete;
};

// The default PCM as the file plugin over the null plugin: what is played goes into file, whose
// name may hold %f, %r and %c for the stream's sample format, rate and channels.
inline std::string FilePluginConfig(const std::string& file) {
    return "pcm.sink {\n"
           "    type null\n"
           "}\n"
           "pcm.!default {\n"
           "    type file\n"
           "    slave.pcm \"sink\"\n"
           "    file \"" +
           file +
           "\"\n"
           "    format \"raw\"\n"
           "}\n";
}
