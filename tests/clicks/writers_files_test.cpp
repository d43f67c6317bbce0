// Files as writers lay them out, opened in the dialog and given to tavrin-clicks: both accept the
// same files with the same audio, and refuse the others with the same words and the same account
// of what the file is.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "document/open_refusals.h"
#include "platform/file.h"
#include "platform/wav_chunks.h"
#include "res/resource_ids.h"
#include "support/dialog_rig.h"
#include "support/temp_folder.h"
#include "support/wave_file.h"
#include "support/writer_layouts.h"
#include "tool_run.h"
#include "tools/clicks/recording.h"

namespace {

using layouts::ChunkBytes;
using layouts::ExtensibleFormatChunk;
using layouts::Ffmpeg;
using layouts::FfmpegWav;
using layouts::FormatChunk;
using layouts::RiffWave;

struct WriterCase {
    const char* name;
    Bytes file;
    int32_t offset;       // where the audio starts, when accepted
    int32_t bytes;        // how many bytes of it, when accepted
    const char* refusal;  // the words that refuse it, or nullptr
};

// fmt after the chunks before, then the data chunk holding audio.
Bytes FormatAfter(const std::vector<Chunk>& before, const Chunk& format, const Bytes& audio) {
    std::vector<Bytes> pieces;
    for (const Chunk& chunk : before) {
        pieces.push_back(ChunkBytes(chunk));
    }
    pieces.push_back(ChunkBytes(format));
    pieces.push_back(ChunkBytes(Chunk{"data", audio}));
    return RiffWave(pieces);
}

Bytes WithSizes(Bytes file, uint32_t riffSize, uint32_t dataSize) {
    PutLe32(file, 4, riffSize);
    PutLe32(file, 40, dataSize);
    return file;
}

// A LIST chunk of one INFO entry, as tag writers put it.
Bytes InfoList(const std::string& id, const std::string& text) {
    Bytes body = layouts::Text("INFO");
    const Bytes entry = ChunkBytes(Chunk{id, layouts::Text(text + '\0')});
    body.insert(body.end(), entry.begin(), entry.end());
    return ChunkBytes(Chunk{"LIST", body});
}

// GStreamer's wavenc to a pipe: sizes for about 2 GB, the tags appended after the audio.
Bytes GstreamerToPipe(const Bytes& audio) {
    Bytes file = RiffWave(
        {ChunkBytes(FormatChunk()), ChunkBytes(Chunk{"data", audio}), InfoList("INAM", "take 1")});
    PutLe32(file, 4, 0x7FFF0000u + 36);
    PutLe32(file, 40, 0x7FFF0000u);
    return file;
}

// A format chunk that declares 18 bytes and holds 16, so that the walk lands inside the next
// chunk; a comment holding the word "data" before the data chunk.
Bytes FormatLongerThanItHolds(const Bytes& audio) {
    Bytes format = ChunkBytes(FormatChunk());
    PutLe32(format, 4, 18);
    return RiffWave(
        {format, InfoList("ICMT", "metadata by hand"), ChunkBytes(Chunk{"data", audio})});
}

uint32_t Le32At(const Bytes& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

std::vector<WriterCase> Cases() {
    const Bytes audio = PatternBytes(40000);
    // head -c 1000044 of a recording of 10 s: the header claims 1,764,800 bytes of audio.
    const Bytes truncated = WithSizes(WaveBytes(PatternBytes(1000000)), 1764800 + 36, 1764800);
    Bytes noAudio = WaveBytes(audio);
    noAudio[36] = 'D';
    // The bytes 22, 24, 25 and 34 of CD quality, in a file that has no RIFF header.
    Bytes noHeader = WaveBytes(audio);
    std::copy_n("FORM", 4, noHeader.begin());
    return {
        {"ffmpeg to a file", FfmpegWav(audio, Ffmpeg::ToFile), 78, 40000, nullptr},
        {"ffmpeg -rf64 auto", FfmpegWav(audio, Ffmpeg::Rf64Auto), 114, 40000, nullptr},
        {"ffmpeg to a pipe", FfmpegWav(audio, Ffmpeg::ToPipe), 78, 40000, nullptr},
        {"bext before fmt",
         FormatAfter({Chunk{"bext", PatternBytes(602, 2)}}, FormatChunk(), audio),
         12 + 610 + 24 + 8, 40000, nullptr},
        {"LIST and JUNK before fmt",
         FormatAfter({Chunk{"LIST", layouts::Text("INFO")}, Chunk{"JUNK", Bytes(92, 0)}},
                     FormatChunk(), audio),
         12 + 12 + 100 + 24 + 8, 40000, nullptr},
        {"extensible PCM", FormatAfter({}, ExtensibleFormatChunk(layouts::kPcmSubFormat), audio),
         12 + 48 + 8, 40000, nullptr},
        {"sizes left at 0", WithSizes(WaveBytes(audio), 0, 0), 44, 40000, nullptr},
        {"sox to a pipe", WithSizes(WaveBytes(audio), 0x7FFFF024, 0x7FFFF000), 44, 40000, nullptr},
        {"mpg123 -w - to a pipe", WithSizes(WaveBytes(audio), 36, 0), 44, 40000, nullptr},
        {"lame --decode to a pipe", WithSizes(WaveBytes(audio), 0x80000023u, 0x7FFFFFFFu), 44,
         40000, nullptr},
        {"GStreamer wavenc to a pipe, tags after the audio", GstreamerToPipe(audio), 44, 40000,
         nullptr},
        {"a format chunk longer than it holds, the word data in a comment",
         FormatLongerThanItHolds(audio), 12 + 24 + 38 + 8, 40000, nullptr},
        {"truncated", truncated, 44, 1000000, nullptr},
        {"a 13-byte comment left unpadded",
         RiffWave({ChunkBytes(FormatChunk()),
                   ChunkBytes(Chunk{"ICMT", layouts::Text("see the data!")}, false),
                   ChunkBytes(Chunk{"data", audio})}),
         65, 40000, nullptr},
        {"ffmpeg -rf64 always", FfmpegWav(audio, Ffmpeg::Rf64Always), 0, 0, kRf64},
        {"extensible floating point",
         FormatAfter({}, ExtensibleFormatChunk(layouts::kFloatSubFormat), audio), 0, 0,
         kNotCdQuality},
        {"format tag 3 with CD-quality bytes", FormatAfter({}, FormatChunk({}, 3), audio), 0, 0,
         kNotCdQuality},
        {"mono after a JUNK chunk",
         FormatAfter({Chunk{"JUNK", Bytes(28, 0)}}, FormatChunk({1, 44100, 16}), audio), 0, 0,
         kNotCdQuality},
        // The low byte of each field as CD quality has it, the others not.
        {"258 channels", FormatAfter({}, FormatChunk({258, 44100, 16}), audio), 0, 0,
         kNotCdQuality},
        {"0x0100AC44 Hz", FormatAfter({}, FormatChunk({2, 0x0100AC44, 16}), audio), 0, 0,
         kNotCdQuality},
        {"272 bits", FormatAfter({}, FormatChunk({2, 44100, 272}), audio), 0, 0, kNotCdQuality},
        {"no RIFF header, CD-quality bytes", noHeader, 0, 0, kNotWave},
        {"a RIFF size of 2^31", WithSizes(WaveBytes(audio), 0x80000000u, 40000), 0, 0, kTooLarge},
        {"no data", noAudio, 0, 0, kNoUsableAudio},
    };
}

// What the dialog made of the file: its one refusal box, the words and what the file is, or the
// audio it opened and the file that Save As then wrote.
struct Opened {
    std::string refusal;
    std::string description;
    int32_t offset = 0;
    int32_t bytes = 0;
    std::string playTime;
    Bytes saved;
};

Opened OpenInTheDialog(const std::string& path) {
    DialogRig rig;
    rig.Start();
    OpenThroughMenu(rig, path);
    Opened opened;
    const std::vector<platform::RecordedMessageBox> boxes = rig.windows.TakeMessageBoxes();
    if (!boxes.empty()) {
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, kRefusalCaption);
        EXPECT_EQ(rig.dlg.m_bFileLoaded, 0);
        EXPECT_EQ(ReadFileBytes(rig.CopyA()), Bytes(4, 0)) << "nothing was copied";
        const std::string& text = boxes[0].text;
        const std::string named = "\n" + path.substr(path.rfind('/') + 1) + "：";
        const size_t line = text.find(named);
        EXPECT_NE(line, std::string::npos) << text;
        opened.refusal = text.substr(0, line);
        opened.description = line == std::string::npos ? "" : text.substr(line + named.size());
        return opened;
    }
    opened.offset = rig.dlg.m_nDataOffset;
    opened.bytes = rig.dlg.m_nDataBytes;
    opened.playTime = rig.Window().ControlText(IDC_PLAY_TIME);
    const std::string saved = rig.folder.File("saved.wav");
    rig.windows.QueueFileDialogAnswer(saved);
    rig.Window().Command(ID_FILE_SAVE_AS);
    EXPECT_TRUE(rig.windows.TakeMessageBoxes().empty());
    opened.saved = ReadFileBytes(saved);
    EXPECT_EQ(ReadFileBytes(rig.CopyA()), opened.saved);
    return opened;
}

// The tool's refusal: the words after the path on standard error, status 2; a second line after
// the path again says what the file is. Or the mended copy that --repair wrote.
struct ToolRefusal {
    std::string refusal;
    std::string description;
    Bytes mended;
};

ToolRefusal RefusalOfTheTool(const std::string& path) {
    const std::string mended = path.substr(0, path.rfind('/') + 1) + "mended.wav";
    const Finished run = RunClicks({"--csv", "--repair", mended, path});
    if (run.status == 0) {
        EXPECT_EQ(run.out.rfind("seconds,channel,offset,frames,strength,kind\n", 0), 0u) << run.out;
        return {"", "", ReadFileBytes(mended)};
    }
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.out, "");
    const std::string prefix = "tavrin-clicks: " + path + ": ";
    const size_t second = run.err.find('\n') + 1;
    EXPECT_EQ(run.err.rfind(prefix, 0), 0u) << run.err;
    EXPECT_EQ(run.err.compare(second, prefix.size(), prefix), 0) << run.err;
    EXPECT_EQ(run.err.back(), '\n') << run.err;
    return {run.err.substr(prefix.size(), second - 1 - prefix.size()),
            run.err.substr(second + prefix.size(), run.err.size() - second - prefix.size() - 1),
            {}};
}

