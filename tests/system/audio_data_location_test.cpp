// Where the audio data of a file lies, for the layouts that common tools write.

#include "document/audio_data_location.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>

#include "support/dialog_rig.h"
#include "support/wave_file.h"
#include "support/writer_layouts.h"

namespace {

using layouts::MemoryReader;

std::optional<AudioDataLayout> Locate(const Bytes& file) {
    return LocateAudioData(MemoryReader(file), static_cast<int64_t>(file.size()));
}

using layouts::Text;

// An INFO list of the given sub-chunks, as tag writers put it in a "LIST" chunk.
Chunk InfoList(const std::vector<Chunk>& entries) {
    Bytes body = Text("INFO");
    for (const Chunk& entry : entries) {
        body.insert(body.end(), entry.id.begin(), entry.id.end());
        Bytes size(4);
        PutLe32(size, 0, static_cast<uint32_t>(entry.body.size()));
        body.insert(body.end(), size.begin(), size.end());
        body.insert(body.end(), entry.body.begin(), entry.body.end());
        if (entry.body.size() % 2 != 0) {
            body.push_back(0);
        }
    }
    return Chunk{"LIST", body};
}

struct LayoutCase {
    const char* name;
    Bytes file;
    int32_t offset;
    int32_t bytes;
};

using layouts::ChunkBytes;
using layouts::Ffmpeg;
using layouts::FfmpegWav;
using layouts::FormatChunk;
using layouts::RiffWave;

// A file of fmt, the pieces given, then the data chunk holding audio.
Bytes WithBefore(const std::vector<Bytes>& before, const Bytes& audio) {
    std::vector<Bytes> pieces{ChunkBytes(FormatChunk())};
    pieces.insert(pieces.end(), before.begin(), before.end());
    pieces.push_back(ChunkBytes(Chunk{"data", audio}));
    return RiffWave(pieces);
}

// The canonical file with its RIFF and data size fields set as a writer left them.
Bytes WithSizes(const Bytes& audio, uint32_t riffSize, uint32_t dataSize) {
    Bytes file = WaveBytes(audio);
    PutLe32(file, 4, riffSize);
    PutLe32(file, 40, dataSize);
    return file;
}

// The layouts of this table all hold 4000 bytes of audio, which start at the offset given.
std::vector<LayoutCase> Layouts() {
    const Bytes audio = PatternBytes(4000);
    // The software tag an encoder library writes before the audio: "Lavf59.27.100" and its NUL.
    const Chunk encoderTag = InfoList({Chunk{"ISFT", Text(std::string("Lavf59.27.100") + '\0')}});
    // A comment whose text holds the word "data", before the audio.
    const Chunk comment = InfoList({Chunk{"ICMT", Text(std::string("metadata by hand") + '\0')}});
    // Tags an editor appends after the audio: an INFO list and an ID3 chunk.
    const Chunk artist = InfoList({Chunk{"IART", Text(std::string("Quartet") + '\0')}});
    const Chunk id3{"id3 ", Bytes{'I', 'D', '3', 4, 0, 0, 0, 0, 0, 10, 'd', 'a', 't', 'a'}};
    // A broadcast extension and an XML chunk of several kilobytes before the audio.
    const Chunk bext{"bext", PatternBytes(602, 3)};
    const Chunk ixml{"iXML", PatternBytes(5001, 4)};
    // A comment of 13 bytes whose writer left out the pad byte.
    const Chunk seeTheData{"ICMT", Text("see the data!")};
    return {
        {"canonical", WaveBytes(audio), 44, 4000},
        {"encoder tag before", WaveBytes(audio, {}, {encoderTag}), 78, 4000},
        {"comment holding the word before", WaveBytes(audio, {}, {comment}), 82, 4000},
        {"tags after", WaveBytes(audio, {}, {}, {artist, id3}), 44, 4000},
        // The odd-sized XML body is followed by its pad byte.
        {"kilobytes of chunks before", WaveBytes(audio, {}, {bext, ixml}), 44 + 610 + 5010, 4000},
        {"ffmpeg to a file", FfmpegWav(audio, Ffmpeg::ToFile), 78, 4000},
        {"ffmpeg -rf64 auto: JUNK first", FfmpegWav(audio, Ffmpeg::Rf64Auto), 114, 4000},
        {"ffmpeg to a pipe: sizes 0xFFFFFFFF", FfmpegWav(audio, Ffmpeg::ToPipe), 78, 4000},
        {"sizes left at 0", WithSizes(audio, 0, 0), 44, 4000},
        // sox, given audio of unknown length, writes sizes for about 2 GB.
        {"sox to a pipe: sizes past the end", WithSizes(audio, 0x7FFFF024, 0x7FFFF000), 44, 4000},
        {"odd comment left unpadded", WithBefore({ChunkBytes(seeTheData, false)}, audio), 65, 4000},
        {"odd comment padded", WithBefore({ChunkBytes(seeTheData)}, audio), 66, 4000},
    };
}

TEST(AudioDataLocationTest, FindsTheAudioByItsChunk) {
    for (const LayoutCase& c : Layouts()) {
        const std::optional<AudioDataLayout> layout = Locate(c.file);
        ASSERT_TRUE(layout) << c.name;
        EXPECT_EQ(layout->dataOffset, c.offset) << c.name;
        EXPECT_EQ(layout->dataBytes, c.bytes) << c.name;
        // The frames found are the audio itself.
        EXPECT_EQ(Bytes(c.file.begin() + c.offset, c.file.begin() + c.offset + c.bytes),
                  PatternBytes(4000))
            << c.name;
    }
}

TEST(AudioDataLocationTest, TheAudioEndsAtTheChunksEndTheRiffEndOrTheFilesEndInWholeFrames) {
    const Bytes audio = PatternBytes(4000);
    // A file cut short whose header still claims its whole length: the RIFF end ends it.
    const Bytes cut = WithSizes(audio, 4036, 9000);
    // A data chunk size left at its largest, the RIFF size written: the chunks that follow the
    // audio up to the file's end end it.
    Bytes tagsAfter = WaveBytes(audio, {}, {}, {Chunk{"junk", PatternBytes(6)}});
    PutLe32(tagsAfter, 40, 0xFFFFFFFFu);
    // A RIFF size left at 0, the data size written: the chunk ends it.
    Bytes riffLeft = WaveBytes(audio, {}, {}, {Chunk{"junk", PatternBytes(6)}});
    PutLe32(riffLeft, 4, 0);
    // head -c of a file of 10000 bytes of audio: the file's end ends it, at the frame before.
    const Bytes whole = WaveBytes(PatternBytes(10000));
    const Bytes truncated(whole.begin(), whole.begin() + 44 + 5001);
    // An odd data chunk, with its pad byte: whole frames only.
    const Bytes oddData = WaveBytes(PatternBytes(4001));
    // A text chunk whose size runs past the end: the walk finds nothing, and the search passes
    // the word in the text, whose chunk leads nowhere, for the data chunk.
    Bytes broken = WaveBytes(audio, {}, {Chunk{"LIST", Text("xxdatayy")}});
    PutLe32(broken, 40, 0x7FFFFFF0u);
    // GStreamer's sizes and a chunk after the audio; in the audio's last frames, off the frames, a
    // chunk's look-alike whose size leads on to that chunk: the chunk alone ends it.
    Bytes lookAlike = WaveBytes(audio, {}, {}, {Chunk{"junk", PatternBytes(6)}});
    PutLe32(lookAlike, 4, 0x7FFF0000u + 36);
    PutLe32(lookAlike, 40, 0x7FFF0000u);
    const Bytes offFrames = {'a', 'b', 'c', 'd', 2, 0, 0, 0};
    std::copy(offFrames.begin(), offFrames.end(), lookAlike.begin() + 44 + 3990);
    const LayoutCase cases[] = {
        {"data chunk longer than the RIFF end", cut, 44, 4000},
        {"a chunk's look-alike off the frames", lookAlike, 44, 4000},
        {"data size never written", tagsAfter, 44, 4000},
        {"RIFF size never written", riffLeft, 44, 4000},
        {"truncated in the audio", truncated, 44, 5000},
        {"odd data chunk", oddData, 44, 4000},
        {"chunk walk broken", broken, 36 + 8 + 8 + 8, 4000},
    };
    for (const LayoutCase& c : cases) {
        const std::optional<AudioDataLayout> layout = Locate(c.file);
        ASSERT_TRUE(layout) << c.name;
        EXPECT_EQ(layout->dataOffset, c.offset) << c.name;
        EXPECT_EQ(layout->dataBytes, c.bytes) << c.name;
    }
}

TEST(AudioDataLocationTest, RefusesFilesWithoutADataChunkThatHoldsWhatItDeclaresOrOneFrame) {
    Bytes noTag = WaveBytes(PatternBytes(64));
    noTag[36] = 'D';
    Bytes riffNegative = WaveBytes(PatternBytes(64));
    PutLe32(riffNegative, 4, 0xFFFFFFF0u);
    Bytes riffOverflowing = WaveBytes(PatternBytes(64));
    PutLe32(riffOverflowing, 4, 0x7FFFFFFCu);
    const Bytes canonical = WaveBytes(PatternBytes(64));
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"no data tag", noTag},
        {"RIFF end at the data offset", WithSizes(PatternBytes(64), 44 - 8, 64)},
        {"RIFF end three bytes past the data offset", WithSizes(PatternBytes(64), 44 + 3 - 8, 64)},
        {"negative RIFF size", riffNegative},
        {"RIFF end beyond 32 bits", riffOverflowing},
        {"cut just after the data chunk's header",
         Bytes(canonical.begin(), canonical.begin() + 44)},
        {"cut three bytes into the audio", Bytes(canonical.begin(), canonical.begin() + 47)},
        {"cut inside the data chunk's header", Bytes(canonical.begin(), canonical.begin() + 42)},
        {"seven bytes", Bytes{'R', 'I', 'F', 'F', 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Locate(c.file)) << c.name;
    }
    const std::optional<AudioDataLayout> oneFrame = Locate(WithSizes(PatternBytes(64), 44 - 4, 64));
    ASSERT_TRUE(oneFrame);
    EXPECT_EQ(oneFrame->dataBytes, 4);
}

