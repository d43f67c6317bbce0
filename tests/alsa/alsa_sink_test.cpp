// The ALSA sink against a configuration whose default PCM is the file plugin over the null
// plugin: what the sink played is captured in a file, in a file name that tells its format.

#include "platform/alsa/alsa_sink.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "alsa/alsa_config.h"
#include "support/temp_folder.h"
#include "support/whole_file.h"

namespace {

using platform::AlsaSink;
using platform::PcmFormat;

// Derives the dependent fields as a WAVE header has them: 44100 Hz, 2 channels and 16 bits give 4
// bytes a frame and 176400 bytes a second. Tag 1 is integer PCM.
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
    // A linear congruential generator, wrapping at 32 bits, so the same seed gives the same bytes.
    // The top byte is taken because the low bits of such a generator repeat after short periods.
    Bytes bytes(count);
    for (uint8_t& byte : bytes) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(seed >> 24);
    }
    return bytes;
}

// Each test gets its own folder and ALSA configuration. folder_ must be declared before config_,
// which builds its paths from it; in the reverse order of destruction ALSA lets go of the
// configuration first.
class AlsaSinkTest : public ::testing::Test {
  protected:
    // What the file plugin wrote for a stream in sampleFormat, rate and channels.
    Bytes Captured(const std::string& sampleFormat, uint32_t rate, uint16_t channels) const {
        // Must match the name pattern given to config_, as in captured-S16_LE-44100-2.raw. A
        // stream opened in another format lands under another name, so the check for the file
        // fails.
        const std::string path =
            folder_.File("captured-" + sampleFormat + "-" + std::to_string(rate) + "-" +
                         std::to_string(channels) + ".raw");
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
        return ReadFileBytes(path);
    }

    bool NothingCaptured() const {
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
            // rfind from position 0 tests only for the prefix. The folder also holds asound.conf,
            // which must not count as a capture.
            if (entry.path().filename().string().rfind("captured-", 0) == 0) {
                return false;
            }
        }
        return true;
    }

    TempFolder folder_;
    const AlsaConfig config_{folder_.File("asound.conf"),
                             FilePluginConfig(folder_.File("captured-%f-%r-%c.raw"))};
};

// alsaFormat is ALSA's own name for the sample layout expected from bits. S24_3LE means 24 bits
// packed into 3 bytes.
struct PlayCase {
    uint32_t rate;
    uint16_t channels;
    uint16_t bits;
    const char* alsaFormat;
};

// googletest finds this by argument lookup, so it must stay in the namespace of PlayCase.
void PrintTo(const PlayCase& c, std::ostream* out) {
    *out << c.alsaFormat << " " << c.rate << " Hz " << c.channels << " ch";
}

class AlsaSinkPlayTest : public AlsaSinkTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(AlsaSinkPlayTest, PlaysEveryByteInTheFilesOwnFormat) {
    const PlayCase& c = GetParam();
    // Bytes in one frame: 2 channels of 24 bits give 6, so that case plays 3001 * 6 = 18006 bytes.
    const size_t frame = static_cast<size_t>(c.channels) * c.bits / 8;
    const Bytes played = Pattern(3001 * frame, c.rate + c.bits);
    {
        // The inner scope destroys the sink before the capture is read, so that nothing it still
        // holds is missing from the file.
        AlsaSink sink;
        ASSERT_TRUE(sink.Open(Format(c.rate, c.channels, c.bits)));
        // Uneven runs of whole frames, as the media device hands them over.
        const size_t pieces[] = {1, 999, 2001};
        size_t at = 0;
        for (size_t frames : pieces) {
            ASSERT_TRUE(sink.Write(played.data() + at, frames * frame));
            at += frames * frame;
        }
        // Guards the table of pieces: 1 + 999 + 2001 must make up the 3001 frames of the pattern.
        ASSERT_EQ(at, played.size());
        // A signal that is never raised asks the sink to play out everything queued.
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
                             // Test names must be unique within the suite. S16_LE occurs twice, so
                             // rate and channels are added, as in S16_LE_44100_2.
                             return std::string(info.param.alsaFormat) + "_" +
                                    std::to_string(info.param.rate) + "_" +
                                    std::to_string(info.param.channels);
                         });

