// The interpolation of long gaps against the signal it replaces: partials under noise, which the
// mending's short model lets fade within a few hundred samples, come back across gaps of 200 to
// 900; nothing outside the gap moves; and a gap near either end of the audio is filled from what
// little is known there.

#include "detect/long_gap_interpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "detect/ar_interpolation.h"
#include "support/seeded_random.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr size_t kLength = 12000;

// A chord of four partials, 1,960,000 squared units of power, under white noise of 100 (33 dB
// below), rounded to 16-bit values as a file's samples are.
std::vector<double> ChordUnderNoise() {
    SeededRandom random(7);
    std::vector<double> x(kLength);
    for (size_t n = 0; n < kLength; ++n) {
        const double t = static_cast<double>(n) / 44100;
        x[n] =
            std::round(5000 * std::sin(2 * kPi * 220 * t) + 3000 * std::sin(2 * kPi * 331 * t + 1) +
                       2000 * std::sin(2 * kPi * 523.3 * t + 2) +
                       800 * std::sin(2 * kPi * 1250 * t + 0.5) + 100 * random.Normal());
    }
    return x;
}

// The gap's samples replaced by a full-scale square wave, as a drop-out or a scratch leaves them.
std::vector<double> Damaged(const std::vector<double>& truth, size_t first, size_t count) {
    std::vector<double> x = truth;
    for (size_t n = first; n < first + count; ++n) {
        x[n] = (n / 7 % 2 == 0 ? 1 : -1) * 32000.0;
    }
    return x;
}

// The signal's power over the error's power across the gap, in dB.
double Snr(const std::vector<double>& estimate, const std::vector<double>& truth, size_t first,
           size_t count) {
    double signal = 0;
    double error = 0;
    for (size_t n = first; n < first + count; ++n) {
        signal += truth[n] * truth[n];
        error += (estimate[n] - truth[n]) * (estimate[n] - truth[n]);
    }
    return 10 * std::log10(signal / error);
}

void ExpectOnlyTheGapWritten(const std::vector<double>& mended, const std::vector<double>& damaged,
                             size_t first, size_t count) {
    ASSERT_EQ(mended.size(), damaged.size());
    for (size_t n = 0; n < mended.size(); ++n) {
        if (n < first || n >= first + count) {
            ASSERT_EQ(mended[n], damaged[n]) << "sample " << n << " lies outside the gap";
        }
    }
}

TEST(LongGapInterpolation, PartialsUnderNoiseComeBackAcrossGapsWhereTheShortModelFades) {
    const std::vector<double> truth = ChordUnderNoise();
    struct Case {
        size_t count;
        double leastSnr;  // in dB; a few below what the interpolation reaches
    };
    for (const Case c : {Case{200, 27}, Case{400, 28}, Case{600, 22}, Case{900, 17}}) {
        SCOPED_TRACE("gap of " + std::to_string(c.count));
        const size_t first = kLength / 2 - c.count / 2;
        const std::vector<double> damaged = Damaged(truth, first, c.count);
        std::vector<double> mended = damaged;
        detect::InterpolateLongGap(mended.data(), kLength, first, c.count);
        std::vector<double> shortModel = damaged;
        detect::InterpolateGap(shortModel.data(), kLength, first, c.count, detect::kMendingOrder);
        const double snr = Snr(mended, truth, first, c.count);
        EXPECT_GE(snr, c.leastSnr) << snr;
        EXPECT_GE(snr, Snr(shortModel, truth, first, c.count) + 3);
        ExpectOnlyTheGapWritten(mended, damaged, first, c.count);
    }
}

