// tavrin-drive --open FILE [--at SECONDS [--frames N] [--channel L|R|LR]] starts the dialog as
// tavrin FILE with those options does, refusing what the program refuses; an hour-long
// recording's listed click is zoomed onto, selected, repaired and zoomed back out of. And the
// real program reads its command line before any window system starts.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "rig/work_folder.h"
#include "support/child_process.h"
#include "support/crossfade_oracle.h"
#include "support/inserted_clicks.h"
#include "support/materials.h"
#include "support/wave_file.h"
#include "support/whole_file.h"

namespace {

constexpr int32_t kDataOffset = 44;

Finished Drive(const std::vector<std::string>& arguments, const std::string& scenario) {
    Command command{{TAVRIN_DRIVE_EXECUTABLE}};
    command.argv.insert(command.argv.end(), arguments.begin(), arguments.end());
    return RunToEnd(command.WithInput(scenario));
}

// The lines NAME=VALUE of a print, by name.
std::map<std::string, std::string> Printed(const std::string& out) {
    std::map<std::string, std::string> values;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos) {
            values[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return values;
}

// Interleaved frames as the bytes of a data chunk.
Bytes FrameBytes(const std::vector<int16_t>& frames) {
    std::vector<int16_t> left;
    std::vector<int16_t> right;
    for (size_t i = 0; i + 1 < frames.size(); i += 2) {
        left.push_back(frames[i]);
        right.push_back(frames[i + 1]);
    }
    return StereoFrames(left, right);
}

// Writes a WAV file of dataBytes bytes of audio whose bytes are silence but for music at the
// data offset musicAt; sparse, so that an hour costs no disk.
void WriteSparseRecording(const std::string& path, int32_t dataBytes, int64_t musicAt,
                          const Bytes& music) {
    Bytes header = WaveBytes(Bytes{});
    PutLe32(header, 4, static_cast<uint32_t>(36 + dataBytes));
    PutLe32(header, 40, static_cast<uint32_t>(dataBytes));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, header.data(), header.size(), 0), static_cast<ssize_t>(header.size()));
    ASSERT_EQ(::pwrite(fd, music.data(), music.size(), kDataOffset + musicAt),
              static_cast<ssize_t>(music.size()));
    ASSERT_EQ(::ftruncate(fd, kDataOffset + int64_t{dataBytes}), 0);
    ::close(fd);
}

// count bytes of path from offset.
Bytes BytesAt(const std::string& path, int64_t offset, size_t count) {
    Bytes bytes(count);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::pread(fd, bytes.data(), count, offset), static_cast<ssize_t>(count));
    ::close(fd);
    return bytes;
}

TEST(DriveOpenAtStart, ItRefusesWhatTheProgramRefusesAndOpensWithoutATime) {
    const WorkFolder work;
    const std::string file = work.File("minute.wav");
    WriteFileBytes(file, WaveBytes(PatternBytes(10584000)));
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {{"--at", "1", "-"}, 1, "usage: tavrin-drive "},
        {{"--open", file, "--at", "one", "-"},
         64,
         "tavrin-drive: --at takes a time in seconds, 0 or more, not \"one\"\n"},
        {{"--open", file, "--at", "59.98", "-"},
         64,
         "tavrin-drive: the time of --at lies past the end of " + file +
             ", which lasts 59.972 seconds\n"},
        {{"--frames", "30", "-"}, 1, "usage: tavrin-drive "},
        {{"--open", file, "--at", "1", "--channel", "both", "-"},
         64,
         "tavrin-drive: --channel takes L, R or LR, not \"both\"\n"},
        {{"--open", file, "--frames", "30", "-"},
         64,
         "tavrin-drive: --frames needs --at, the time of the click's first frame\n"},
        // The minute's last frame starts at 59.972 s: one frame is left from there.
        {{"--open", file, "--at", "59.9728", "--frames", "2", "-"},
         64,
         "tavrin-drive: the frames of --frames run past the end of " + file +
             ", which holds 1 frame from the time of --at\n"},
    };
    for (const Case& c : cases) {
        const Finished run = Drive(c.arguments, "echo never\n");
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
    }
    const Finished opened = Drive({"--open", file, "-"}, "title\nprint m_nZoomLevel m_nSelStart\n");
    EXPECT_EQ(opened.status, 0) << opened.err;
    EXPECT_EQ(opened.out, "title=\"" + file + " - Tavrin\"\nm_nZoomLevel=0\nm_nSelStart=-1\n");
}

