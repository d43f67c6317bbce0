// The examination of a column's frames in each vector unit against the plain loop, sample by
// sample, and the two channels' envelopes of one pass against those of the two scans' own reads.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/wave_file.h"
#include "view/column_envelope.h"
#include "view/frame_extremes.h"

namespace {

// Runs a test with FindFrameExtremes forced to one unit, and gives the machine's own back after.
class EachVectorUnit : public ::testing::TestWithParam<VectorUnit> {
  protected:
    void SetUp() override {
        if (!UseVectorUnit(GetParam())) {
            GTEST_SKIP() << "this machine lacks the unit";
        }
    }
    void TearDown() override { ASSERT_TRUE(UseVectorUnit(before_)); }

  private:
    VectorUnit before_ = VectorUnitInUse();
};

std::string UnitName(const ::testing::TestParamInfo<VectorUnit>& info) {
    switch (info.param) {
        case VectorUnit::Plain:
            return "Plain";
        case VectorUnit::Sse2:
            return "Sse2";
        case VectorUnit::Avx2:
            return "Avx2";
        case VectorUnit::Avx512:
            return "Avx512";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Units, EachVectorUnit,
                         ::testing::Values(VectorUnit::Plain, VectorUnit::Sse2, VectorUnit::Avx2,
                                           VectorUnit::Avx512),
                         UnitName);

int16_t SampleAt(const uint8_t* bytes, int32_t at) {
    return static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8);
}

void PutSample(Bytes& bytes, size_t at, int32_t value) {
    bytes[at] = static_cast<uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// The examination sample by sample: the left samples at j = 0, 4, 8, ... and the right ones at
// j = 2, 6, 10, ... while both bytes of a sample lie below length.
FrameExtremes PlainLoop(const uint8_t* bytes, int32_t length) {
    FrameExtremes found{{INT16_MIN, INT16_MAX, false}, {INT16_MIN, INT16_MAX, false}};
    for (int32_t j = 0; j + 1 < length; j += 4) {
        found.left.largest = std::max(found.left.largest, SampleAt(bytes, j));
        found.left.smallest = std::min(found.left.smallest, SampleAt(bytes, j));
        found.left.any = true;
    }
    for (int32_t j = 2; j + 1 < length; j += 4) {
        found.right.largest = std::max(found.right.largest, SampleAt(bytes, j));
        found.right.smallest = std::min(found.right.smallest, SampleAt(bytes, j));
        found.right.any = true;
    }
    return found;
}

// Where a sample of a stretch of frameCount frames is planted: the first, the last or another.
int32_t SomeFrame(std::mt19937& random, int32_t frameCount) {
    switch (random() % 3) {
        case 0:
            return 0;
        case 1:
            return frameCount - 1;
        default:
            return static_cast<int32_t>(random() % static_cast<uint32_t>(frameCount));
    }
}

// A stretch of length bytes at offset lead of the returned bytes, followed by bytes at an
// extreme, so that any byte past the stretch taken as a sample shows. Each channel has samples of
// its own range, the left ones within ±12000 and the right within ±6000, and its largest and
// smallest planted at its first, last or another frame, so that a sample counted in the wrong
// channel shows too.
Bytes RandomStretch(std::mt19937& random, int32_t length, int32_t lead) {
    Bytes bytes(static_cast<size_t>(lead + length) + 70);
    std::uniform_int_distribution<int32_t> left(-12000, 12000);
    std::uniform_int_distribution<int32_t> right(-6000, 6000);
    for (size_t j = 0; j + 4 <= static_cast<size_t>(length); j += 4) {
        PutSample(bytes, lead + j, left(random));
        PutSample(bytes, lead + j + 2, right(random));
    }
    // Whole words only: a stretch of odd length ends in half a sample.
    const int32_t frames = (length + 2) / 4;
    if (frames > 0) {
        PutSample(bytes, lead + 4 * static_cast<size_t>(SomeFrame(random, frames)),
                  12001 + static_cast<int32_t>(random() % 20000));
        PutSample(bytes, lead + 4 * static_cast<size_t>(SomeFrame(random, frames)),
                  -12001 - static_cast<int32_t>(random() % 20000));
    }
    const int32_t rightFrames = (length) / 4;
    if (rightFrames > 0) {
        PutSample(bytes, lead + 4 * static_cast<size_t>(SomeFrame(random, rightFrames)) + 2,
                  6001 + static_cast<int32_t>(random() % 5000));
        PutSample(bytes, lead + 4 * static_cast<size_t>(SomeFrame(random, rightFrames)) + 2,
                  -6001 - static_cast<int32_t>(random() % 5000));
    }
    const uint8_t past = random() % 2 ? 0x7F : 0x80;
    std::fill(bytes.begin() + lead + length, bytes.end(), past);
    return bytes;
}

std::string Describe(const ChannelExtremes& c) {
    return c.any ? std::to_string(c.largest) + ".." + std::to_string(c.smallest) : "none";
}

bool Same(const ChannelExtremes& a, const ChannelExtremes& b) {
    return a.any == b.any && (!a.any || (a.largest == b.largest && a.smallest == b.smallest));
}

// Every length up to a few vectors, the ends of two-vector passes, the columns the benchmarks
// read, the largest column and some at random.
std::vector<int32_t> StretchLengths(std::mt19937& random) {
    std::vector<int32_t> lengths;
    for (int32_t length = 0; length <= 300; ++length) {
        lengths.push_back(length);
    }
    for (const int32_t end : {384, 512, 640, 1024, 4096, 9344, 16932, kColumnBufferBytes}) {
        for (int32_t d = -5; d <= 3; ++d) {
            lengths.push_back(std::min(end + d, kColumnBufferBytes));
        }
    }
    std::uniform_int_distribution<int32_t> any(2, kColumnBufferBytes);
    for (int i = 0; i < 20; ++i) {
        lengths.push_back(any(random));
    }
    return lengths;
}

TEST_P(EachVectorUnit, FindsTheExtremesOfThePlainLoop) {
    std::mt19937 random(6205);
    int32_t mismatches = 0;
    std::string first;
    for (const int32_t length : StretchLengths(random)) {
        // Loads that start anywhere, not only at the column buffer's start.
        for (const int32_t lead : {0, 1, 2, 36}) {
            const Bytes bytes = RandomStretch(random, length, lead);
            const FrameExtremes found = FindFrameExtremes(bytes.data() + lead, length);
            const FrameExtremes plain = PlainLoop(bytes.data() + lead, length);
            if (!Same(found.left, plain.left) || !Same(found.right, plain.right)) {
                if (mismatches++ == 0) {
                    first = "length " + std::to_string(length) + " from " + std::to_string(lead) +
                            ": " + Describe(found.left) + " / " + Describe(found.right) +
                            " instead of " + Describe(plain.left) + " / " + Describe(plain.right);
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "first: " << first;
}

TEST_P(EachVectorUnit, BothChannelsOfOnePassAreTheEnvelopesOfTheScansOwnReads) {
    std::mt19937 random(9134);
    int32_t mismatches = 0;
    std::string first;
    for (const int32_t length : StretchLengths(random)) {
        const Bytes bytes = RandomStretch(random, length, 0);
        for (const int32_t divisor : {10, 410, 810}) {
            const FrameEnvelopes both = ComputeFrameEnvelopes(bytes.data(), length, divisor);
            const ColumnEnvelope left = ComputeColumnEnvelope(bytes.data(), length, divisor);
            const ColumnEnvelope right =
                ComputeColumnEnvelope(bytes.data() + 2, std::max(length - 2, 0), divisor);
            if (both.left.maximum != left.maximum || both.left.minimum != left.minimum ||
                both.right.maximum != right.maximum || both.right.minimum != right.minimum) {
                if (mismatches++ == 0) {
                    first =
                        "length " + std::to_string(length) + ", divisor " + std::to_string(divisor);
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "first: " << first;
}

}  // namespace
