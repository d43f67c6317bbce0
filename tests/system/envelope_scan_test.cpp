// The envelope scan: what each column holds after a scan of the active copy, and its drawing.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "res/resource_ids.h"
#include "support/dialog_rig.h"
#include "support/sparse_file.h"
#include "support/wave_file.h"
#include "view/column_buffer.h"
#include "view/column_envelope.h"
#include "view/column_renderer.h"

namespace {

using namespace colours;

// Each read lands at its file position's place within a cache line, and the longest read fits.
TEST(ColumnBufferTest, AReadLandsAlignedAsItsPositionAndFits) {
    std::vector<uint8_t> buffer = MakeColumnBuffer();
    for (const int64_t position : {int64_t{0}, int64_t{2}, int64_t{44}, int64_t{63}, int64_t{64},
                                   int64_t{9404}, int64_t{4294967338}, int64_t{-2}}) {
        const uint8_t* at = ColumnDestination(buffer, position);
        EXPECT_EQ((reinterpret_cast<uintptr_t>(at) - static_cast<uint64_t>(position)) % 64, 0u)
            << position;
        EXPECT_LE(at + kColumnBufferBytes, buffer.data() + buffer.size()) << position;
        EXPECT_GE(at, buffer.data()) << position;
    }
}

TEST(ColumnEnvelopeTest, DividesTowardZeroAndLimitsTo74) {
    struct Case {
        std::vector<int16_t> samples;
        int32_t divisor;
        int16_t maximum;
        int16_t minimum;
    };
    const Case cases[] = {
        {{32767}, 410, 74, 74},          {{-32768}, 410, -74, -74},  {{-409}, 410, 0, 0},
        {{-410, 30340}, 410, 74, -1},    {{750, -750}, 10, 74, -74}, {{32767}, 810, 40, 40},
        {{30339, -30339}, 410, 73, -73},
    };
    for (const Case& c : cases) {
        const Bytes frames = StereoFrames(c.samples, std::vector<int16_t>(c.samples.size(), 1));
        const ColumnEnvelope e =
            ComputeColumnEnvelope(frames.data(), static_cast<int32_t>(frames.size()), c.divisor);
        EXPECT_EQ(e.maximum, c.maximum) << c.samples[0] << " / " << c.divisor;
        EXPECT_EQ(e.minimum, c.minimum) << c.samples[0] << " / " << c.divisor;
    }
    const ColumnEnvelope none = ComputeColumnEnvelope(nullptr, 0, 410);
    EXPECT_EQ(none.maximum, -74);
    EXPECT_EQ(none.minimum, 74);
}

// The column examination, sample by sample: each sample at j = 0, 4, 8, ... while
// j < length - 1 divided toward zero, the extremes of the quotients, then the limit.
ColumnEnvelope PlainEnvelope(const uint8_t* bytes, int32_t length, int32_t divisor) {
    int32_t maximum = -100000;
    int32_t minimum = 100000;
    if (length >= 2) {
        for (int32_t j = 0; j < length - 1; j += 4) {
            const auto sample = static_cast<int16_t>(bytes[j] | bytes[j + 1] << 8);
            maximum = std::max(maximum, sample / divisor);
            minimum = std::min(minimum, sample / divisor);
        }
    } else {
        maximum = -74;
    }
    auto limit = [](int32_t value) { return std::clamp(value, -74, 74); };
    return ColumnEnvelope{static_cast<int16_t>(limit(maximum)),
                          static_cast<int16_t>(limit(minimum))};
}

void PutSample(Bytes& bytes, size_t at, int32_t value) {
    bytes[at] = static_cast<uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// A column of length bytes and some bytes past it. The channel's samples stay within 30 x the
// divisor (at most 16000), so that the limit hides nothing; the other channel's words and the
// bytes past the column are at the extremes, so that any of them taken as a sample shows. The
// column's own largest and smallest samples stand at its first, its last or a random sample.
Bytes RandomColumn(std::mt19937& random, int32_t length, int32_t divisor) {
    constexpr int32_t kBytesPast = 40;
    Bytes bytes(static_cast<size_t>(length) + kBytesPast + 4);
    const int32_t range = std::min(30 * divisor, 16000);
    std::uniform_int_distribution<int32_t> inRange(-range, range);
    for (size_t j = 0; j + 4 <= bytes.size(); j += 4) {
        PutSample(bytes, j, inRange(random));
        PutSample(bytes, j + 2, random() % 2 ? 32767 : -32768);
    }
    const uint8_t past = random() % 2 ? 0x7F : 0x80;
    std::fill(bytes.begin() + length, bytes.end(), past);
    const int32_t samples = length >= 2 ? (length + 2) / 4 : 0;
    if (samples > 0) {
        auto somewhere = [&] {
            switch (random() % 3) {
                case 0:
                    return 0;
                case 1:
                    return samples - 1;
                default:
                    return static_cast<int32_t>(random() % static_cast<uint32_t>(samples));
            }
        };
        const bool extremes = random() % 2;
        std::uniform_int_distribution<int32_t> above(range + 1, range + 5 * divisor);
        PutSample(bytes, 4 * static_cast<size_t>(somewhere()), extremes ? 32767 : above(random));
        PutSample(bytes, 4 * static_cast<size_t>(somewhere()), extremes ? -32768 : -above(random));
    }
    return bytes;
}

TEST(ColumnEnvelopeTest, EqualsThePlainExaminationOnRandomColumns) {
    std::mt19937 random(20240);
    std::vector<int32_t> lengths;
    for (int32_t length = 0; length <= 70; ++length) {
        lengths.push_back(length);
    }
    // Around the ends of the loop's passes of 4096 bytes, and the largest column.
    for (const int32_t end : {4096, 8192, 12288, 122 * 4096, 500000}) {
        for (int32_t d = -4; d <= 4; ++d) {
            lengths.push_back(std::min(end + d, kColumnBufferBytes));
        }
    }
    std::uniform_int_distribution<int32_t> anyLength(2, kColumnBufferBytes);
    for (int i = 0; i < 12; ++i) {
        lengths.push_back(anyLength(random));
    }
    std::uniform_int_distribution<int32_t> anyDivisor(10, 810);
    int32_t mismatches = 0;
    std::string first;
    for (const int32_t length : lengths) {
        // Long columns, the costly ones to make, with the divisor's ends and one other.
        const std::vector<int32_t> divisors =
            length > 20000
                ? std::vector<int32_t>{10, 810, anyDivisor(random)}
                : std::vector<int32_t>{10, 11, 409, 410, 411, 809, 810, anyDivisor(random)};
        for (const int32_t divisor : divisors) {
            const Bytes column = RandomColumn(random, length, divisor);
            const ColumnEnvelope fast = ComputeColumnEnvelope(column.data(), length, divisor);
            const ColumnEnvelope plain = PlainEnvelope(column.data(), length, divisor);
            if (fast.maximum != plain.maximum || fast.minimum != plain.minimum) {
                if (mismatches++ == 0) {
                    first = "length " + std::to_string(length) + ", divisor " +
                            std::to_string(divisor) + ": " + std::to_string(fast.maximum) + ".." +
                            std::to_string(fast.minimum) + " instead of " +
                            std::to_string(plain.maximum) + ".." + std::to_string(plain.minimum);
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "first: " << first;
}

// A file opened through the menu whose frames are given, left and right.
struct Scanned : DialogRig {
    Scanned(const std::vector<int16_t>& left, const std::vector<int16_t>& right,
            int32_t claimedExtraBytes = 0) {
        Start();
        WriteFileBytes(folder.File("take.wav"), WaveBytes(StereoFrames(left, right)));
        OpenThroughMenu(*this, folder.File("take.wav"));
        // Open counts no audio past the file's end; a working copy that holds fewer bytes than
        // the members count is scanned again with the members claiming the extra bytes.
        if (claimedExtraBytes != 0) {
            dlg.m_nDataBytes += claimedExtraBytes;
            dlg.ScanLeftChannel();
            dlg.ScanRightChannel();
        }
    }
};

std::vector<int16_t> Ramp(size_t count, int32_t first, int32_t step) {
    std::vector<int16_t> values;
    for (size_t i = 0; i < count; ++i) {
        values.push_back(static_cast<int16_t>(first + static_cast<int32_t>(i) * step));
    }
    return values;
}

TEST(EnvelopeScanTest, StepOfFourShowsOneFramePerColumn) {
    Scanned s(Ramp(kColumns, -29000, 90), Ramp(kColumns, 28700, -80));
    EXPECT_EQ(s.dlg.m_nColumnStep, 4);
    EXPECT_EQ(s.dlg.m_nColumnStepShown, 4);
    EXPECT_EQ(s.Window().ControlText(IDC_COLUMN_STEP), "4");
    for (int32_t c : {0, 1, 311, 312, 624}) {
        const int16_t left = static_cast<int16_t>((-29000 + c * 90) / 410);
        const int16_t right = static_cast<int16_t>((28700 - 80 * c) / 410);
        EXPECT_EQ(s.dlg.m_envelope[0][c], left) << c;
        EXPECT_EQ(s.dlg.m_envelope[1][c], left) << c;
        EXPECT_EQ(s.dlg.m_envelope[2][c], right) << c;
        EXPECT_EQ(s.dlg.m_envelope[3][c], right) << c;
    }
    EXPECT_EQ(s.dlg.m_nViewEnd, 44 + kColumns * 4);
    // Polyline mode: the upper panel's line passes through the maxima, here at column 311
    // through 75 - (-29000 + 311 x 90) / 410 = 77.
    EXPECT_EQ(PanelPixel(s, true, 311, 77), kBlue);
}

// A negative one-sample click in a column of silence: the last frame of column 300 on the left,
// its first frame on the right. Whenever a column holds two frames or more, each panel shows the
// midline in every column and the click's column from the midline down to the click, whether
// drawn by the scan or redrawn from the envelope.
TEST(EnvelopeScanTest, AClickSharingItsColumnShowsWholeWheneverAColumnHoldsTwoFrames) {
    for (const int32_t framesPerColumn : {2, 6, 11}) {
        const size_t frames = static_cast<size_t>(framesPerColumn) * kColumns;
        std::vector<int16_t> left(frames, 0);
        std::vector<int16_t> right(frames, 0);
        left[static_cast<size_t>(301 * framesPerColumn - 1)] = -25000;  // 75 + 60: row 135
        right[static_cast<size_t>(300 * framesPerColumn)] = -12000;     // 75 + 29: row 104
        Scanned s(left, right);
        ASSERT_EQ(s.dlg.m_nColumnStep, 4 * framesPerColumn);
        auto expectPicture = [&](const char* drawnBy) {
            for (const bool upper : {true, false}) {
                const int32_t clickRow = upper ? 135 : 104;
                int32_t wrong = 0;
                for (int32_t x = 0; x < kColumns; ++x) {
                    for (int32_t y = 0; y < 150; ++y) {
                        const bool blue = y == 75 || (x == 300 && y >= 75 && y < clickRow);
                        wrong += PanelPixel(s, upper, x, y) != (blue ? kBlue : kWhite);
                    }
                }
                EXPECT_EQ(wrong, 0) << framesPerColumn << " frames a column, "
                                    << (upper ? "upper" : "lower") << " panel, " << drawnBy;
            }
        };
        expectPicture("by the scan");
        s.dlg.RedrawPanels();
        expectPicture("by a redraw");
    }
}

TEST(EnvelopeScanTest, RightChannelReadsTwoBytesLaterAndNeverItsTrailingTwo) {
    // Step 8: two frames a column; the left samples are loud, the right ones small.
    const size_t frames = 2 * kColumns;
    std::vector<int16_t> left(frames, 32767);
    std::vector<int16_t> right = Ramp(frames, -2 * kColumns * 20, 40);
    Scanned s(left, right);
    ASSERT_EQ(s.dlg.m_nColumnStep, 8);
    for (int32_t c : {0, 100, 624}) {
        EXPECT_EQ(s.dlg.m_envelope[0][c], 74) << c;
        EXPECT_EQ(s.dlg.m_envelope[2][c], static_cast<int16_t>(right[2 * c + 1] / 410)) << c;
        EXPECT_EQ(s.dlg.m_envelope[3][c], static_cast<int16_t>(right[2 * c] / 410)) << c;
    }
    EXPECT_TRUE(s.windows.MessageBoxes().empty()) << "the last read runs into the file's end";
}

TEST(EnvelopeScanTest, AViewStartingInsideTheAudioIsReadFromItsStartAndEndsAfterIt) {
    // 2500 frames; frame k holds 10 x (k mod 100 - 50) on the left and its negative on the right.
    std::vector<int16_t> left;
    std::vector<int16_t> right;
    for (int32_t k = 0; k < 2500; ++k) {
        left.push_back(static_cast<int16_t>(10 * (k % 100 - 50)));
        right.push_back(static_cast<int16_t>(-10 * (k % 100 - 50)));
    }
    Scanned s(left, right);
    // A view from data byte 2040 (frame 510) over 0.6 of the audio.
    s.dlg.m_nViewStart = 2040;
    s.dlg.m_dViewFraction = 375 * 0.0016;
    s.dlg.m_nAmpDivisor = 10;
    s.dlg.ScanLeftChannel();
    s.dlg.ScanRightChannel();
    // 10000 x 0.6 x 0.0016 = 9.6: two frames a column.
    EXPECT_EQ(s.dlg.m_nColumnStep, 8);
    EXPECT_EQ(s.dlg.m_nViewEnd, 44 + 2040 + kColumns * 8);
    // Column c holds frames 510 + 2c and 511 + 2c.
    struct Column {
        int32_t c;
        int16_t leftMax, leftMin, rightMax, rightMin;
    };
    const Column columns[] = {
        {0, -39, -40, 40, 39},
        {44, 49, 48, -48, -49},
        {45, -49, -50, 50, 49},
        {624, 9, 8, -8, -9},
    };
    for (const Column& c : columns) {
        EXPECT_EQ(s.dlg.m_envelope[0][c.c], c.leftMax) << c.c;
        EXPECT_EQ(s.dlg.m_envelope[1][c.c], c.leftMin) << c.c;
        EXPECT_EQ(s.dlg.m_envelope[2][c.c], c.rightMax) << c.c;
        EXPECT_EQ(s.dlg.m_envelope[3][c.c], c.rightMin) << c.c;
    }
}

TEST(EnvelopeScanTest, StepOfZeroGivesColumnsWithoutSamplesOnRow149) {
    DialogRig rig;
    rig.Start();
    WriteFileBytes(rig.folder.File("short.wav"), WaveBytes(PatternBytes(2500)));
    OpenThroughMenu(rig, rig.folder.File("short.wav"));
    rig.dlg.m_nDataBytes = 2496;  // below 2500: a step of 0
    rig.dlg.m_nViewStart = 0;
    rig.dlg.ScanLeftChannel();
    rig.dlg.ScanRightChannel();
    EXPECT_EQ(rig.dlg.m_nColumnStep, 0);
    EXPECT_EQ(rig.dlg.m_nViewEnd, 44);
    for (int32_t c : {0, 300, 624}) {
        EXPECT_EQ(rig.dlg.m_envelope[0][c], -74);
        EXPECT_EQ(rig.dlg.m_envelope[1][c], 74);
        EXPECT_EQ(rig.dlg.m_envelope[2][c], -74);
        EXPECT_EQ(rig.dlg.m_envelope[3][c], 74);
    }
    EXPECT_EQ(PanelPixel(rig, true, 300, 149), kBlue);
    EXPECT_EQ(PanelPixel(rig, false, 300, 149), kBlue);
    EXPECT_EQ(PanelPixel(rig, true, 300, 148), kWhite);
}

TEST(EnvelopeScanTest, AShortReadExaminesOnlyWhatWasDelivered) {
    // One frame a column in the file but the header claims as many more: a step of 8.
    Scanned s(Ramp(kColumns, 410 * 10, 0), Ramp(kColumns, -410 * 10, 0), kColumns * 4);
    ASSERT_EQ(s.dlg.m_nColumnStep, 8);
    EXPECT_EQ(s.dlg.m_envelope[0][0], 10);
    EXPECT_EQ(s.dlg.m_envelope[0][311], 10);
    EXPECT_EQ(s.dlg.m_envelope[0][312], 10) << "half of this column was delivered";
    EXPECT_EQ(s.dlg.m_envelope[0][313], -74) << "nothing delivered: a column without samples";
    EXPECT_EQ(s.dlg.m_envelope[1][313], 74);
    EXPECT_EQ(s.dlg.m_envelope[2][312], -10);
    EXPECT_EQ(s.dlg.m_envelope[3][624], 74);
}

// The widest view of a recording of 30.7 minutes, whose columns are longer than the buffer that
// reads them: silence in a sparse copy, with full-scale clicks in the second piece of column 100,
// in the last frame of column 200, where the column's last, shorter piece ends, and in the first
// frame of column 300, before two pieces of silence.
TEST(EnvelopeScanTest, EveryByteOfAColumnLongerThanTheBufferIsExamined) {
    DialogRig rig;
    rig.Start();
    rig.dlg.m_nDataOffset = 44;
    rig.dlg.m_nDataBytes = kColumns * 520000;
    rig.dlg.m_nViewStart = 0;
    rig.dlg.m_dViewFraction = 1.0;
    rig.dlg.m_nActiveCopy = 0;
    const int32_t step = rig.dlg.ComputeColumnStep();
    ASSERT_GT(step, kColumnBufferBytes + 4);
    ASSERT_LT(step, 2 * kColumnBufferBytes);
    const int64_t column100 = 44 + int64_t{100} * step;
    const int64_t column200 = 44 + int64_t{200} * step;
    const int64_t column300 = 44 + int64_t{300} * step;
    const bool written =
        WriteSparse(rig.CopyA(), 44 + int64_t{kColumns} * step,
                    {{0, WaveBytes({})},
                     {column100 + kColumnBufferBytes + 8000, StereoFrames({-32768}, {32767})},
                     {column200 + step - 4, StereoFrames({32767}, {-32768})},
                     {column300, StereoFrames({-32768}, {-32768})}});
    if (!written) {
        GTEST_SKIP() << "no sparse file of " << kColumns * step << " bytes can be made here";
    }
    rig.dlg.ScanLeftChannel();
    rig.dlg.ScanRightChannel();
    ASSERT_EQ(rig.dlg.m_nColumnStep, step);
    struct Column {
        int32_t c;
        int16_t leftMax, leftMin, rightMax, rightMin;
    };
    const Column columns[] = {
        {99, 0, 0, 0, 0},     {100, 0, -74, 74, 0},  {101, 0, 0, 0, 0},
        {200, 74, 0, 0, -74}, {300, 0, -74, 0, -74},
    };
    auto expectColumns = [&](const char* scans) {
        for (const Column& c : columns) {
            EXPECT_EQ(rig.dlg.m_envelope[0][c.c], c.leftMax) << c.c << ", " << scans;
            EXPECT_EQ(rig.dlg.m_envelope[1][c.c], c.leftMin) << c.c << ", " << scans;
            EXPECT_EQ(rig.dlg.m_envelope[2][c.c], c.rightMax) << c.c << ", " << scans;
            EXPECT_EQ(rig.dlg.m_envelope[3][c.c], c.rightMin) << c.c << ", " << scans;
        }
    };
    expectColumns("the pair");
    // The overview shows both clicks over the whole height of their panels.
    EXPECT_EQ(PanelPixel(rig, true, 100, 148), kBlue);
    EXPECT_EQ(PanelPixel(rig, false, 100, 1), kBlue);
    EXPECT_EQ(PanelPixel(rig, true, 200, 1), kBlue);
    EXPECT_EQ(PanelPixel(rig, false, 200, 148), kBlue);
    // A right scan on its own reads the column itself, two bytes later.
    rig.dlg.ScanRightChannel();
    expectColumns("a right scan on its own");
    EXPECT_TRUE(rig.windows.MessageBoxes().empty());
}

TEST(EnvelopeScanTest, ComputesWithARendererThatDrawsNothing) {
    Scanned s(Ramp(2 * kColumns, 0, 20), Ramp(2 * kColumns, 0, -20));
    ASSERT_EQ(PanelPixel(s, true, 10, 74), kBlue);
    s.dlg.m_nAmpDivisor = 10;
    NullColumnRenderer nothing;
    s.dlg.ScanChannel(0, nothing);
    EXPECT_EQ(s.dlg.m_envelope[0][10], 42);
    EXPECT_EQ(s.dlg.m_envelope[1][10], 40);
    EXPECT_EQ(PanelPixel(s, true, 10, 74), kBlue) << "the old picture stays";
    EXPECT_EQ(PanelPixel(s, true, 10, 33), kWhite) << "the new one is not drawn";
}

TEST(EnvelopeScanTest, ScanReadsTheActiveCopy) {
    Scanned s(Ramp(kColumns, 4100, 0), Ramp(kColumns, 4100, 0));
    WriteFileBytes(s.CopyB(),
                   WaveBytes(StereoFrames(Ramp(kColumns, -4100, 0), Ramp(kColumns, 0, 0))));
    s.dlg.m_nActiveCopy = 1;
    s.dlg.ScanLeftChannel();
    EXPECT_EQ(s.dlg.m_envelope[0][5], -10);
    EXPECT_EQ(s.dlg.m_envelope[2][5], 10) << "rows of the right channel are the left scan's";
}

}  // namespace