// An hour of tape, silent but for a second of music with a click in its left channel, listed by
// tavrin-clicks with the command that opens it; the driver started with that command's options:
// the click's frames selected, 左 checked, and 修復 mending them in the left channel alone. The
// recording takes no disk, its two working copies 1.3 GB, for a few seconds.
TEST(DriveOpenAtStart, AClickListedInAnHourIsZoomedOntoSelectedRepairedAndZoomedBackOutOf) {
    constexpr int32_t kHourBytes = 635040000;
    constexpr int64_t kMusicAt = 445536000;
    const WorkFolder work;
    const std::string program = work.Path() + "program";
    const std::string file = work.File("tape.wav");
    std::vector<int16_t> music = MakeMaterial(Material::Chords, 1, 7);
    AddClick(music, 30000, 1, ClickShape::Burst, 24,
             Amplitude(LocalLevelDbfs(music, 30000, 0) + 30), 11);
    WriteSparseRecording(file, kHourBytes, kMusicAt, FrameBytes(music));

    const Finished listed =
        RunToEnd(Command{{TAVRIN_CLICKS_EXECUTABLE, "--commands", file}}.WithTimeout(120000));
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::istringstream words(listed.out);
    std::string tavrin;
    std::string listedFile;
    std::string at;
    std::string seconds;
    std::string framesOption;
    std::string frames;
    words >> tavrin >> listedFile >> at >> seconds >> framesOption >> frames;
    ASSERT_EQ(listed.out,
              "tavrin " + file + " --at " + seconds + " --frames " + frames + " --channel L\n");

    Running drive(Command{
        {TAVRIN_DRIVE_EXECUTABLE, "--dir", program, "--open", file, "--at", seconds, "--frames",
         frames, "--channel", "L",
         "-"}}.WithInput(""));
    ASSERT_TRUE(drive.Started());
    drive.Send("print m_nZoomLevel m_nColumnStep m_nViewStart m_nSelStart m_nSelEnd\necho .\n");
    const std::map<std::string, std::string> zoomed = Printed(drive.ReadThrough(".\n", 120000));
    ASSERT_EQ(zoomed.count("m_nSelEnd"), 1u) << drive.Errors();
    ASSERT_EQ(zoomed.at("m_nZoomLevel"), "4");
    const int32_t step = std::stoi(zoomed.at("m_nColumnStep"));
    const int32_t viewStart = std::stoi(zoomed.at("m_nViewStart"));
    const int32_t selStart = std::stoi(zoomed.at("m_nSelStart"));
    const int32_t selEnd = std::stoi(zoomed.at("m_nSelEnd"));
    ASSERT_EQ(step, 4);
    const int64_t click = kMusicAt + 4 * 30000;
    const int64_t from = int64_t{viewStart} + int64_t{selStart} * step;
    const int64_t to = int64_t{viewStart} + int64_t{selEnd} * step;
    ASSERT_LE(from, click);
    ASSERT_GE(to, click + 4 * 24) << "the click's 24 frames";
    EXPECT_EQ(to - from, 4 * std::stoll(frames)) << "the listed frames, no more";

    // The click's column is yellow above the waveform.
    const int32_t column = static_cast<int32_t>((click - viewStart) / step);
    drive.Send("column upper " + std::to_string(column) + "\n");
    const std::string pixels = drive.ReadThrough("\n", 60000);
    EXPECT_EQ(pixels.rfind("column upper " + std::to_string(column) + " #FFFF00 ", 0), 0u)
        << pixels;

    // 修復 once the timer has made it available; the new version is the crossfade of the
    // selection, every other byte as it was.
    drive.Send("tick\nbutton 1030\nprint m_nActiveCopy m_nChannel\necho .\n");
    EXPECT_EQ(drive.ReadThrough(".\n", 120000), "m_nActiveCopy=1\nm_nChannel=1\n.\n")
        << drive.Errors();
    const int64_t length = to - from;
    const int64_t around = kDataOffset + from - 2 * length;
    const Bytes before = BytesAt(file, around, static_cast<size_t>(5 * length));
    const Bytes after = BytesAt(program + "/qvt78914.wav", around, static_cast<size_t>(5 * length));
    EXPECT_EQ(after, Crossfaded(before, 2 * length, 3 * length, {0}));
    EXPECT_NE(after, before);
    EXPECT_EQ(std::filesystem::file_size(program + "/qvt78914.wav"),
              kDataOffset + int64_t{kHourBytes});

    // Four times 拡大戻す: the whole file again.
    drive.Send(
        "button 1021\nbutton 1021\nbutton 1021\nbutton 1021\n"
        "print m_nZoomLevel m_dViewFraction m_nViewStart\necho .\n");
    EXPECT_EQ(drive.ReadThrough(".\n", 120000),
              "m_nZoomLevel=0\nm_dViewFraction=1\nm_nViewStart=0\n.\n");
    drive.CloseInput();
    EXPECT_EQ(drive.Wait(120000), 0) << drive.Errors();
}

