// The media device: open, seek, play, stop and close on real WAV files into a recording sink.

#include "platform/mci_device.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "platform/recording_sink.h"
#include "platform/wav_chunks.h"
#include "support/temp_folder.h"
#include "support/wave_file.h"
#include "support/writer_layouts.h"

namespace {

using platform::MciDevice;
using platform::Recording;
using platform::RecordingSink;

// An upper bound for the waits, not a delay: they end as soon as their condition holds, so only a
// failing run spends the whole time.
constexpr std::chrono::seconds kTimeout(10);
// 44100 frames of 4 bytes (two channels of 16 bits) make 176400 bytes a second, so this is 352800
// bytes.
constexpr size_t kTwoSecondsStereo = 2 * 176400;
constexpr size_t kLossAfter = 17640;  // a tenth of a second

// from must not exceed the size of bytes; equal to it, the result is empty, which is what a seek
// to the very end expects.
Bytes Tail(const Bytes& bytes, size_t from) {
    return Bytes(bytes.begin() + from, bytes.end());
}

// Plays slowly, 15 ms for each 16 KiB whatever the size of the writes, so that a stop comes
// while the sound is still going.
class SlowSink : public RecordingSink {
  public:
    using RecordingSink::RecordingSink;
    // Sleeping in proportion to count keeps the pace the same however the device splits its
    // writes. The 352800 bytes of the two-second file take about 0.32 s in all, long enough for a
    // command to arrive in between.
    bool Write(const uint8_t* bytes, size_t count) override {
        std::this_thread::sleep_for(std::chrono::microseconds(count * 15000 / 16384));
        return RecordingSink::Write(bytes, count);
    }
};

// The test's hold on a drain: the sink reports that it has entered its drain, and the drain
// lasts until the test lets go, as a device playing out a long buffer does, or until a stop.
class DrainHold {
  public:
    // The flag is set under the mutex, so a waiter cannot miss the change between testing it and
    // going to sleep. It is never reset: one hold serves one drain.
    void Enter() {
        const std::lock_guard<std::mutex> lock(mutex_);
        entered_ = true;
        changed_.notify_all();
    }
    // The predicate makes the order irrelevant: if the drain was entered before this call, it
    // returns true at once. False means the timeout ran out.
    bool WaitUntilEntered() {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kTimeout, [this] { return entered_; });
    }
    // Needs no notification, since the drain polls this atomic flag.
    void Release() { released_ = true; }
    bool Released() const { return released_; }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false;
    std::atomic<bool> released_{false};
};

// A recording sink whose drain a DrainHold keeps.
class HeldDrainSink : public RecordingSink {
  public:
    // Recording and hold are shared because the sink itself is given away to the device as a
    // unique_ptr, while the test goes on using both.
    HeldDrainSink(std::shared_ptr<Recording> recording, std::shared_ptr<DrainHold> hold)
        : RecordingSink(std::move(recording)), hold_(std::move(hold)) {}
    void Drain(const platform::StopSignal& stop) override {
        hold_->Enter();
        // WaitFor both paces the poll at about 1 ms and ends the loop when a stop comes, so the
        // hold delays a normal drain but not a stopped one.
        while (!hold_->Released() && !stop.WaitFor(std::chrono::milliseconds(1))) {
        }
        // Runs after a release and after a stop alike, with the same signal, so the base class
        // still handles the end of the sound.
        RecordingSink::Drain(stop);
    }

  private:
    std::shared_ptr<DrainHold> hold_;
};

// A device that disappears after lossAfter bytes: the write that crosses it and every later one
// fail, as writes to an ALSA device that is gone do (-ENODEV, -EBADFD, -EIO).
class LostDeviceSink : public RecordingSink {
  public:
    LostDeviceSink(std::shared_ptr<Recording> recording, size_t lossAfter)
        : RecordingSink(std::move(recording)), lossAfter_(lossAfter) {}
    bool Write(const uint8_t* bytes, size_t count) override {
        // The write that crosses the limit is refused whole: none of its bytes are counted or
        // recorded.
        if (played_ + count > lossAfter_) {
            // Makes the loss permanent. After 16384 accepted bytes a second write of 16384 fails
            // (32768 > 17640), but a later one of 1000 would fit again (17384) if the limit stayed
            // as it was.
            lossAfter_ = 0;
            return false;
        }
        played_ += count;
        return RecordingSink::Write(bytes, count);
    }

