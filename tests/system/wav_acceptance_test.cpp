// Which files Open accepts: RIFF/WAVE whose format chunk, wherever it stands, says CD-quality PCM;
// and with which words it refuses the others.

#include "document/wav_acceptance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "document/open_refusals.h"
#include "support/wave_file.h"
#include "support/writer_layouts.h"

namespace {

using layouts::ChunkBytes;
using layouts::ExtensibleFormatChunk;
using layouts::FormatChunk;
using layouts::RiffWave;

// The text that refuses the file, or "" when it is accepted.
std::string Judged(const Bytes& file) {
    // The reader serves the bytes held in memory, and the length is passed beside it as a signed
    // 64-bit value, so the tests judge files without writing any to disk.
    const WavVerdict verdict =
        JudgeWavFile(layouts::MemoryReader(file), static_cast<int64_t>(file.size()));
    // A verdict has two consistent forms: a layout and a null refusal, or a refusal and no layout.
    // Since every call of this helper checks that, the tests built on it need not. It is an EXPECT
    // because a fatal ASSERT cannot stand in a function that returns a value.
    EXPECT_EQ(verdict.layout.has_value(), verdict.refusal == nullptr);
    // A null refusal becomes "", since a std::string cannot be built from null. Callers therefore
    // compare the words by content, not by pointer.
    return verdict.refusal ? verdict.refusal : "";
}

// A file of format chunk format before the audio, with chunks before it.
Bytes WithFormat(const Chunk& format, const std::vector<Chunk>& before = {}) {
    // The pieces stand in the file in the order they are pushed: the chunks of before, the format
    // chunk, then 400 bytes of audio. A refusal thus comes from the format or its place, not from
    // missing audio.
    std::vector<Bytes> pieces;
    for (const Chunk& chunk : before) {
        pieces.push_back(ChunkBytes(chunk));
    }
    pieces.push_back(ChunkBytes(format));
    pieces.push_back(ChunkBytes(Chunk{"data", PatternBytes(400)}));
    return RiffWave(pieces);
}

// One byte to overwrite in the canonical 444-byte file. The offset is used unchecked, so it must
// stay below that length.
struct ByteCase {
    const char* name;
    size_t offset;
    uint8_t value;
    const char* refusal;  // "" when accepted
};

// In a canonical file every byte of the channel count, the sample rate and the bits per sample
// decides, with the RIFF and WAVE ids and the whole format tag; the byte rate and the block align
// do not.
TEST(WavAcceptanceTest, ACanonicalFileIsJudgedByItsWholeFormatFieldsItsIdsAndItsTag) {
    // Fields are little-endian, so 44100 (0xAC44) has 0x44 at offset 24 and 0xAC at 25, while
    // 48000 is 0xBB80. The high-byte rows leave the low byte fitting: a 1 at offset 23 makes 2
    // channels into 258, and a 1 at 35 makes 16 bits into 272. A check that read only the low
    // bytes would accept them.
    const ByteCase cases[] = {
        {"mono", 22, 1, kNotCdQuality},
        {"48 kHz low byte", 24, 0x80, kNotCdQuality},
        {"48 kHz high byte", 25, 0xBB, kNotCdQuality},
        {"8-bit", 34, 8, kNotCdQuality},
        {"24-bit", 34, 24, kNotCdQuality},
        {"channel high byte", 23, 1, kNotCdQuality},
        {"rate byte 26", 26, 7, kNotCdQuality},
        {"rate byte 27", 27, 9, kNotCdQuality},
        {"bits high byte", 35, 1, kNotCdQuality},
        {"byte rate", 28, 0, ""},
        {"block align", 32, 9, ""},
        {"format tag 3, floating point", 20, 3, kNotCdQuality},
        {"format tag 0x0101", 21, 1, kNotCdQuality},
        {"RIFF id", 0, 'X', kNotWave},
        {"WAVE id", 8, 'X', kNotWave},
        {"WAVE id, last byte", 11, 'X', kNotWave},
        {"RIFX, big-endian RIFF", 3, 'X', kNotWave},
    };
    const Bytes valid = WaveBytes(PatternBytes(400));
    // The untouched file must pass first; otherwise a refusal below could come from something
    // other than the changed byte.
    ASSERT_EQ(Judged(valid), "");
    for (const ByteCase& c : cases) {
        // Each row starts from a fresh copy, so that changes do not add up.
        Bytes file = valid;
        file[c.offset] = c.value;
        EXPECT_EQ(Judged(file), c.refusal) << c.name;
    }
}

TEST(WavAcceptanceTest, TheFormatIsReadFromItsChunkWhereverItStands) {
    // Chunks that broadcast and editing tools write before the format chunk.
    Bytes info = layouts::Text("INFOICMT");
    // A sub-chunk's little-endian size, 4, and its text. It completes the ICMT entry inside the
    // LIST body, which a search for the format chunk has to step over as a whole.
    const Bytes comment = {4, 0, 0, 0, 't', 'a', 'k', 'e'};
    info.insert(info.end(), comment.begin(), comment.end());
    const std::vector<Chunk> before = {Chunk{"bext", PatternBytes(602, 3)}, Chunk{"LIST", info},
                                       Chunk{"JUNK", Bytes(92, 0)}};
    // Cutting this body to 14 bytes, as a row below does, takes away the bits per sample, which
    // stand at bytes 14 and 15 of it.
    const Bytes pcm = FormatChunk().body;
    // Two rows hold fitting CD values that still must not count: tag 0xFFFE without the sub-format
    // that would say PCM, and a good body under the id "fmtx".
    const struct {
        const char* name;
        Chunk format;
        const char* refusal;
    } formats[] = {
        {"CD quality", FormatChunk(), ""},
        {"mono", FormatChunk({1, 44100, 16}), kNotCdQuality},
        {"48 kHz", FormatChunk({2, 48000, 16}), kNotCdQuality},
        {"24-bit", FormatChunk({2, 44100, 24}), kNotCdQuality},
        {"floating point", FormatChunk({2, 44100, 16}, 3), kNotCdQuality},
        {"extensible PCM", ExtensibleFormatChunk(layouts::kPcmSubFormat), ""},
        {"extensible floating point", ExtensibleFormatChunk(layouts::kFloatSubFormat),
         kNotCdQuality},
        {"extensible mono PCM", ExtensibleFormatChunk(layouts::kPcmSubFormat, {1, 44100, 16}),
         kNotCdQuality},
        {"extensible tag without its extension", FormatChunk({}, 0xFFFE), kNotCdQuality},
        {"a format chunk of 14 bytes", Chunk{"fmt ", Bytes(pcm.begin(), pcm.begin() + 14)},
         kNotCdQuality},
        {"no format chunk", Chunk{"fmtx", FormatChunk().body}, kNotCdQuality},
    };
    for (const auto& f : formats) {
        EXPECT_EQ(Judged(WithFormat(f.format)), f.refusal) << f.name << ", first";
        // Each preceding chunk is tried alone before all three together, so a failure names the
        // chunk that hides the format.
        for (const Chunk& chunk : before) {
            EXPECT_EQ(Judged(WithFormat(f.format, {chunk})), f.refusal)
                << f.name << ", after " << chunk.id;
        }
        EXPECT_EQ(Judged(WithFormat(f.format, before)), f.refusal) << f.name << ", after all";
    }
}

TEST(WavAcceptanceTest, FilesThatAreNoWaveFilesOrRf64AreRefusedWithWordsOfTheirOwn) {
    // The bytes 22, 24, 25 and 34 of CD quality, in files of other kinds.
    Bytes aiffLike = WaveBytes(PatternBytes(400));
    // Only the two ids change; the rest of the file stays a valid CD-quality layout, so the ids
    // alone must refuse it.
    std::copy_n("FORM", 4, aiffLike.begin());
    std::copy_n("AIFF", 4, aiffLike.begin() + 8);
    Bytes noHeader(400, 0);
    // 2 channels, 44100 Hz as 0x44 and 0xAC, and 16 bits, at the offsets of a canonical header but
    // with no ids around them.
    noHeader[22] = 2;
    noHeader[24] = 0x44;
    noHeader[25] = 0xAC;
    noHeader[34] = 16;
    // The short rows probe the ends of the id checks: eleven bytes stop one short of "WAVE", while
    // the four bytes "RF64" are enough for the refusal of their own.
    const struct {
        const char* name;
        Bytes file;
        const char* refusal;
    } cases[] = {
        {"FORM/AIFF", aiffLike, kNotWave},
        {"no header, fitting bytes", noHeader, kNotWave},
        {"RIFF without WAVE", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V'}, kNotWave},
        {"empty", {}, kNotWave},
        {"ffmpeg -rf64 always", layouts::FfmpegWav(PatternBytes(400), layouts::Ffmpeg::Rf64Always),
         kRf64},
        {"RF64 and nothing more", Bytes{'R', 'F', '6', '4'}, kRf64},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Judged(c.file), c.refusal) << c.name;
    }
    // A canonical file cut inside its format chunk says no format; cut after it, no audio.
    const Bytes valid = WaveBytes(PatternBytes(400));
    // The bits per sample fill bytes 34 and 35. A cut at 30 or 35 leaves that field incomplete,
    // while one at 36 keeps the whole format chunk and drops everything from the data id on.
    EXPECT_EQ(Judged(Bytes(valid.begin(), valid.begin() + 30)), kNotCdQuality);
    EXPECT_EQ(Judged(Bytes(valid.begin(), valid.begin() + 35)), kNotCdQuality);
    EXPECT_EQ(Judged(Bytes(valid.begin(), valid.begin() + 36)), kNoUsableAudio);
}

TEST(WavAcceptanceTest, TheFormatIsJudgedBeforeTheSizeAndTheSizeBeforeTheAudio) {
    // Each file also carries a later fault, so the refusal shows which check comes first: this one
    // has a wrong format and a wrong size, the next a wrong size and no data chunk, the last only
    // the missing data chunk.
    Bytes monoClaimingTooMuch = WaveBytes(PatternBytes(400), {1, 44100, 16});
    // Offset 4 holds the RIFF size; 0x80000000 is 2^31, one more than a signed 32-bit value can
    // hold.
    PutLe32(monoClaimingTooMuch, 4, 0x80000000u);
    Bytes claimingTooMuch = WaveBytes(PatternBytes(400));
    PutLe32(claimingTooMuch, 4, 0x80000000u);
    // The id becomes "Data", which does not count as "data": ids are matched with their case.
    claimingTooMuch[36] = 'D';
    Bytes noAudio = WaveBytes(PatternBytes(400));
    noAudio[36] = 'D';
    EXPECT_EQ(Judged(monoClaimingTooMuch), kNotCdQuality);
    EXPECT_EQ(Judged(claimingTooMuch), kTooLarge);
    EXPECT_EQ(Judged(noAudio), kNoUsableAudio);
}

TEST(WavAcceptanceTest, AnAcceptedFileCarriesItsAudioLayout) {
    const Bytes file =
        WithFormat(ExtensibleFormatChunk(layouts::kPcmSubFormat), {Chunk{"JUNK", Bytes(28, 0)}});
    const WavVerdict verdict =
        JudgeWavFile(layouts::MemoryReader(file), static_cast<int64_t>(file.size()));
    // Fatal, because the lines below dereference the layout.
    ASSERT_TRUE(verdict.layout);
    // The RIFF header takes 12 bytes, JUNK 8 + 28 = 36, the extensible format chunk 8 + 40 = 48
    // and the data chunk's own header 8, so the audio starts at byte 104.
    EXPECT_EQ(verdict.layout->dataOffset, 12 + 36 + 48 + 8);
    EXPECT_EQ(verdict.layout->dataBytes, 400);
}

// A refused file is told for what it is, so that the user knows what to convert: that it is no
// WAV file, its format with its sample width, channels and rate, or, when its length or its audio
// refused it, that and its length. An accepted file needs no words.
TEST(WavAcceptanceTest, ARefusedFileIsDescribedByWhatItIs) {
    const Bytes pcm = FormatChunk().body;
    Bytes claimingTooMuch = WaveBytes(PatternBytes(400));
    PutLe32(claimingTooMuch, 4, 0x80000000u);
    Bytes noAudio = WaveBytes(PatternBytes(400));
    noAudio[36] = 'D';
    // The width is set to 32 bits first, then the tag's low byte to 3, giving plain floating point
    // without an extension.
    Bytes floatTag = WaveBytes(PatternBytes(400), {2, 44100, 32});
    floatTag[20] = 3;
    // The size row shows both lengths: 12 + 24 + 8 + 400 = 444 bytes in the file, and
    // 2,147,483,648 + 8 = 2,147,483,656 by its header, as the RIFF size leaves out its first 8
    // bytes. An unknown tag is shown as four hex digits in place of the sample width.
    const struct {
        const char* name;
        Bytes file;
        const char* refusal;
        std::string description;
    } cases[] = {
        {"24-bit at 48 kHz", WaveBytes(PatternBytes(400), {2, 48000, 24}), kNotCdQuality,
         "24 ビット、2 チャンネル、48000 Hz"},
        {"mono", WaveBytes(PatternBytes(400), {1, 44100, 16}), kNotCdQuality,
         "16 ビット、1 チャンネル、44100 Hz"},
        {"six channels at 96 kHz", WaveBytes(PatternBytes(400), {6, 96000, 16}), kNotCdQuality,
         "16 ビット、6 チャンネル、96000 Hz"},
        {"floating point", floatTag, kNotCdQuality, "32 ビット浮動小数点、2 チャンネル、44100 Hz"},
        {"extensible floating point",
         WithFormat(ExtensibleFormatChunk(layouts::kFloatSubFormat, {2, 44100, 32})), kNotCdQuality,
         "32 ビット浮動小数点、2 チャンネル、44100 Hz"},
        {"extensible 24-bit PCM",
         WithFormat(ExtensibleFormatChunk(layouts::kPcmSubFormat, {2, 44100, 24})), kNotCdQuality,
         "24 ビット、2 チャンネル、44100 Hz"},
        {"MPEG layer 3", WithFormat(FormatChunk({2, 22050, 0}, 0x55)), kNotCdQuality,
         "PCM 以外の形式（0x0055）、2 チャンネル、22050 Hz"},
        {"extensible tag without its extension", WithFormat(FormatChunk({}, 0xFFFE)), kNotCdQuality,
         "PCM 以外の形式（0xFFFE）、2 チャンネル、44100 Hz"},
        {"a format chunk of 14 bytes",
         WithFormat(Chunk{"fmt ", Bytes(pcm.begin(), pcm.begin() + 14)}), kNotCdQuality,
         "音声の形式が読めません（fmt チャンクが 14 バイト）"},
        {"no format chunk", WithFormat(Chunk{"fmtx", pcm}), kNotCdQuality,
         "音声の形式を示す fmt チャンクがありません"},
        {"text", Bytes{'n', 'o', 't', 'e', 's', '\n'}, kNotWave, "WAV ファイルではありません"},
        {"ffmpeg -rf64 always", layouts::FfmpegWav(PatternBytes(400), layouts::Ffmpeg::Rf64Always),
         kRf64, "16 ビット、2 チャンネル、44100 Hz"},
        {"a RIFF size of 2^31", claimingTooMuch, kTooLarge,
         "16 ビット、2 チャンネル、44100 Hz、444 バイト（ヘッダーでは 2147483656 バイト）"},
        {"no data chunk", noAudio, kNoUsableAudio, "16 ビット、2 チャンネル、44100 Hz、444 バイト"},
        {"CD quality", WaveBytes(PatternBytes(400)), nullptr, ""},
    };
    for (const auto& c : cases) {
        // The verdict is taken directly rather than through Judged, which would drop the
        // description.
        const WavVerdict verdict =
            JudgeWavFile(layouts::MemoryReader(c.file), static_cast<int64_t>(c.file.size()));
        // EXPECT_STREQ accepts null on both sides, as the CD-quality row needs, and fails when
        // only one side is null.
        EXPECT_STREQ(verdict.refusal, c.refusal) << c.name;
        EXPECT_EQ(verdict.description, c.description) << c.name;
    }
}

}  // namespace