// One format has tag 3, floating point, at a width that is accepted for integers; the other is
// integer PCM of 12 bits. After the refusal a write must fail too, and no capture file may appear.
TEST_F(AlsaSinkTest, RefusesWhatIsNotIntegerPcmOfAKnownWidth) {
    for (const PcmFormat& format : {Format(44100, 2, 32, 3), Format(44100, 2, 12)}) {
        AlsaSink sink;
        EXPECT_FALSE(sink.Open(format)) << format.formatTag << " " << format.bitsPerSample;
        EXPECT_FALSE(sink.Write(Pattern(64, 1).data(), 64));
    }
    EXPECT_TRUE(NothingCaptured());
}

// The test's configuration is the whole of ALSA's, so this name is defined nowhere. ALSA's library
// reports errors on stderr by default, and the sink must keep that quiet.
TEST_F(AlsaSinkTest, MissingDeviceFailsQuietly) {
    AlsaSink sink("tavrin_missing_pcm");
    ::testing::internal::CaptureStderr();
    // The result is checked only after the capture has ended, because an assertion that returned
    // early would leave stderr captured.
    const bool opened = sink.Open(Format(44100, 2, 16));
    const std::string chatter = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(opened);
    EXPECT_EQ(chatter, "");
    EXPECT_FALSE(sink.Write(Pattern(64, 1).data(), 64));
}

// After either kind of stop the same sink must take new data without another Open.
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
             // The signal is raised before the drain begins, so Drain meets a stop that is already
             // there.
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
        // Keeps the subtraction from end() below within the buffer.
        ASSERT_GE(captured.size(), second.size());
        // Only the tail is compared, because how much of the first sound was played before the
        // stop is left open.
        EXPECT_EQ(Bytes(captured.end() - second.size(), captured.end()), second);
    }
}

// The default PCM as the tests' own fake device (fake_pcm.cpp), with fields of its definition
// that tell it how to fail; what it played goes into played.raw, its starts into starts.txt.
class FakeDeviceTest : public ::testing::Test {
  protected:
    // In fields, "@/" stands for the test's folder.
    explicit FakeDeviceTest(const std::string& fields = "")
        : config_(folder_.File("asound.conf"), Definition(fields)) {}

    Bytes Played() const { return ReadFileBytes(folder_.File("played.raw")); }
    // The frames that were queued at each start of the device.
    std::vector<long> Starts() const {
        // Each entry is a word and a number, and only the number is kept. A missing file gives an
        // empty list.
        std::vector<long> starts;
        std::ifstream in(folder_.File("starts.txt"));
        std::string word;
        long queued = 0;
        while (in >> word >> queued) {
            starts.push_back(queued);
        }
        return starts;
    }

    // Writes bytes in pieces of 20 ms, as the media device does; false when a write fails.
    static bool WriteInPieces(AlsaSink& sink, const Bytes& bytes) {
        // 20 ms at 44100 Hz is 882 frames, and a 16-bit stereo frame has 4 bytes, so a piece is
        // 3528 bytes. Only streams of that format fit this helper.
        const size_t piece = 882 * 4;
        for (size_t at = 0; at < bytes.size(); at += piece) {
            if (!sink.Write(bytes.data() + at, std::min(piece, bytes.size() - at))) {
                return false;
            }
        }
        return true;
    }

    // Must stay ahead of config_, since Definition reads the folder's path while config_ is being
    // built.
    TempFolder folder_;
    const AlsaConfig config_;

  private:
    std::string Definition(std::string fields) const {
        // Both characters are replaced, so the folder's path has to bring its own closing slash:
        // "@/release" becomes that path followed by "release".
        for (size_t at = fields.find("@/"); at != std::string::npos; at = fields.find("@/", at)) {
            fields.replace(at, 2, folder_.Path());
        }
        // The pcm_type block tells ALSA which library to load for the type. The extra fields go
        // inside the default PCM's block, where the plugin gets them with its own.
        return "pcm_type.tavrin_fake {\n"
               "    lib \"" TAVRIN_FAKE_PCM
               "\"\n"
               "}\n"
               "pcm.!default {\n"
               "    type tavrin_fake\n"
               "    played \"" +
               folder_.File("played.raw") + "\"\n    log \"" + folder_.File("starts.txt") +
               "\"\n    " + fields + "\n}\n";
    }
};

// Bytes in one second of 44100 Hz, 16-bit stereo: 44100 * 4.
constexpr size_t kSecondStereo = 176400;