  private:
    size_t lossAfter_;
    size_t played_ = 0;
};

// Waits until alias has no playback thread sending sound; false on timeout.
bool BecomesIdle(const MciDevice& mci, const std::string& alias) {
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    // The state is tested before the clock, so a playback that has already ended counts as idle
    // even if this thread was held up past the deadline.
    while (mci.IsPlaying(alias)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Sends command from another thread, so that a command that hangs fails the test.
int SendPromptly(MciDevice& mci, const std::string& command) {
    // The launch policy matters: a deferred task would not start on its own, and wait_for would
    // return at once with a status other than ready. The command is copied into the task, the
    // device is used by reference.
    auto result =
        std::async(std::launch::async, [&mci, command] { return mci.SendString(command); });
    EXPECT_EQ(std::future_status::ready, result.wait_for(kTimeout)) << command << " hangs";
    return result.get();
}

// The order of the members matters. folder_ is built from temp_, and mci_ takes a sink factory
// made from recording_. As the last member mci_ is destroyed first, while the recording and the
// folder still exist.
class MciDeviceTest : public ::testing::Test {
  protected:
    // Runs after the members are initialised, so folder_ is already set. It ends in a slash, which
    // lets the tests append file names directly.
    MciDeviceTest() { std::filesystem::create_directory(folder_); }

    // A two-second 44.1 kHz stereo file in a folder whose name holds spaces and " alias ".
    std::string WriteStereo(const std::string& name, const Bytes& data) {
        const std::string path = folder_ + name;
        WriteFileBytes(path, WaveBytes(data));
        return path;
    }

    int Send(const std::string& command) { return mci_.SendString(command); }

    // Plays alias from its position and returns what the sink received.
    Bytes PlayToEnd(MciDevice& mci, const std::string& alias) {
        // Cleared before the play and not after it: the sound is sent from another thread, and a
        // later clear could drop its first bytes. What is returned then belongs to this playback
        // alone.
        recording_->Clear();
        EXPECT_EQ(0, mci.SendString("play " + alias));
        EXPECT_TRUE(recording_->WaitForEnd(kTimeout));
        EXPECT_FALSE(recording_->Aborted());
        return recording_->Bytes();
    }
    Bytes PlayToEnd() { return PlayToEnd(mci_, "mcitest"); }

    TempFolder temp_;
    // Makes the open command ambiguous on purpose: cut at the first " alias ", the path would end
    // in "my".
    const std::string folder_ = temp_.File("my alias folder/");
    const Bytes data_ = PatternBytes(kTwoSecondsStereo);
    std::shared_ptr<Recording> recording_ = std::make_shared<Recording>();
    MciDevice mci_{RecordingSink::Factory(recording_)};
};

TEST_F(MciDeviceTest, PlaysFromTheSeekPositionToTheEndOfTheData) {
    const std::string path = WriteStereo("take alias one.wav", data_);
    ASSERT_EQ(0, Send("open " + path + " alias mcitest"));

    struct Case {
        int ms;
        size_t offset;
    };
    // An offset is the position in whole frames times 4 bytes: 3 ms are 132.3 frames, so 132
    // frames or 528 bytes. A seek to 2000 ms, the exact end, is valid and plays nothing, but the
    // playback must still report its end.
    const Case cases[] = {
        {0, 0},
        {1000, 176400},
        {3, 528},  // 529.2 bytes: down to a whole frame
        {2000, kTwoSecondsStereo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        ASSERT_EQ(0, Send("seek mcitest to " + std::to_string(c.ms)));
        EXPECT_EQ(Tail(data_, c.offset), PlayToEnd());
    }
}

TEST_F(MciDeviceTest, ReadsTheFilesOwnChunks) {
    // One second at 48 kHz, 16 bits and one channel, so a seek to 500 ms lands at byte 48000.
    const Bytes mono = PatternBytes(96000, 2);
    // An odd count of 24-bit mono frames, its pad byte and a chunk after it.
    const Bytes odd = PatternBytes(3 * 44101, 6);
    struct Case {
        const char* name;
        Bytes file;
        Bytes data;
        int ms;
        size_t offset;
        // The format the sink is expected to receive. The default-constructed one stands for the
        // 44.1 kHz 16-bit stereo files.
        platform::PcmFormat format;
    };
    Case cases[] = {
        {"chunks around the data",
         WaveBytes(data_, {}, {Chunk{"LIST", PatternBytes(5, 3)}},
                   {Chunk{"id3 ", PatternBytes(100, 4)}}),
         data_, 0, 0, platform::PcmFormat{}},
        {"48 kHz mono", WaveBytes(mono, {1, 48000, 16}), mono, 500, 48000,
         platform::PcmFormat{1, 1, 48000, 96000, 2, 16}},
        {"data size beyond the file", WaveBytes(data_), data_, 1000, 176400, platform::PcmFormat{}},
        {"data size left at 0", WaveBytes(data_), data_, 1000, 176400, platform::PcmFormat{}},
        {"extensible PCM, an odd chunk left unpadded before the data",
         layouts::RiffWave(
             {layouts::ChunkBytes(layouts::ExtensibleFormatChunk(layouts::kPcmSubFormat)),
              layouts::ChunkBytes(Chunk{"ICMT", PatternBytes(13, 5)}, false),
              layouts::ChunkBytes(Chunk{"data", data_})}),
         data_, 0, 0, platform::PcmFormat{}},
        {"24-bit mono of an odd length, a chunk after it, the data size left at 0",
         WaveBytes(odd, {1, 44100, 24}, {}, {Chunk{"LIST", layouts::Text("INFO")}}), odd, 1000,
         132300, platform::PcmFormat{1, 1, 44100, 132300, 3, 24}},
        {"the format chunk after the data",
         layouts::RiffWave({layouts::ChunkBytes(Chunk{"data", data_}),
                            layouts::ChunkBytes(layouts::FormatChunk())}),
         data_, 0, 0, platform::PcmFormat{}},
    };
    // Byte 40 is the size field of the data chunk when nothing but a 16-byte format chunk precedes
    // it: 12 + 8 + 16 + 4. The indexes follow the order of the table above, so a case inserted
    // there shifts them.
    PutLe32(cases[2].file, 40, 0xFFFFFFFF);
    PutLe32(cases[3].file, 40, 0);
    PutLe32(cases[5].file, 40, 0);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder_ + c.name + ".wav";
        WriteFileBytes(path, c.file);
        ASSERT_EQ(0, Send("open " + path + " alias mcitest"));
        // Read before any play: opening the file already opens the sink with its format.
        const platform::PcmFormat format = recording_->Format();
        EXPECT_EQ(c.format.formatTag, format.formatTag);
        EXPECT_EQ(c.format.channels, format.channels);
        EXPECT_EQ(c.format.samplesPerSec, format.samplesPerSec);
        EXPECT_EQ(c.format.avgBytesPerSec, format.avgBytesPerSec);
        EXPECT_EQ(c.format.blockAlign, format.blockAlign);
        EXPECT_EQ(c.format.bitsPerSample, format.bitsPerSample);
        ASSERT_EQ(0, Send("seek mcitest to " + std::to_string(c.ms)));
        EXPECT_EQ(Tail(c.data, c.offset), PlayToEnd());
        // The cases share one alias, so it must be free again before the next open.
        EXPECT_EQ(0, Send("close mcitest"));
    }
}

TEST_F(MciDeviceTest, TheChunkWalkReadsThroughAnOpenFileAndLeavesItsPosition) {
    // "RIFF" size "WAVE" (12), "fmt " (8 + 16), "LIST" (8 + 5 + a pad byte), "data" (8).
    const Bytes bytes = WaveBytes(data_, {}, {Chunk{"LIST", PatternBytes(5, 3)}});
    const std::string path = folder_ + "take.wav";
    WriteFileBytes(path, bytes);
    platform::File file(path, platform::File::Mode::Read);
    // A position that is neither the start, the end nor a chunk boundary, so that a walk that
    // moves the file offset shows in the byte read at the end.
    file.Seek(7);
    const std::optional<platform::WavLayout> layout = platform::ReadWavLayout(file);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->dataOffset, 12 + 24 + 14 + 8);
    EXPECT_EQ(layout->dataBytes, static_cast<int64_t>(data_.size()));
    uint8_t byte = 0;
    ASSERT_EQ(file.Read(&byte, 1), 1u);
    EXPECT_EQ(byte, bytes[7]);
}

TEST_F(MciDeviceTest, StopHaltsThePlaybackAndPlayResumesWhereItStopped) {
    MciDevice slow([this]() -> std::unique_ptr<platform::AudioSink> {
        return std::make_unique<SlowSink>(recording_);
    });
    ASSERT_EQ(0, slow.SendString("open " + WriteStereo("take.wav", data_) + " alias mcitest"));

    ASSERT_EQ(0, slow.SendString("play mcitest"));
    // play returns while the sound is still going; the slow sink leaves time to see it and to stop
    // it.
    EXPECT_TRUE(slow.IsPlaying("mcitest"));
    EXPECT_EQ(0, slow.SendString("play mcitest"));  // already playing: nothing new
    EXPECT_EQ(0, slow.SendString("stop mcitest"));
    EXPECT_FALSE(slow.IsPlaying("mcitest"));
    EXPECT_TRUE(recording_->Aborted());
    // Copied now, because PlayToEnd clears the recording before it plays the rest.
    const Bytes before = recording_->Bytes();
    EXPECT_LT(before.size(), data_.size());

    Bytes whole = before;
    const Bytes after = PlayToEnd(slow, "mcitest");
    whole.insert(whole.end(), after.begin(), after.end());
    // The two parts must join exactly: a byte lost at the stop, or sent again on resuming, breaks
    // the equality.
    EXPECT_EQ(data_, whole);

    // A seek while playing stops the sound first.
    ASSERT_EQ(0, slow.SendString("seek mcitest to 0"));
    recording_->Clear();
    ASSERT_EQ(0, slow.SendString("play mcitest"));
    ASSERT_EQ(0, slow.SendString("seek mcitest to 1000"));
    EXPECT_FALSE(slow.IsPlaying("mcitest"));
    EXPECT_TRUE(recording_->Aborted());
    EXPECT_EQ(Tail(data_, 176400), PlayToEnd(slow, "mcitest"));
}

TEST_F(MciDeviceTest, AStopWhileTheSoundDrainsDropsItWithoutWaitingForIt) {
    const auto hold = std::make_shared<DrainHold>();
    MciDevice held([this, hold]() -> std::unique_ptr<platform::AudioSink> {
        return std::make_unique<HeldDrainSink>(recording_, hold);
    });
    const Bytes data = PatternBytes(17640, 6);
    ASSERT_EQ(0, held.SendString("open " + WriteStereo("take.wav", data) + " alias mcitest"));
    ASSERT_EQ(0, held.SendString("play mcitest"));
    // Once the drain is entered all data has been written, so the recording is complete although
    // the device still counts as playing.
    ASSERT_TRUE(hold->WaitUntilEntered());
    EXPECT_EQ(data, recording_->Bytes());
    EXPECT_TRUE(held.IsPlaying("mcitest"));

    // Sent from another thread while the hold is still closed, so a stop that waits for the drain
    // shows as a timeout here and does not block the test before it can release the hold.
    auto stopped =
        std::async(std::launch::async, [&held] { return held.SendString("stop mcitest"); });
    EXPECT_EQ(std::future_status::ready, stopped.wait_for(kTimeout))
        << "the stop waited for the drain";
    // Aborted although every byte was written: a stop during the drain still cuts the sound off.
    EXPECT_TRUE(recording_->Aborted());
    EXPECT_FALSE(held.IsPlaying("mcitest"));
    hold->Release();  // ends the drain of a stop that waits for it, so that the test ends
    EXPECT_EQ(0, stopped.get());
}

TEST_F(MciDeviceTest, ADeviceLostWhilePlayingEndsThePlaybackAndLaterCommandsWork) {
    int sinksMade = 0;
    // The device of the first open is lost while it plays; the one opened next works.
    MciDevice lossy([this, &sinksMade]() -> std::unique_ptr<platform::AudioSink> {
        // The count goes up once for each sink made. Both plays below belong to the first open and
        // so to the lost sink; a sink made anew for each play would give the second one a working
        // device.
        if (sinksMade++ == 0) {
            return std::make_unique<LostDeviceSink>(recording_, kLossAfter);
        }
        return std::make_unique<RecordingSink>(recording_);
    });
    const std::string path = WriteStereo("take.wav", data_);
    ASSERT_EQ(0, lossy.SendString("open " + path + " alias mcitest"));

    for (int play = 0; play < 2; ++play) {
        SCOPED_TRACE(play == 0 ? "the play that loses the device" : "a play on the lost device");
        // play succeeds even on the lost device, since the sound is sent by the playback thread;
        // the loss shows only in that thread coming to an end.
        EXPECT_EQ(0, SendPromptly(lossy, "play mcitest"));
        EXPECT_TRUE(BecomesIdle(lossy, "mcitest")) << "the playback thread goes on";
        const Bytes played = recording_->Bytes();
        // At most and not exactly the limit, because the crossing write is refused whole: with
        // writes of 16 KiB only 16384 bytes arrive. The recording is not cleared between the two
        // plays, so it must still be a plain beginning of the data after the second.
        ASSERT_LE(played.size(), kLossAfter);
        EXPECT_EQ(Bytes(data_.begin(), data_.begin() + played.size()), played);
    }

    EXPECT_EQ(0, SendPromptly(lossy, "stop mcitest"));
    EXPECT_EQ(0, SendPromptly(lossy, "close mcitest"));
    ASSERT_EQ(0, SendPromptly(lossy, "open " + path + " alias mcitest"));
    // The new open has a working sink and starts at position 0, so the whole file is heard.
    EXPECT_EQ(data_, PlayToEnd(lossy, "mcitest"));
}

TEST_F(MciDeviceTest, CloseFreesTheAliasAndASecondOpenLeavesTheFirstAlone) {
    const std::string first = WriteStereo("first alias take.wav", data_);
    const Bytes other = PatternBytes(17640, 5);
    const std::string second = WriteStereo("second.wav", other);

    // The words of a command are recognised in either case, and the file name holds " alias " as
    // well.
    ASSERT_EQ(0, Send("Open " + first + " ALIAS mcitest"));
    EXPECT_EQ(platform::kMciErrDuplicateAlias, Send("open " + second + " alias mcitest"));
    // Still one: the duplicate is refused before a sink is opened for it, and the first file keeps
    // playing below.
    EXPECT_EQ(1, recording_->OpenCount());
    EXPECT_EQ(0, Send("SEEK mcitest TO 1000"));
    EXPECT_EQ(Tail(data_, 176400), PlayToEnd());

    // The device reads its file without holding a lock on it.
    const int fd = ::open(first.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    // flock locks belong to the open file description, so one held by the device would refuse this
    // request even within the same process. LOCK_NB turns that into an error in place of a wait.
    EXPECT_EQ(0, ::flock(fd, LOCK_EX | LOCK_NB));
    // Zeroed for two reasons: a length of 0 covers the whole file, and F_OFD_SETLK requires l_pid
    // to be 0.
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    // Tests for record locks, which are separate from flock. An ordinary F_SETLK would not do: it
    // never conflicts with such a lock held by its own process.
    EXPECT_EQ(0, ::fcntl(fd, F_OFD_SETLK, &range));
    ::close(fd);

    EXPECT_EQ(0, Send("close mcitest"));
    EXPECT_NE(0, Send("close mcitest"));
    ASSERT_EQ(0, Send("open " + second + " alias mcitest"));
    EXPECT_EQ(other, PlayToEnd());
}

TEST_F(MciDeviceTest, CommandsToAnAliasNotOpenFailWithoutEffect) {
    const char* const commands[] = {"stop mcitest", "close mcitest", "seek mcitest to 0",
                                    "play mcitest"};
    for (const char* command : commands) {
        EXPECT_EQ(platform::kMciErrInvalidDeviceName, Send(command)) << command;
    }
    EXPECT_EQ(0, recording_->OpenCount());

    ASSERT_EQ(0, Send("open " + WriteStereo("take.wav", data_) + " alias other"));
    ASSERT_EQ(0, Send("seek other to 1000"));
    // The same commands again with another alias open: they must not fall back on the one device
    // there is. Its position stays at 1000 ms and nothing is sent to the sink.
    for (const char* command : commands) {
        EXPECT_NE(0, Send(command)) << command;
    }
    EXPECT_TRUE(recording_->Bytes().empty());
    EXPECT_EQ(Tail(data_, 176400), PlayToEnd(mci_, "other"));
}

TEST_F(MciDeviceTest, FilesThatCannotBePlayedFailToOpen) {
    Bytes noFmt = WaveBytes(data_);
    // Byte 12 holds the id of the first chunk after the RIFF header. Renamed, the chunk is still
    // well formed, but the file has no format.
    std::copy_n("JUNK", 4, noFmt.begin() + 12);
    Bytes shortFmt = WaveBytes(data_);
    // Byte 16 is the size of the format chunk; 14 is less than the 16 bytes that PCM needs.
    PutLe32(shortFmt, 16, 14);
    Bytes noBlockAlign = WaveBytes(data_);
    // The block align sits at bytes 32 and 33. With 0 there is no frame size to turn a time into
    // an offset.
    noBlockAlign[32] = noBlockAlign[33] = 0;
    const std::string text = "not a sound, just text\n";

    struct Case {
        const char* name;
        Bytes file;
        int result;
    };
    const Case cases[] = {
        {"text", Bytes(text.begin(), text.end()), platform::kMciErrInvalidFile},
        {"RIFF without fmt", noFmt, platform::kMciErrInvalidFile},
        {"short fmt", shortFmt, platform::kMciErrInvalidFile},
        {"block align 0", noBlockAlign, platform::kMciErrInvalidFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder_ + c.name + ".wav";
        WriteFileBytes(path, c.file);
        EXPECT_EQ(c.result, Send("open " + path + " alias mcitest"));
        // A failed open must not leave the alias behind.
        EXPECT_EQ(platform::kMciErrInvalidDeviceName, Send("play mcitest"));
    }

    const std::string missing = folder_ + "missing.wav";
    EXPECT_EQ(platform::kMciErrFileNotFound, Send("open " + missing + " alias mcitest"));
    // Every file was refused before a sink was opened, so a bad file never occupies the sound
    // device.
    EXPECT_EQ(0, recording_->OpenCount());
}

TEST_F(MciDeviceTest, NoSoundDeviceFailsToOpen) {
    const std::string path = WriteStereo("take.wav", data_);
    recording_->SetNoDevice(true);
    EXPECT_EQ(platform::kMciErrNoDevice, Send("open " + path + " alias mcitest"));
    EXPECT_EQ(platform::kMciErrInvalidDeviceName, Send("play mcitest"));
    recording_->SetNoDevice(false);
    // The same command succeeds once there is a device, which shows that the failed open kept
    // nothing of the alias.
    EXPECT_EQ(0, Send("open " + path + " alias mcitest"));

    // The other way to have no device: the factory returns no sink at all. It gives the same error
    // as a sink that cannot be opened.
    MciDevice noSinks([]() -> std::unique_ptr<platform::AudioSink> { return nullptr; });
    EXPECT_EQ(platform::kMciErrNoDevice, noSinks.SendString("open " + path + " alias mcitest"));
}

TEST_F(MciDeviceTest, MalformedCommandsFailAndLeaveThePositionAlone) {
    const std::string path = WriteStereo("take.wav", data_);
    ASSERT_EQ(0, Send("open " + path + " alias mcitest"));
    // A position in the middle makes side effects visible: a command that moved it, started a
    // sound or closed the alias would change what the last line hears.
    ASSERT_EQ(0, Send("seek mcitest to 1000"));

    // The numbers probe the limits: 2000 ms is the end and still valid, so 2001 is the first
    // beyond it, and the long one does not fit in 64 bits. The open commands lack the alias, its
    // name or the path.
    const std::string commands[] = {
        "",
        "rewind mcitest",
        "seek mcitest to 2001",
        "seek mcitest to 99999999999999999999999",
        "seek mcitest to -1",
        "seek mcitest to 1s",
        "seek mcitest at 0",
        "seek mcitest",
        "play mcitest from 0",
        "play",
        "open " + path,
        "open " + path + " alias ",
        "open alias other",
    };
    for (const std::string& command : commands) {
        EXPECT_NE(0, Send(command)) << command;
    }
    EXPECT_EQ(Tail(data_, 176400), PlayToEnd());
}

}  // namespace
