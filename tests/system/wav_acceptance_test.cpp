// The header test and where the audio data of a file lies.

#include "document/wav_acceptance.h"

#include <gtest/gtest.h>

#include "support/wave_file.h"

namespace {

struct HeaderCase {
    const char* name;
    size_t offset;
    uint8_t value;
    bool accepted;
};

TEST(HeaderTest, TestsOnlyBytes22_24_25And34) {
    const HeaderCase cases[] = {
        {"mono", 22, 1, false},
        {"48 kHz low byte", 24, 0x80, false},
        {"48 kHz high byte", 25, 0xBB, false},
        {"8-bit", 34, 8, false},
        {"24-bit", 34, 24, false},
        {"channel high byte", 23, 1, true},
        {"rate byte 26", 26, 7, true},
        {"rate byte 27", 27, 9, true},
        {"bits high byte", 35, 1, true},
        {"RIFF id", 0, 'X', true},
        {"format code", 20, 3, true},
    };
    const Bytes valid = WaveBytes(PatternBytes(400));
    ASSERT_TRUE(IsAcceptedHeader(valid.data(), valid.size()));
    for (const HeaderCase& c : cases) {
        Bytes header = valid;
        header[c.offset] = c.value;
        EXPECT_EQ(IsAcceptedHeader(header.data(), header.size()), c.accepted) << c.name;
    }
}

TEST(HeaderTest, RefusesRealFilesOfOtherShapes) {
    const WaveShape shapes[] = {
        {1, 44100, 16}, {2, 48000, 16}, {2, 44100, 8}, {2, 44100, 24}, {2, 22050, 16}};
    for (const WaveShape& shape : shapes) {
        const Bytes file = WaveBytes(PatternBytes(100), shape);
        EXPECT_FALSE(IsAcceptedHeader(file.data(), file.size()))
            << shape.channels << " ch " << shape.samplesPerSec << " Hz " << shape.bitsPerSample;
    }
}

TEST(HeaderTest, NeedsThirtyFiveBytes) {
    const Bytes valid = WaveBytes(PatternBytes(100));
    EXPECT_TRUE(IsAcceptedHeader(valid.data(), 35));
    EXPECT_FALSE(IsAcceptedHeader(valid.data(), 34));
    EXPECT_FALSE(IsAcceptedHeader(valid.data(), 0));
}

TEST(AudioDataTest, FirstDataTagWinsAndRiffSizeGivesTheCount) {
    const Bytes frames = PatternBytes(4000);
    struct Case {
        const char* name;
        Bytes file;
        int32_t offset;
        int32_t bytes;
    };
    const Bytes textWithData = {'x', 'd', 'a', 't', 'a', 'y'};
    const Case cases[] = {
        {"canonical", WaveBytes(frames), 44, 4000},
        // "data" inside a text chunk before the data chunk: found at 36 + 8 + 1.
        {"text chunk", WaveBytes(frames, {}, {Chunk{"LIST", textWithData}}), 45 + 8, 4058 - 53},
        // A chunk after the data chunk counts as audio data.
        {"chunk after", WaveBytes(frames, {}, {}, {Chunk{"junk", PatternBytes(10)}}), 44, 4018},
    };
    for (const Case& c : cases) {
        const std::optional<AudioDataLayout> layout = LocateAudioData(c.file.data(), c.file.size());
        ASSERT_TRUE(layout) << c.name;
        EXPECT_EQ(layout->dataOffset, c.offset) << c.name;
        EXPECT_EQ(layout->dataBytes, c.bytes) << c.name;
    }
}

TEST(AudioDataTest, RefusesFilesWithoutUsableAudio) {
    Bytes noTag = WaveBytes(PatternBytes(64));
    noTag[36] = 'D';
    Bytes riffAtOffset = WaveBytes(PatternBytes(64));
    PutLe32(riffAtOffset, 4, 44 - 8);
    Bytes riffNegative = WaveBytes(PatternBytes(64));
    PutLe32(riffNegative, 4, 0xFFFFFFF0u);
    Bytes riffOverflowing = WaveBytes(PatternBytes(64));
    PutLe32(riffOverflowing, 4, 0x7FFFFFFCu);
    const std::pair<const char*, Bytes> cases[] = {
        {"no data tag", noTag},
        {"total length at the data offset", riffAtOffset},
        {"negative RIFF size", riffNegative},
        {"total length beyond 32 bits", riffOverflowing},
    };
    for (const auto& [name, file] : cases) {
        EXPECT_FALSE(LocateAudioData(file.data(), file.size())) << name;
    }
    Bytes oneByte = WaveBytes(PatternBytes(64));
    PutLe32(oneByte, 4, 44 + 1 - 8);
    ASSERT_TRUE(LocateAudioData(oneByte.data(), oneByte.size()));
    EXPECT_EQ(LocateAudioData(oneByte.data(), oneByte.size())->dataBytes, 1);
}

TEST(AudioDataTest, DataTagMustLieWhollyWithinTheBytesRead) {
    const Bytes bytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'd', 'a', 't'};
    EXPECT_FALSE(FindDataTag(bytes.data(), bytes.size()));
    EXPECT_EQ(FindDataTag(bytes.data() + 7, 4), std::nullopt);
    const Bytes tagAtEnd = {'x', 'd', 'a', 't', 'a'};
    EXPECT_EQ(FindDataTag(tagAtEnd.data(), tagAtEnd.size()), 1);
}

}  // namespace