// A header-only file, as a recorder that stopped at once leaves it, is audio of no length.
TEST(AudioDataLocationTest, ADataChunkThatHoldsWhatItDeclaresAndNoFrameIsAudioOfNoLength) {
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"empty data chunk", WaveBytes({})},
        {"a data size of 0 and nothing after it", WithSizes({}, 0, 0)},
        {"streaming sizes and nothing after them", WithSizes({}, 0xFFFFFFFFu, 0xFFFFFFFFu)},
        {"three bytes of audio", WaveBytes(PatternBytes(3))},
        {"an empty data chunk and a tag list after it",
         WaveBytes({}, {}, {}, {InfoList({{"INAM", Text("t")}})})},
    };
    for (const auto& c : cases) {
        const std::optional<AudioDataLayout> layout = Locate(c.file);
        ASSERT_TRUE(layout) << c.name;
        EXPECT_EQ(layout->dataOffset, 44) << c.name;
        EXPECT_EQ(layout->dataBytes, 0) << c.name;
    }
}

TEST(AudioDataLocationTest, TheRiffSizeClaimsAnEndOnlyBesideADataSizeThatHolds) {
    const struct {
        const char* name;
        uint32_t riffSize;
        uint32_t dataSize;
        std::optional<int64_t> claimed;
        bool fits;
    } cases[] = {
        {"written", 40, 4, 48, true},
        {"streaming", 0xFFFFFFFFu, 4, std::nullopt, true},
        {"left at 0", 0, 4, std::nullopt, true},
        {"near the top of the range", 0xFFFFFFFEu, 4, int64_t{0xFFFFFFFEu} + 8, false},
        {"small", 1, 4, 9, true},
        {"beside a data size left at 0", 36, 0, std::nullopt, true},
        {"beside a data size past the end", 0x80000023u, 0x7FFFFFFFu, std::nullopt, true},
    };
    for (const auto& c : cases) {
        const Bytes file = WithSizes(PatternBytes(4), c.riffSize, c.dataSize);
        const std::optional<platform::DataChunk> data = platform::FindDataChunk(
            MemoryReader(file), static_cast<int64_t>(file.size()), kFrameBytes);
        ASSERT_TRUE(data) << c.name;
        EXPECT_EQ(data->riffEnd, c.claimed) << c.name;
        EXPECT_EQ(FitsThirtyTwoBitOffsets(static_cast<int64_t>(file.size()), data->riffEnd), c.fits)
            << c.name;
    }
    EXPECT_FALSE(FitsThirtyTwoBitOffsets(int64_t{1} << 31, std::nullopt));
}

