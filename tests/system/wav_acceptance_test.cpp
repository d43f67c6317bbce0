// The header test on the first bytes of a file.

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

}  // namespace
