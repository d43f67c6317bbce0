#include "detect/thump_finder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "detect/linear_predictor.h"

namespace detect {

namespace {

// The low band is followed in blocks of 32 samples (0.73 ms): each block's mean, averaged over
// three blocks (a low-pass whose first zero is at 459 Hz), and each block's mean square.
constexpr int64_t kB = 32;
// The music's level before a candidate: 46 ms ending two blocks before it; after it: 46 ms from
// 46 ms on, where a thump has died out.
constexpr int64_t kLevelBlocks = 64;
constexpr int64_t kAfterFrom = 64;
// A candidate: the low band leaves the music's path by this much over the louder level of the
// music before and after.
constexpr float kRise = 2.0f;
// Where the onset is looked for: up to 12 blocks before the block where the low band stands out.
constexpr int64_t kOnsetSearch = 12;
// A thump's peak is looked for over 16 blocks from there.
constexpr int64_t kPeakBlocks = 16;
// The low band of a thump has died out 42 to 65 ms after its onset.
constexpr int64_t kDeadFrom = 58;
constexpr int64_t kDeadTo = 90;
// The longest thump taken, and the stretch a pulse is fitted over.
constexpr int64_t kLongest = 2205;
constexpr int64_t kShortest = 300;
constexpr int64_t kWindow = 2646;
// The pulses fitted to the low band over 60 ms: up to 150 Hz, falling by e in 1 to 16 ms.
constexpr int64_t kFitBlocks = 55;
constexpr double kRate = 44100;
constexpr double kPi = 3.141592653589793;
constexpr double kHighestHz = 120;
constexpr double kGridHz = 6;
constexpr double kShortestDecay = 44;
constexpr double kLongestDecay = 700;
constexpr double kGridRatio = 1.2;
// A thump: its fitted pulse explains this share of the low band at least, leaves it no louder than
// this over the music's low band, and its peak stands this far over the music's level.
constexpr double kExplained = 0.6;
constexpr double kLeftOver = 1.5;
constexpr double kStrongest = 2.5;  // 8 dB
constexpr double kDeadShare = 0.01;
// A thump starts with a sharp edge: the largest prediction error of a short predictor near its
// onset stands this far over the error's spread before it.
constexpr double kSharp = 8;

struct Blocks {
    int64_t first;  // the first block
    std::vector<float> mean;
    std::vector<float> square;

