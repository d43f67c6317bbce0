// The least-squares interpolation of a gap against the signal it replaces: sines and sums of
// sines, which an autoregressive model of low order predicts exactly, come back within one sample
// unit
//, and nothing outside the gap moves.

#include "detect/ar_interpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/rms_error.h"

namespace {

constexpr double kPi = 3.141592653589793;

struct Partial {
    double hertz;
    double amplitude;
    double phase;
};

// Rounded to 16-bit values, as the samples of a file are.
std::vector<double> Tones(const std::vector<Partial>& partials, size_t length) {
    std::vector<double> x(length);
    for (size_t n = 0; n < length; ++n) {
        double sum = 0;
        for (const Partial& p : partials) {
            sum += p.amplitude *
                   std::sin(2 * kPi * p.hertz * static_cast<double>(n) / 44100 + p.phase);
        }
        x[n] = std::round(sum);
    }
    return x;
}

struct GapCase {
    const char* signal;
    std::vector<Partial> partials;
    size_t firstBad;
    size_t count;
};

// The largest RMS error over the gap, in sample units: the rounding of the known samples carried
// through the model, against peaks of 10,000 to 12,000 (-80 dB).
constexpr double kMostError = 1;

TEST(ArInterpolation, AGapInSinesComesBackWithinOneUnitAndNothingElseMoves) {
    const std::vector<Partial> sine{{997, 10000, 0.3}};
    const std::vector<Partial> chord{
        {220, 5000, 0.0}, {277.2, 3000, 1.1}, {329.6, 2500, 2.0}, {2093, 800, 0.5}};
    const GapCase cases[] = {
        {"sine", sine, 1500, 1},
        {"sine", sine, 1500, 10},
        {"sine", sine, 1500, 66},
        {"chord", chord, 1500, 1},
        {"chord", chord, 1500, 25},
        {"chord", chord, 1500, 66},
        {"sine near the start", sine, 40, 12},
    };
    const detect::OrderRule rules[] = {detect::kFindingOrder, detect::kMendingOrder};
    for (const detect::OrderRule rule : rules) {
        for (const GapCase& c : cases) {
            SCOPED_TRACE(std::string(c.signal) + ", gap of " + std::to_string(c.count) + " at " +
                         std::to_string(c.firstBad) + ", up to order " + std::to_string(rule.most));
            const std::vector<double> truth = Tones(c.partials, 4000);
            std::vector<double> damaged = truth;
            for (size_t n = c.firstBad; n < c.firstBad + c.count; ++n) {
                damaged[n] = (n % 2 == 0 ? 1 : -1) * 30000.0;
            }
            std::vector<double> mended = damaged;
            detect::InterpolateGap(mended.data(), mended.size(), c.firstBad, c.count, rule);
            EXPECT_LE(RmsError(mended, truth, c.firstBad, c.count), kMostError);
            for (size_t n = 0; n < mended.size(); ++n) {
                if (n < c.firstBad || n >= c.firstBad + c.count) {
                    ASSERT_EQ(mended[n], damaged[n]) << "sample " << n << " lies outside the gap";
                }
            }
        }
    }
}

TEST(ArInterpolation, ASideWithoutContextGivesTheLineBetweenTheNeighbours) {
    // A gap at the very start: nothing to fit a model to on that side; the value after it holds.
    std::vector<double> x{9000, 9000, 9000, 12, 14, 16, 18};
    detect::InterpolateGap(x.data(), x.size(), 0, 3);
    EXPECT_EQ(x, (std::vector<double>{12, 12, 12, 12, 14, 16, 18}));
    std::vector<double> y{10, 9000, 9000, 9000, 50};
    detect::InterpolateGap(y.data(), y.size(), 1, 3);
    EXPECT_EQ(y, (std::vector<double>{10, 20, 30, 40, 50}));
}

TEST(ArInterpolation, TheOrderAndContextFollowTheGapsLength) {
    EXPECT_EQ(detect::InterpolationOrder(1), 16);
    EXPECT_EQ(detect::InterpolationOrder(10), 30);
    EXPECT_EQ(detect::InterpolationOrder(66), 64);
    EXPECT_EQ(detect::InterpolationContext(1), 512);
    EXPECT_EQ(detect::InterpolationContext(30), 1024);
    EXPECT_EQ(detect::InterpolationContext(66), 1024);
    EXPECT_EQ(detect::InterpolationOrder(1, detect::kMendingOrder), 16);
    EXPECT_EQ(detect::InterpolationOrder(10, detect::kMendingOrder), 40);
    EXPECT_EQ(detect::InterpolationOrder(66, detect::kMendingOrder), 96);
    EXPECT_EQ(detect::InterpolationContext(20, detect::kMendingOrder), 1280);
    EXPECT_EQ(detect::InterpolationContext(66, detect::kMendingOrder), 1536);
}

}  // namespace