TEST_F(FakeDeviceTest, SoundStartsBeforeATenthOfASecondIsQueued) {
    AlsaSink sink;
    ASSERT_TRUE(sink.Open(Format(44100, 2, 16)));
    // A tenth of a second is 17640 bytes, or 4410 frames in five pieces. No Drain follows, so the
    // start has to come from the writes themselves.
    ASSERT_TRUE(WriteInPieces(sink, Pattern(kSecondStereo / 10, 1)));
    const std::vector<long> starts = Starts();
    ASSERT_EQ(starts.size(), 1u) << "the device waits for more before it plays";
    EXPECT_LT(starts[0], 4410) << "frames queued when the sound started";
}

class UnderrunTest : public FakeDeviceTest {
  protected:
    // The device runs dry once half a second has been played.
    UnderrunTest() : FakeDeviceTest("fault \"underrun\"\n    at 22050") {}
};

TEST_F(UnderrunTest, PlaysOnAfterAnUnderrunWithEveryFrameOnce) {
    // One second is 44100 frames, so the fault at 22050 comes halfway through.
    const Bytes sound = Pattern(kSecondStereo, 2);
    {
        AlsaSink sink;
        ASSERT_TRUE(sink.Open(Format(44100, 2, 16)));
        ASSERT_TRUE(WriteInPieces(sink, sound));
        sink.Drain(platform::StopSignal());
    }
    // One start for the beginning and one after the underrun; more would mean further breaks in
    // the sound.
    EXPECT_EQ(Starts().size(), 2u) << "started again after the underrun";
    EXPECT_EQ(Played(), sound);
}

// error is a negative errno value, as ALSA's functions return it. It reaches the fake device as
// text in its definition.
struct LostCase {
    const char* name;
    int error;
};

class LostDeviceTest : public FakeDeviceTest, public ::testing::WithParamInterface<LostCase> {
  protected:
    // The device is gone once a tenth of a second has been played.
    LostDeviceTest()
        : FakeDeviceTest("fault \"lost\"\n    at 4410\n    error " +
                         std::to_string(GetParam().error)) {}
};

TEST_P(LostDeviceTest, WritesFailAndTheSinkLetsGoAtOnce) {
    const Bytes sound = Pattern(kSecondStereo, 3);
    AlsaSink sink;
    ASSERT_TRUE(sink.Open(Format(44100, 2, 16)));
    // Runs on another thread so that the wait below can report a hang. Drain and Abort are called
    // even after a failed write, because they too must return on a lost device.
    auto ended = std::async(std::launch::async, [&sink, &sound] {
        const bool wrote = WriteInPieces(sink, sound);
        sink.Drain(platform::StopSignal());
        sink.Abort();
        return wrote;
    });
    ASSERT_EQ(std::future_status::ready, ended.wait_for(std::chrono::seconds(10)))
        << "the sink holds on to a lost device";
    EXPECT_FALSE(ended.get());
    const Bytes played = Played();
    // Proves that the device was lost before the end, and keeps the range in the next check inside
    // sound.
    ASSERT_LT(played.size(), sound.size());
    // What did get through must be an unbroken beginning of the sound, with nothing skipped or
    // repeated.
    EXPECT_EQ(Bytes(sound.begin(), sound.begin() + played.size()), played);
}

INSTANTIATE_TEST_SUITE_P(Errors, LostDeviceTest,
                         ::testing::Values(LostCase{"ENODEV", -ENODEV}, LostCase{"EBADFD", -EBADFD},
                                           LostCase{"EIO", -EIO}),
                         [](const ::testing::TestParamInfo<LostCase>& info) {
                             return std::string(info.param.name);
                         });

class BusyDeviceTest : public FakeDeviceTest {
  protected:
    // The device is held by another program until the release file exists.
    BusyDeviceTest() : FakeDeviceTest("fault \"busy\"\n    release \"@/release\"") {}
};

TEST_F(BusyDeviceTest, ADeviceInUseFailsToOpenWithoutWaitingForIt) {
    AlsaSink sink;
    // Opened on another thread, so that a sink waiting for the device shows as a timeout.
    auto opened =
        std::async(std::launch::async, [&sink] { return sink.Open(Format(44100, 2, 16)); });
    // EXPECT lets the test go on to write the release file. Returning here would leave the
    // future's destructor waiting for an open that cannot end.
    EXPECT_EQ(std::future_status::ready, opened.wait_for(std::chrono::seconds(10)))
        << "the open waits for the other program";
    std::ofstream(folder_.File("release"));  // lets a waiting open end, so that the test ends
    // Also catches a sink that waited and then opened the device once it was released.
    EXPECT_FALSE(opened.get());
}

}  // namespace