// Whether a written copy's header says what it holds: the RIFF size its length less 8, the data
// size the bytes of audio.
void ExpectSoundSizes(const Bytes& file, int32_t offset, int32_t bytes) {
    ASSERT_GE(file.size(), static_cast<size_t>(offset) + bytes);
    EXPECT_EQ(Le32At(file, 4), file.size() - 8);
    EXPECT_EQ(Le32At(file, offset - 4), static_cast<uint32_t>(bytes));
}

// Each also plays on the media device from the same bytes, and what Save As and --repair write of
// an accepted file says in its header what it holds, every other byte kept.
TEST(WritersFilesTest, TheDialogAndTavrinClicksAcceptTheSameAudioAndRefuseWithTheSameWords) {
    TempFolder folder;
    for (const WriterCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File("take.wav");
        WriteFileBytes(path, c.file);
        const Opened opened = OpenInTheDialog(path);
        const ToolRefusal tool = RefusalOfTheTool(path);
        Refusal refusal{};
        const std::optional<Recording> recording = OpenRecording(path, refusal);
        if (c.refusal) {
            EXPECT_EQ(opened.refusal, c.refusal);
            EXPECT_EQ(tool.refusal, c.refusal);
            EXPECT_FALSE(recording);
            EXPECT_FALSE(refusal.description.empty());
            EXPECT_EQ(opened.description, refusal.description);
            EXPECT_EQ(tool.description, refusal.description);
            continue;
        }
        EXPECT_EQ(opened.refusal, "");
        EXPECT_EQ(tool.refusal, "");
        EXPECT_EQ(opened.offset, c.offset);
        EXPECT_EQ(opened.bytes, c.bytes);
        EXPECT_EQ(opened.playTime,
                  std::to_string(static_cast<int>(std::trunc(c.bytes * (1 / 176480.0)))));
        ASSERT_TRUE(recording);
        EXPECT_EQ(recording->dataOffset, c.offset);
        EXPECT_EQ(recording->frames, c.bytes / 4);
        const std::optional<platform::WavLayout> played =
            platform::ReadWavLayout(platform::File(path, platform::File::Mode::Read));
        ASSERT_TRUE(played);
        EXPECT_EQ(played->dataOffset, c.offset);
        EXPECT_EQ(played->dataBytes, c.bytes);

        ExpectSoundSizes(opened.saved, c.offset, c.bytes);
        ExpectSoundSizes(tool.mended, c.offset, c.bytes);
        EXPECT_EQ(tool.mended.size(), c.file.size());
        Bytes sizesPutBack = opened.saved;
        if (sizesPutBack.size() == c.file.size()) {
            std::copy_n(c.file.begin() + 4, 4, sizesPutBack.begin() + 4);
            std::copy_n(c.file.begin() + c.offset - 4, 4, sizesPutBack.begin() + c.offset - 4);
        }
        EXPECT_EQ(sizesPutBack, c.file);
    }
}