TEST(LongGapInterpolation, AGapNearEitherEndIsFilledFromWhatIsKnownThere) {
    const std::vector<double> truth = ChordUnderNoise();
    struct Case {
        const char* where;
        size_t first;
        size_t count;
        double leastSnr;
    };
    const Case cases[] = {
        // 40 known samples before the gap: a model of order 20, which holds the gap's first
        // samples and then fades, but never overshoots.
        {"40 samples in", 40, 300, 0},
        {"40 samples before the end", kLength - 340, 300, 0},
        // Orders 100 and 512 from the 200 and 1,024 known samples before the gap: the longer
        // model holds the chord across.
        {"200 samples in", 200, 300, 3},
        {"1,024 samples in", 1024, 400, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const std::vector<double> damaged = Damaged(truth, c.first, c.count);
        std::vector<double> mended = damaged;
        detect::InterpolateLongGap(mended.data(), kLength, c.first, c.count);
        EXPECT_GE(Snr(mended, truth, c.first, c.count), c.leastSnr)
            << Snr(mended, truth, c.first, c.count);
        ExpectOnlyTheGapWritten(mended, damaged, c.first, c.count);
    }
    // Nothing known before the gap: its known neighbour's value throughout.
    std::vector<double> atStart = Damaged(truth, 0, 300);
    detect::InterpolateLongGap(atStart.data(), kLength, 0, 300);
    for (size_t n = 0; n < 300; ++n) {
        ASSERT_EQ(atStart[n], truth[300]) << n;
    }
    std::vector<double> atEnd = Damaged(truth, kLength - 300, 300);
    detect::InterpolateLongGap(atEnd.data(), kLength, kLength - 300, 300);
    for (size_t n = kLength - 300; n < kLength; ++n) {
        ASSERT_EQ(atEnd[n], truth[kLength - 301]) << n;
    }
}

// The model weighs the two sides alike, each by its own window rising towards the gap: the
// recording played backwards is mended backwards, but for rounding, whichever sizes its sides
// and so its windows are.
TEST(LongGapInterpolation, TheRecordingReversedIsMendedReversed) {
    const std::vector<double> truth = ChordUnderNoise();
    struct Case {
        size_t first;
        size_t count;
    };
    for (const Case c : {Case{6000, 40}, Case{2000, 300}, Case{5000, 64}, Case{1501, 33}}) {
        SCOPED_TRACE("gap of " + std::to_string(c.count) + " at " + std::to_string(c.first));
        const detect::LongGapModel model = detect::LongGapModelFor(static_cast<int32_t>(c.count));
        std::vector<double> forward = Damaged(truth, c.first, c.count);
        std::vector<double> backward(forward.rbegin(), forward.rend());
        detect::InterpolateLongGap(forward.data(), kLength, c.first, c.count, model);
        detect::InterpolateLongGap(backward.data(), kLength, kLength - c.first - c.count, c.count,
                                   model);
        for (size_t n = c.first; n < c.first + c.count; ++n) {
            ASSERT_NEAR(forward[n], backward[kLength - 1 - n], 1e-6) << n;
        }
    }
}

// The other channel half the left's chord and noise, three samples late, over a soft tone of its
// own, as the channels of a record share their music: it tells the noise, which no model of the
// left's past can.
TEST(LongGapInterpolation, TheOtherChannelGuidesWhereItSharesTheMusicAndIsLeftAloneWhereSilent) {
    const std::vector<double> left = ChordUnderNoise();
    std::vector<double> right(kLength);
    for (size_t n = 3; n < kLength; ++n) {
        right[n] = std::round(0.5 * left[n - 3] +
                              300 * std::sin(2 * kPi * 740 * static_cast<double>(n) / 44100));
    }
    const size_t first = 5800;
    const size_t count = 400;
    const std::vector<double> damaged = Damaged(left, first, count);
    std::vector<double> guided = damaged;
    ASSERT_TRUE(detect::InterpolateLongGapWithOtherChannel(guided.data(), right.data(), kLength,
                                                           first, count));
    std::vector<double> alone = damaged;
    detect::InterpolateLongGap(alone.data(), kLength, first, count);
    // The rounding of both channels carried through the filter, against the chord under noise
    // of 33 dB that the left alone comes back within.
    const double snr = Snr(guided, left, first, count);
    EXPECT_GE(snr, 42) << snr;
    EXPECT_GE(snr, Snr(alone, left, first, count) + 10);
    ExpectOnlyTheGapWritten(guided, damaged, first, count);

    const std::vector<double> silent(kLength, 0.0);
    std::vector<double> unguided = damaged;
    EXPECT_FALSE(detect::InterpolateLongGapWithOtherChannel(unguided.data(), silent.data(), kLength,
                                                            first, count));
    EXPECT_EQ(unguided, damaged);
}

}  // namespace