TEST(AudioDataLocationTest,
     TheWalkMeetsEachChunkAndTakesTheUnpaddedStepOnlyWhereThePadLeadsNowhere) {
    const Chunk odd{"ICMT", Text("see the data!")};
    // Where the pad byte is missing, the bytes one past the odd body can be printable ("ata" and
    // the low byte of a size of 32) but lead nowhere.
    const Chunk printableSize{"data", Bytes(0x20)};
    // A pad byte that is not 0 makes the step without it printable too; the padded step, which
    // leads on, is taken.
    Bytes spacePadded = ChunkBytes(odd, false);
    spacePadded.push_back(' ');
    const Bytes empty = WaveBytes({});
    const struct {
        const char* name;
        Bytes file;
        std::vector<std::string> ids;
    } cases[] = {
        {"padded", WithBefore({ChunkBytes(odd)}, PatternBytes(8)), {"fmt ", "ICMT", "data"}},
        {"unpadded",
         WithBefore({ChunkBytes(odd, false)}, PatternBytes(8)),
         {"fmt ", "ICMT", "data"}},
        {"two unpadded in a row",
         WithBefore({ChunkBytes(odd, false), ChunkBytes(odd, false)}, PatternBytes(8)),
         {"fmt ", "ICMT", "ICMT", "data"}},
        {"unpadded, the padded step landing on printable bytes",
         RiffWave({ChunkBytes(FormatChunk()), ChunkBytes(odd, false), ChunkBytes(printableSize)}),
         {"fmt ", "ICMT", "data"}},
        {"padded with a space",
         WithBefore({spacePadded, ChunkBytes(Chunk{"LIST", Text("abcd")})}, PatternBytes(8)),
         {"fmt ", "ICMT", "LIST", "data"}},
        {"unpadded at the end of the file",
         RiffWave({ChunkBytes(FormatChunk()), ChunkBytes(Chunk{"data", Bytes(4)}),
                   ChunkBytes(odd, false)}),
         {"fmt ", "data", "ICMT"}},
        {"a zero chunk ends the walk",
         RiffWave({ChunkBytes(FormatChunk()), Bytes(8, 0), ChunkBytes(Chunk{"data", Bytes(4)})}),
         {"fmt "}},
        {"an id of control characters ends it",
         RiffWave({ChunkBytes(FormatChunk()), ChunkBytes(Chunk{"LI\tT", Bytes(4)}),
                   ChunkBytes(Chunk{"data", Bytes(4)})}),
         {"fmt "}},
        {"a streaming data size ends it",
         FfmpegWav(PatternBytes(400), Ffmpeg::ToPipe),
         {"fmt ", "LIST", "data"}},
        {"a header cut short ends it", Bytes(empty.begin(), empty.begin() + 43), {"fmt "}},
    };
    for (const auto& c : cases) {
        platform::ChunkWalk walk(MemoryReader(c.file), static_cast<int64_t>(c.file.size()));
        std::vector<std::string> ids;
        while (const std::optional<platform::RiffChunk> chunk = walk.Next()) {
            ids.emplace_back(chunk->id.begin(), chunk->id.end());
        }
        EXPECT_EQ(ids, c.ids) << c.name;
        EXPECT_FALSE(walk.Next()) << c.name << ": the walk stays ended";
    }
}

