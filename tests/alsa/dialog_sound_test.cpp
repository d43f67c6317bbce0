// The main dialog playing through the ALSA sink, whose default PCM is the file plugin over the
// null plugin writing into a named pipe: the test hears each opening of the device as one
// stream, which ends when the device is closed.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "alsa/alsa_config.h"
#include "platform/alsa/alsa_sink.h"
#include "res/resource_ids.h"
#include "rig/main_dialog_rig.h"
#include "support/temp_folder.h"
#include "support/wave_file.h"

namespace {

constexpr std::chrono::seconds kTimeout(10);
// The bytes per second of the test's files, 44.1 kHz stereo 16-bit, from their fmt chunk.
constexpr int64_t kBytesPerSecond = 176400;

// Reads what the file plugin writes into a named pipe, as fast as it comes or at the pace of a
// device playing bytesPerSecond; each run from a writer's open to the last writer's close is one
// stream.
class PipeListener {
  public:
    PipeListener(std::string path, int64_t bytesPerSecond)
        : path_(std::move(path)), bytesPerSecond_(bytesPerSecond) {
        if (::mkfifo(path_.c_str(), 0600) != 0) {
            throw std::system_error(errno, std::generic_category(), path_);
        }
        thread_ = std::thread([this] { Listen(); });
    }
    // Every writer must have closed the pipe.
    ~PipeListener() {
        quit_ = true;
        // Wakes a listener that waits in its open for a writer.
        while (!finished_) {
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        thread_.join();
    }
    PipeListener(const PipeListener&) = delete;
    PipeListener& operator=(const PipeListener&) = delete;

    // Waits until the latest stream holds at least count bytes; false on timeout.
    bool WaitUntilHeard(size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kTimeout, [&] {
            return !streams_.empty() && streams_.back().bytes.size() >= count;
        });
    }
    // Waits until the latest stream has ended; false on timeout.
    bool WaitUntilEnded() {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kTimeout,
                                 [&] { return !streams_.empty() && streams_.back().ended; });
    }
    Bytes Latest() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return streams_.empty() ? Bytes() : streams_.back().bytes;
    }

  private:
    struct Stream {
        Bytes bytes;
        bool ended = false;
    };

    void Listen() {
        while (true) {
            const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);  // waits for a writer
            if (fd < 0 && errno == EINTR) {
                continue;
            }
            if (fd < 0 || quit_) {
                if (fd >= 0) {
                    ::close(fd);
                }
                break;
            }
            Hear(fd);
            ::close(fd);
        }
        finished_ = true;
    }

    void Hear(int fd) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            streams_.emplace_back();
        }
        const auto start = std::chrono::steady_clock::now();
        int64_t total = 0;
        uint8_t buffer[4096];
        while (true) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                streams_.back().bytes.insert(streams_.back().bytes.end(), buffer, buffer + got);
            }
            changed_.notify_all();
            total += got;
            if (bytesPerSecond_ > 0) {
                std::this_thread::sleep_until(
                    start + std::chrono::microseconds(total * 1000000 / bytesPerSecond_));
            }
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            streams_.back().ended = true;
        }
        changed_.notify_all();
    }

    const std::string path_;
    const int64_t bytesPerSecond_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Stream> streams_;
    std::atomic<bool> quit_{false};
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

// Whether heard is the first length bytes of expected; else where they part.
::testing::AssertionResult FirstBytesOf(const Bytes& expected, const Bytes& heard, size_t length) {
    if (heard.size() != length) {
        return ::testing::AssertionFailure()
               << "heard " << heard.size() << " bytes, not " << length;
    }
    if (length > expected.size()) {
        return ::testing::AssertionFailure() << "heard more than the " << expected.size();
    }
    const auto parted = std::mismatch(heard.begin(), heard.end(), expected.begin());
    if (parted.first != heard.end()) {
        return ::testing::AssertionFailure()
               << "heard other bytes from byte " << (parted.first - heard.begin());
    }
    return ::testing::AssertionSuccess();
}

RigOptions ThroughAlsa() {
    RigOptions options;
    options.sinks = platform::AlsaSink::Factory();
    return options;
}