    bool Has(int64_t k) const {
        return k >= first && k < first + static_cast<int64_t>(mean.size());
    }
    float Low(int64_t k) const {
        const auto i = static_cast<size_t>(k - first);
        return (mean[i - 1] + mean[i] + mean[i + 1]) * (1.0f / 3);
    }
    // The root mean square of the signal over the blocks [from, to).
    float Level(int64_t from, int64_t to) const {
        double sum = 0;
        for (int64_t k = from; k < to; ++k) {
            sum += square[static_cast<size_t>(k - first)];
        }
        return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
    }
    // The root mean square of the low band over [from, to).
    float LowLevel(int64_t from, int64_t to) const {
        double sum = 0;
        for (int64_t k = from; k < to; ++k) {
            const double low = Low(k);
            sum += low * low;
        }
        return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
    }
};

Blocks MeasureBlocks(const SampleView& view, int64_t from, int64_t to) {
    Blocks blocks;
    const int64_t low = std::max(from, view.begin);
    const int64_t high = std::min(to, view.end);
    blocks.first = (low + kB - 1) / kB;
    const int64_t last = high / kB;
    if (last <= blocks.first) {
        return blocks;
    }
    const auto count = static_cast<size_t>(last - blocks.first);
    blocks.mean.resize(count);
    blocks.square.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const float* x = view.x + ((blocks.first + static_cast<int64_t>(i)) * kB - view.origin);
        float sum = 0;
        float squares = 0;
        for (int64_t n = 0; n < kB; ++n) {
            sum += x[n];
            squares += x[n] * x[n];
        }
        blocks.mean[i] = sum * (1.0f / kB);
        blocks.square[i] = squares * (1.0f / kB);
    }
    return blocks;
}

// The onset near sample near: the sample within a block either side whose prediction error under
// a short predictor fitted before it stands out most; near itself when none stands out.
int64_t RefineOnset(const SampleView& view, int64_t near, double& sharpness) {
    sharpness = 0;
    const int64_t fitFrom = near - kB - 512;
    if (fitFrom - kPredictorOrder < view.begin || near + 2 * kB >= view.end) {
        return near;
    }
    const float* x = view.x - view.origin;
    Correlations c{};
    for (int64_t n = fitFrom; n < near - kB; ++n) {
        for (int k = 0; k <= kPredictorOrder; ++k) {
            c[static_cast<size_t>(k)] += double{x[n]} * x[n - k];
        }
    }
    const Predictor a = FitPredictor(c, x + fitFrom, near - kB - fitFrom);
    auto error = [&](int64_t n) {
        float e = x[n];
        for (int k = 0; k < kPredictorOrder; ++k) {
            e -= a[static_cast<size_t>(k)] * x[n - 1 - k];
        }
        return e;
    };
    double spread = 0;
    for (int64_t n = near - kB - 256; n < near - kB; ++n) {
        spread += double{error(n)} * error(n);
    }
    spread = std::sqrt(spread / 256);
    int64_t best = near;
    double bestError = 0;
    for (int64_t n = near - kB; n < near + 2 * kB; ++n) {
        const double e = std::abs(error(n));
        if (e > bestError) {
            bestError = e;
            best = n;
        }
    }
    sharpness = bestError / (spread + 1);
    return bestError > 4 * spread ? best : near;
}

// A damped pulse fitted to the low band by least squares: its shape, amplitudes and the energy
// it leaves.
struct LowFit {
    double frequency = 0;  // radians a sample
    double decay = 1;      // samples
    double cosine = 0;
    double sine = 0;
    double residual = 0;
    double total = 0;
};

// The pulse from onset that fits the low band of the blocks [from, to) best, of a grid of shapes.
LowFit FitLowBand(const Blocks& blocks, int64_t onset, int64_t from, int64_t to) {
    const auto count = static_cast<size_t>(to - from);
    std::vector<double> t(count);
    std::vector<double> y(count);
    LowFit best;
    for (size_t i = 0; i < count; ++i) {
        const int64_t k = from + static_cast<int64_t>(i);
        t[i] = static_cast<double>(k * kB + kB / 2 - onset);
        y[i] = blocks.Low(k);
        best.total += y[i] * y[i];
    }
    best.residual = best.total;
    for (double hz = 0; hz <= kHighestHz; hz += kGridHz) {
        const double w = 2 * kPi * hz / kRate;
        for (double decay = kShortestDecay; decay <= kLongestDecay; decay *= kGridRatio) {
            double aa = 0, as = 0, ss = 0, ta = 0, ts = 0;
            for (size_t i = 0; i < count; ++i) {
                const double e = std::exp(-t[i] / decay);
                const double a = e * std::cos(w * t[i]);
                const double s = e * std::sin(w * t[i]);
                aa += a * a;
                as += a * s;
                ss += s * s;
                ta += a * y[i];
                ts += s * y[i];
            }
            const double determinant = aa * ss - as * as;
            double c = 0;
            double s = 0;
            if (determinant > 1e-9 * aa * ss && ss > 0) {
                c = (ss * ta - as * ts) / determinant;
                s = (aa * ts - as * ta) / determinant;
            } else if (aa > 0) {
                c = ta / aa;
            }
            const double residual = best.total - c * ta - s * ts;
            if (residual < best.residual) {
                best = {w, decay, c, s, residual, best.total};
            }
        }
    }
    return best;
}

// The thump that starts at onset, or nothing; level is the music's, lowLevel its low band's.
bool Judge(const Blocks& blocks, int64_t onset, float level, float lowLevel, ChannelClick& out) {
    const int64_t from = onset / kB + 2;
    const LowFit fit = FitLowBand(blocks, onset, from, from + kFitBlocks);
    if (!(fit.residual < (1 - kExplained) * fit.total) ||
        !(std::sqrt(fit.residual / kFitBlocks) < kLeftOver * lowLevel)) {
        return false;
    }
    double peak = 0;
    for (int64_t t = 0; t < kWindow; t += 8) {
        const double e = std::exp(-static_cast<double>(t) / fit.decay);
        peak = std::max(peak, std::abs(e * (fit.cosine * std::cos(fit.frequency * t) +
                                            fit.sine * std::sin(fit.frequency * t))));
    }
    if (peak < kStrongest * level) {
        return false;
    }
    const double envelope = std::hypot(fit.cosine, fit.sine);
    const double dead = fit.decay * std::log(envelope / (kDeadShare * peak));
    if (!(dead <= kLongest && dead >= kShortest)) {
        return false;
    }
    out.first = onset;
    out.frames = static_cast<int32_t>(std::max<double>(kB, std::ceil(dead)));
    out.strength = static_cast<float>(20 * std::log10(peak / level));
    return true;
}

}  // namespace