// Nearly 2 GiB, sparse: a canonical header and format chunk, zeros, and the data chunk at the
// end, where a walk over zero chunks of 8 bytes each would land. The chunk walk ends at the first
// zero id and no "data" stands in the first bytes, so both refuse it at once, reading a few
// kilobytes; nothing is copied.
TEST(WritersFilesTest, ASparseFileOfZeroChunksIsRefusedByBothWithoutWalkingIt) {
    TempFolder folder;
    const std::string path = folder.File("zeros.wav");
    const Bytes tail = ChunkBytes(Chunk{"data", PatternBytes(4000)});
    const int64_t zeroChunks =
        (std::numeric_limits<int32_t>::max() - 36 - static_cast<int64_t>(tail.size())) / 8;
    const int64_t length = 36 + zeroChunks * 8 + static_cast<int64_t>(tail.size());
    Bytes head = WaveBytes({});
    head.resize(36);
    PutLe32(head, 4, static_cast<uint32_t>(length - 8));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const bool written =
        ::pwrite(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) &&
        ::pwrite(fd, tail.data(), tail.size(), length - static_cast<int64_t>(tail.size())) ==
            static_cast<ssize_t>(tail.size()) &&
        ::ftruncate(fd, length) == 0;
    ::close(fd);
    if (!written) {
        GTEST_SKIP() << "no sparse file of " << length << " bytes can be made here";
    }
    EXPECT_EQ(OpenInTheDialog(path).refusal, kNoUsableAudio);
    EXPECT_EQ(RefusalOfTheTool(path).refusal, kNoUsableAudio);
}

}  // namespace