// The real program beside tavrin-drive, copied into a folder of its own.
class RealProgram : public testing::Test {
  protected:
    void SetUp() override {
        const std::string built =
            std::filesystem::path(TAVRIN_DRIVE_EXECUTABLE).parent_path() / "tavrin";
        if (!std::filesystem::exists(built)) {
            GTEST_SKIP() << "no tavrin program beside tavrin-drive";
        }
        std::filesystem::create_directory(folder_);
        std::filesystem::copy_file(built, program_);
    }

    const WorkFolder work_;
    const std::string folder_ = work_.Path() + "program";
    const std::string program_ = folder_ + "/tavrin";
};

// With no display to show a window on, and no window system named: the refusal comes first all
// the same, and no working copy is made.
TEST_F(RealProgram, AWrongCommandLineIsRefusedWithStatus64BeforeAnyWindowSystemStarts) {
    const std::string file = work_.File("second.wav");
    WriteFileBytes(file, WaveBytes(PatternBytes(176400)));
    struct Case {
        std::vector<std::string> arguments;
        std::string why;
    };
    const Case cases[] = {
        {{file, work_.File("other.wav")}, "only one FILE.wav, not also " + work_.File("other.wav")},
        {{file, "--at", "1"},
         "the time of --at lies past the end of " + file + ", which lasts 0.999 seconds"},
        {{file, "--at", "1s"}, "--at takes a time in seconds, 0 or more, not \"1s\""},
        {{"--volume", "11"}, "unknown option --volume"},
    };
    for (const Case& c : cases) {
        Command command{{program_}, {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="}};
        command.argv.insert(command.argv.end(), c.arguments.begin(), c.arguments.end());
        const Finished run = RunToEnd(command.WithTimeout(60000));
        EXPECT_EQ(run.status, 64) << run.err;
        EXPECT_EQ(run.err.rfind("tavrin: " + c.why +
                                    "\nusage: tavrin [FILE.wav [--at SECONDS [--frames N] "
                                    "[--channel L|R|LR]]]\n",
                                0),
                  0u)
            << run.err;
        EXPECT_FALSE(std::filesystem::exists(folder_ + "/qvt21937.wav"));
    }
}

TEST_F(RealProgram, TheFileOfTheCommandLineIsOpenedAtStart) {
    const std::string file = work_.File("my take.wav");
    const Bytes bytes = WaveBytes(PatternBytes(176400));
    WriteFileBytes(file, bytes);
    Running real(Command{{program_, file, "--at", "0.5"}, {"QT_QPA_PLATFORM=offscreen"}}
                     .WithInput("")
                     .ErrorsTo(Stream::File, work_.File("real.err")));
    ASSERT_TRUE(real.Started());
    // Working copy A takes the file once the window runs; wait for it, or for the end.
    const std::string copyA = folder_ + "/qvt21937.wav";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!(std::filesystem::exists(copyA) && std::filesystem::file_size(copyA) == bytes.size()) &&
           !real.Ended() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(real.Ended()) << FileText(work_.File("real.err"));
    EXPECT_EQ(ReadFileBytes(copyA), bytes);
    real.End();
}

}  // namespace
