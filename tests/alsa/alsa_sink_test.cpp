// The ALSA sink against a configuration whose default PCM is the file plugin over the null
// plugin: what the sink played is captured in a file, in a file name that tells its format.

#include "platform/alsa/alsa_sink.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

using platform::AlsaSink;
using platform::PcmFormat;
using Bytes = std::vector<uint8_t>;

PcmFormat Format(uint32_t rate, uint16_t channels, uint16_t bits, uint16_t tag = 1) {
    PcmFormat format;
    format.formatTag = tag;
    format.channels = channels;
    format.samplesPerSec = rate;
    format.blockAlign = static_cast<uint16_t>(channels * bits / 8);
    format.avgBytesPerSec = rate * format.blockAlign;
    format.bitsPerSample = bits;
    return format;
}

// Bytes with no repeating structure, so that a lost, doubled or shifted frame shows.
Bytes Pattern(size_t count, uint32_t seed) {
    Bytes bytes(count);
    for (uint8_t& byte : bytes) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(seed >> 24);
    }
    return bytes;
}

class AlsaSinkTest : public ::testing::Test {
  protected:
    AlsaSinkTest() {
        const std::string config = folder_.File("asound.conf");
        std::ofstream(config) << "pcm.sink {\n"
                                 "    type null\n"
                                 "}\n"
                                 "pcm.!default {\n"
                                 "    type file\n"
                                 "    slave.pcm \"sink\"\n"
                                 "    file \""
                              << folder_.File("captured-%f-%r-%c.raw")
                              << "\"\n"
                                 "    format \"raw\"\n"
                                 "}\n";
        // ALSA keeps its configuration once read; it must read ours afresh.
        setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
        snd_config_update_free_global();
    }
    ~AlsaSinkTest() override {
        snd_config_update_free_global();
        unsetenv("ALSA_CONFIG_PATH");
    }

    // What the file plugin wrote for a stream in sampleFormat, rate and channels.
    Bytes Captured(const std::string& sampleFormat, uint32_t rate, uint16_t channels) const {
        const std::string path =
            folder_.File("captured-" + sampleFormat + "-" + std::to_string(rate) + "-" +
                         std::to_string(channels) + ".raw");
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    bool NothingCaptured() const {
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
            if (entry.path().filename().string().rfind("captured-", 0) == 0) {
                return false;
            }
        }
        return true;
    }

    TempFolder folder_;
};

struct PlayCase {
    uint32_t rate;
    uint16_t channels;
    uint16_t bits;
    const char* alsaFormat;
};

void PrintTo(const PlayCase& c, std::ostream* out) {
    *out << c.alsaFormat << " " << c.rate << " Hz " << c.channels << " ch";
}

class AlsaSinkPlayTest : public AlsaSinkTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(AlsaSinkPlayTest, PlaysEveryByteInTheFilesOwnFormat) {
    const PlayCase& c = GetParam();
    const size_t frame = static_cast<size_t>(c.channels) * c.bits / 8;
    const Bytes played = Pattern(3001 * frame, c.rate + c.bits);
    {
        AlsaSink sink;
        ASSERT_TRUE(sink.Open(Format(c.rate, c.channels, c.bits)));
        // Uneven runs of whole frames, as the media device hands them over.
        const size_t pieces[] = {1, 999, 2001};
        size_t at = 0;
        for (size_t frames : pieces) {
            ASSERT_TRUE(sink.Write(played.data() + at, frames * frame));
            at += frames * frame;
        }
        ASSERT_EQ(at, played.size());
        sink.Drain(platform::StopSignal());
    }
    EXPECT_EQ(Captured(c.alsaFormat, c.rate, c.channels), played);
}

INSTANTIATE_TEST_SUITE_P(Formats, AlsaSinkPlayTest,
                         ::testing::Values(PlayCase{44100, 2, 16, "S16_LE"},
                                           PlayCase{48000, 1, 16, "S16_LE"},
                                           PlayCase{22050, 1, 8, "U8"},
                                           PlayCase{44100, 2, 24, "S24_3LE"},
                                           PlayCase{96000, 2, 32, "S32_LE"}),
                         [](const ::testing::TestParamInfo<PlayCase>& info) {
                             return std::string(info.param.alsaFormat) + "_" +
                                    std::to_string(info.param.rate) + "_" +
                                    std::to_string(info.param.channels);
                         });

TEST_F(AlsaSinkTest, RefusesWhatIsNotIntegerPcmOfAKnownWidth) {
    for (const PcmFormat& format : {Format(44100, 2, 32, 3), Format(44100, 2, 12)}) {
        AlsaSink sink;
        EXPECT_FALSE(sink.Open(format)) << format.formatTag << " " << format.bitsPerSample;
        EXPECT_FALSE(sink.Write(Pattern(64, 1).data(), 64));
    }
    EXPECT_TRUE(NothingCaptured());
}

TEST_F(AlsaSinkTest, MissingDeviceFailsQuietly) {
    AlsaSink sink("tavrin_missing_pcm");
    ::testing::internal::CaptureStderr();
    const bool opened = sink.Open(Format(44100, 2, 16));
    const std::string chatter = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(opened);
    EXPECT_EQ(chatter, "");
    EXPECT_FALSE(sink.Write(Pattern(64, 1).data(), 64));
}

TEST_F(AlsaSinkTest, AfterAStopTheNextPlayStillArrives) {
    const Bytes first = Pattern(8000, 1);
    const Bytes second = Pattern(8000, 2);
    struct Case {
        const char* name;
        void (*stop)(AlsaSink&);
    };
    const Case cases[] = {
        {"abort", [](AlsaSink& sink) { sink.Abort(); }},
        {"drain with a stop raised",
         [](AlsaSink& sink) {
             platform::StopSignal stop;
             stop.Raise();
             sink.Drain(stop);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            AlsaSink sink;
            ASSERT_TRUE(sink.Open(Format(44100, 2, 16)));
            ASSERT_TRUE(sink.Write(first.data(), first.size()));
            c.stop(sink);
            ASSERT_TRUE(sink.Write(second.data(), second.size()));
            sink.Drain(platform::StopSignal());
        }
        const Bytes captured = Captured("S16_LE", 44100, 2);
        ASSERT_GE(captured.size(), second.size());
        EXPECT_EQ(Bytes(captured.end() - second.size(), captured.end()), second);
    }
}

}  // namespace