// The dialog with sound through ALSA into a pipe that a listener reads at bytesPerSecond (0: as
// fast as it comes), and a WAV file of the given length of pattern bytes.
class DialogSoundTest : public ::testing::Test {
  protected:
    DialogSoundTest(int64_t bytesPerSecond, size_t dataBytes)
        : listener_(folder_.File("played.raw"), bytesPerSecond), data_(PatternBytes(dataBytes, 7)) {
        rig_.Start();
    }

    // Opens the file through the Open command, as a user choosing it would.
    void OpenTake() {
        const std::string path = rig_.folder.File("take.wav");
        WriteFileBytes(path, WaveBytes(data_));
        rig_.windows.QueueFileDialogAnswer(path);
        rig_.Window().Command(ID_FILE_OPEN);
        ASSERT_EQ(rig_.Window().ControlText(IDC_PLAY), "再生");
    }

    // Presses Play and returns the data the device should play: from the byte of the
    // milliseconds it was told to seek to, down to a whole frame, as the device counts.
    Bytes Play() {
        rig_.media.Take();
        rig_.Window().Command(IDC_PLAY);
        const std::string seek = "seek mcitest to ";
        for (const platform::SentCommand& sent : rig_.media.Take()) {
            if (sent.command.compare(0, seek.size(), seek) == 0) {
                int64_t offset =
                    std::stoll(sent.command.substr(seek.size())) * kBytesPerSecond / 1000;
                offset -= offset % 4;
                return Bytes(data_.begin() + offset, data_.end());
            }
        }
        ADD_FAILURE() << "Play sent no seek";
        return data_;
    }

    TempFolder folder_;
    const AlsaConfig config_{folder_.File("asound.conf"),
                             FilePluginConfig(folder_.File("played.raw"))};
    PipeListener listener_;
    const Bytes data_;
    MainDialogRig rig_{ThroughAlsa()};
};

// Waits until the device has played to its end; false on timeout.
bool PlayedOut(const platform::MciDevice& device) {
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    while (device.IsPlaying("mcitest")) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct StartCase {
    const char* name;
    void (*place)(MainDialogRig& rig);
};

void PrintTo(const StartCase& c, std::ostream* out) {
    *out << c.name;
}

class PlayToTheEndTest : public DialogSoundTest, public ::testing::WithParamInterface<StartCase> {
  protected:
    PlayToTheEndTest() : DialogSoundTest(0, 2 * kBytesPerSecond) {}
};

TEST_P(PlayToTheEndTest, DeliversExactlyTheFramesFromTheSeekPositionOn) {
    OpenTake();
    GetParam().place(rig_);
    const Bytes expected = Play();
    ASSERT_TRUE(listener_.WaitUntilHeard(1)) << "no sound";
    ASSERT_TRUE(PlayedOut(rig_.device));
    rig_.Window().Command(IDC_PLAY);
    ASSERT_TRUE(listener_.WaitUntilEnded());
    EXPECT_TRUE(FirstBytesOf(expected, listener_.Latest(), expected.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Starts, PlayToTheEndTest,
    ::testing::Values(StartCase{"NoCursor", [](MainDialogRig&) {}},
                      StartCase{"CursorColumn417",
                                [](MainDialogRig& rig) { rig.dlg.m_nCursorCol = 417; }},
                      StartCase{"ClickAt373",
                                [](MainDialogRig& rig) {
                                    rig.Window().MovePointer({373, 80});
                                    rig.Window().LeftButtonDown();
                                    rig.Window().LeftButtonUp();
                                }}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// Ten seconds of sound heard at the pace of a real device, so that a stop comes mid-stream.
class StopTest : public DialogSoundTest {
  protected:
    StopTest() : DialogSoundTest(kBytesPerSecond, 10 * kBytesPerSecond) {}
};

TEST_F(StopTest, AStopEndsTheStreamPartWay) {
    OpenTake();
    rig_.Window().MovePointer({223, 80});
    rig_.Window().LeftButtonDown();
    rig_.Window().LeftButtonUp();
    const Bytes expected = Play();
    ASSERT_TRUE(listener_.WaitUntilHeard(65536));
    rig_.Window().Command(IDC_PLAY);
    ASSERT_TRUE(listener_.WaitUntilEnded()) << "the sound goes on after the stop";
    const Bytes heard = listener_.Latest();
    EXPECT_LT(heard.size(), expected.size());
    EXPECT_TRUE(FirstBytesOf(expected, heard, heard.size()));
    EXPECT_FALSE(rig_.device.IsPlaying("mcitest"));
}

}  // namespace