// A file that is not held in memory: head at its start, tail at its end and zeros between, as a
// sparse file reads; each read is counted.
struct VirtualFile {
    Bytes head;
    Bytes tail;
    int64_t length;
    int reads = 0;

    platform::ReadAt Reader() {
        return [this](int64_t offset, uint8_t* out, size_t count) -> size_t {
            ++reads;
            const size_t n = static_cast<size_t>(
                std::clamp<int64_t>(length - offset, 0, static_cast<int64_t>(count)));
            const int64_t tailAt = length - static_cast<int64_t>(tail.size());
            for (size_t i = 0; i < n; ++i) {
                const int64_t at = offset + static_cast<int64_t>(i);
                out[i] = at < static_cast<int64_t>(head.size()) ? head[at]
                         : at >= tailAt                         ? tail[at - tailAt]
                                                                : 0;
            }
            return n;
        };
    }
};

TEST(AudioDataLocationTest, TheWalkReadsChunkHeadersThroughABufferAndStopsAtZeros) {
    // Nearly 2 GiB of zeros after the format chunk, the data chunk at the end: the walk ends at
    // the first zero id, and the search of the first bytes finds no "data".
    const Bytes empty = WaveBytes({});
    const Bytes header(empty.begin(), empty.begin() + 36);
    VirtualFile zeros{header, layouts::ChunkBytes(Chunk{"data", PatternBytes(4000)}),
                      std::numeric_limits<int32_t>::max() - 1};
    PutLe32(zeros.head, 4, static_cast<uint32_t>(zeros.length - 8));
    EXPECT_FALSE(LocateAudioData(zeros.Reader(), zeros.length));
    EXPECT_LE(zeros.reads, 3);
    // Two thousand small chunks before the data chunk: their headers come a buffer at a time.
    std::vector<Bytes> pieces{ChunkBytes(FormatChunk())};
    for (int i = 0; i < 2000; ++i) {
        pieces.push_back(ChunkBytes(Chunk{"JUNK", Bytes(2)}));
    }
    pieces.push_back(ChunkBytes(Chunk{"data", PatternBytes(4000)}));
    const Bytes many = RiffWave(pieces);
    VirtualFile manyChunks{many, {}, static_cast<int64_t>(many.size())};
    const std::optional<AudioDataLayout> layout =
        LocateAudioData(manyChunks.Reader(), manyChunks.length);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->dataOffset, 36 + 2000 * 10 + 8);
    EXPECT_EQ(layout->dataBytes, 4000);
    EXPECT_LE(manyChunks.reads, 1 + 2 + 1);
}

// Open and the media device agree on the audio: what the device plays from the start is
// exactly the bytes the dialog shows and repairs.
TEST(AudioDataLocationTest, TheMediaDevicePlaysExactlyTheAudioThatOpenFound) {
    for (const LayoutCase& c : Layouts()) {
        DialogRig rig;
        rig.Start();
        WriteFileBytes(rig.folder.File("take.wav"), c.file);
        OpenThroughMenu(rig, rig.folder.File("take.wav"));
        ASSERT_EQ(rig.dlg.m_nDataOffset, c.offset) << c.name;
        ASSERT_EQ(rig.dlg.m_nDataBytes, c.bytes) << c.name;
        rig.recording->Clear();
        ASSERT_EQ(rig.media.SendString("open " + rig.CopyA() + " alias mcitest"), 0) << c.name;
        ASSERT_EQ(rig.media.SendString("play mcitest"), 0) << c.name;
        ASSERT_TRUE(rig.recording->WaitForEnd(std::chrono::seconds(10))) << c.name;
        EXPECT_EQ(rig.recording->Bytes(), PatternBytes(4000)) << c.name;
        rig.media.SendString("close mcitest");
    }
}

}  // namespace