std::vector<ChannelClick> FindThumps(const SampleView& view, int64_t from, int64_t to) {
    // Candidates are looked for from a thump's length before from, so that a thump there can
    // hide the ones it covers, as it does when the range starts earlier.
    const int64_t lookFrom = from - kLongest - 2 * kB;
    const Blocks blocks = MeasureBlocks(view, lookFrom - kB * (kLevelBlocks + kOnsetSearch + 4),
                                        to + kB * (kOnsetSearch + kAfterFrom + kLevelBlocks + 4));
    std::vector<ChannelClick> raw;
    const int64_t kFrom = lookFrom / kB;
    const int64_t kTo = to / kB + kOnsetSearch + 2;
    bool was = true;
    for (int64_t k = kFrom - 1; k < kTo; ++k) {
        if (!blocks.Has(k - kLevelBlocks - kOnsetSearch - 1) ||
            !blocks.Has(k + kAfterFrom + kLevelBlocks + 1) || !blocks.Has(k + kDeadTo + 1)) {
            was = true;
            continue;
        }
        const float before = blocks.Level(k - kOnsetSearch - kLevelBlocks, k - kOnsetSearch);
        const float after = blocks.Level(k + kAfterFrom, k + kAfterFrom + kLevelBlocks);
        const float level = std::max({before, after, 1.0f});
        const bool stands = std::abs(blocks.Low(k)) > kRise * level;
        const bool starts = stands && !was;
        was = stands;
        if (!starts || k < kFrom) {
            continue;
        }
        // The low band must have died out where a thump would have, and have started from the
        // music's low level.
        float peak = 0;
        for (int64_t j = k; j < k + kPeakBlocks; ++j) {
            peak = std::max(peak, std::abs(blocks.Low(j)));
        }
        const float lowBefore = blocks.LowLevel(k - kOnsetSearch - kLevelBlocks, k - kOnsetSearch);
        const float lowAfter = blocks.LowLevel(k + kAfterFrom, k + kAfterFrom + kLevelBlocks);
        if (blocks.LowLevel(k + kDeadFrom, k + kDeadTo) > std::max(0.3f * peak, 2 * lowBefore)) {
            continue;
        }
        int64_t start = k;
        const float rise = std::abs(blocks.Low(k));
        while (start > k - kOnsetSearch && std::abs(blocks.Low(start - 1)) > 0.2f * rise) {
            --start;
        }
        double sharpness = 0;
        const int64_t onset = RefineOnset(view, start * kB, sharpness);
        if (sharpness < kSharp) {
            continue;
        }
        ChannelClick found{};
        if (Judge(blocks, onset, level, std::max({lowBefore, lowAfter, 1.0f}), found)) {
            raw.push_back(found);
        }
    }
    std::stable_sort(raw.begin(), raw.end(), [](const ChannelClick& a, const ChannelClick& b) {
        return a.first < b.first;
    });
    std::vector<ChannelClick> out;
    for (size_t i = 0; i < raw.size(); ++i) {
        // A thump whose onset lies within an earlier one's span is part of it.
        bool covered = false;
        for (size_t j = 0; j < i; ++j) {
            covered = covered || raw[i].first < raw[j].first + raw[j].frames;
        }
        if (!covered && raw[i].first >= from && raw[i].first < to) {
            out.push_back(raw[i]);
        }
    }
    return out;
}

}  // namespace detect
