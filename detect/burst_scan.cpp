#include "detect/burst_scan.h"

#include <algorithm>
#include <array>
#include <optional>

#include "detect/linear_predictor.h"

namespace detect {

namespace {

constexpr int kOrder = kPredictorOrder;
constexpr int64_t kMinis = kScanBlock / kScanMini;
// A block's predictors are fitted over the two blocks before it and over the two after it, so
// that a burst within the block shapes neither; each mini is measured with the one that predicts
// it better, so that the burst's mark on the fits of the blocks after it does not count.
constexpr int64_t kFitBlocks = 2;
// The spread and the level are the upper medians over the block and the five before it, and over
// the block and the five after it (35 ms each), the larger kept: a burst of 12 ms moves neither,
// and an onset raises them at once.
constexpr int64_t kMedianBlocks = 5;
// The loud minis of the music around: the upper tenth of the minis' largest errors over the six
// blocks that end kFarBlocks before the block and over those that begin kFarBlocks after it, the
// larger kept; a burst stands kOverLoud over them (5 dB), as the music's own bursts in noisy sound
// do not. They lie far enough for the longest burst to be in neither.
constexpr int64_t kFarBlocks = 4;
constexpr float kOverLoud = 3;
constexpr int64_t kMeasuredBlocks = kMedianBlocks + kFarBlocks;
constexpr float kSpreadFloor = 2;
// A mini stands out when its mean squared error is 10 dB over the spread's and 6 dB under the
// level's, or its largest squared error is 17 dB over the spread's and 6 dB over the level's.
constexpr float kFlagPower = 10;
constexpr float kFlagLevelPower = 0.25f;
constexpr float kFlagPeak = 50;
constexpr float kFlagPeakLevel = 4;
// A mini is a hole when its mean square is 15 dB under the level's and the mean square of its
// change from sample to sample 10 dB under the change's: a drop-out takes every frequency, the
// slow zero crossing of a loud bass leaves the music above it.
constexpr float kHoleDepth = 0.03f;
constexpr float kHoleChangeDepth = 0.1f;
// Hole minis this few apart are one hole: the music scaled down in a drop-out rises over the
// depth here and there.
constexpr int64_t kHoleJoinMinis = 3;
// The minis marked beyond the range of the events' first minis: the join before it, the longest
// event after it and the hole that it meets.
constexpr int64_t kMarkedBefore = (kJoinMinis + 1) * kScanMini;
constexpr int64_t kMarkedAfter =
    (kLongestBurstMinis + kLongestHoleMinis + 2 * kJoinMinis + 4) * kScanMini;
static_assert(kMarkedBefore + (kMeasuredBlocks + kFitBlocks + 1) * kScanBlock + kOrder <=
                      kScanReach &&
                  kMarkedAfter + (kMeasuredBlocks + kFitBlocks + 2) * kScanBlock <= kScanReach,
              "every mark is decided within the reach");

int64_t FloorDiv(int64_t a, int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

struct Mini {
    float error = 0;
    float peak = 0;
    float signal = 0;
    float change = 0;
    bool valid = false;
};

// The sum of the squares of a mini's values and the largest of them, in eight lanes that the
// compiler keeps in vector registers.
inline std::pair<float, float> SumAndPeak(const float* v) {
    float sums[8] = {};
    float peaks[8] = {};
    for (int64_t n = 0; n < kScanMini; n += 8) {
        for (int l = 0; l < 8; ++l) {
            const float square = v[n + l] * v[n + l];
            sums[l] += square;
            peaks[l] = peaks[l] > square ? peaks[l] : square;
        }
    }
    float sum = 0;
    float peak = 0;
    for (int l = 0; l < 8; ++l) {
        sum += sums[l];
        peak = std::max(peak, peaks[l]);
    }
    return {sum, peak};
}

// The sum of the squares of a mini's changes from the sample before each.
float ChangeSum(const float* v) {
    float sums[8] = {};
    for (int64_t n = 0; n < kScanMini; n += 8) {
        for (int l = 0; l < 8; ++l) {
            const float d = v[n + l] - v[n + l - 1];
            sums[l] += d * d;
        }
    }
    return ((sums[0] + sums[1]) + (sums[2] + sums[3])) +
           ((sums[4] + sums[5]) + (sums[6] + sums[7]));
}

// The values of one block's minis, each kind sorted.
struct BlockValues {
    std::array<float, kMinis> error{};
    std::array<float, kMinis> signal{};
    std::array<float, kMinis> change{};
    std::array<float, kMinis> peak{};
    bool valid = false;
};

// Sorts eight values by a network of 19 exchanges, without branches.
void SortEight(std::array<float, kMinis>& v) {
    static_assert(kMinis == 8, "a block has eight minis");
    constexpr int kPairs[19][2] = {{0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6},
                                   {3, 7}, {0, 1}, {2, 3}, {4, 5}, {6, 7}, {2, 4}, {3, 5},
                                   {1, 4}, {3, 6}, {1, 2}, {3, 4}, {5, 6}};
    for (const auto& [i, j] : kPairs) {
        const float low = std::min(v[i], v[j]);
        const float high = std::max(v[i], v[j]);
        v[i] = low;
        v[j] = high;
    }
}

// The upper median of the block medians of one kind over the valid blocks of [first, last]: as
// robust as the median over all their minis, at a fraction of its cost.
template <typename Kind>
std::optional<float> MedianOver(const std::vector<BlockValues>& blocks, int64_t first, int64_t last,
                                Kind kind) {
    std::array<float, kMedianBlocks + 1> medians;
    size_t count = 0;
    for (int64_t b = first; b <= last; ++b) {
        const BlockValues& v = blocks[static_cast<size_t>(b)];
        if (v.valid) {
            medians[count++] = kind(v)[kMinis / 2];
        }
    }
    if (count == 0) {
        return std::nullopt;
    }
    std::sort(medians.begin(), medians.begin() + count);
    return medians[count / 2];
}

// The value of rank 0.9 count (counting from 0) of the valid blocks' sorted peaks over
// [first, last], merged from the largest down.
std::optional<float> LoudOver(const std::vector<BlockValues>& blocks, int64_t first, int64_t last) {
    std::array<int, kMedianBlocks + 1> taken{};
    std::array<const BlockValues*, kMedianBlocks + 1> valid;
    size_t count = 0;
    for (int64_t b = first; b <= last; ++b) {
        if (blocks[static_cast<size_t>(b)].valid) {
            valid[count++] = &blocks[static_cast<size_t>(b)];
        }
    }
    if (count == 0) {
        return std::nullopt;
    }
    const auto minis = static_cast<int>(count) * static_cast<int>(kMinis);
    const int fromTop = minis - 1 - static_cast<int>(static_cast<float>(minis) * 0.9f);
    float value = 0;
    for (int k = 0; k <= fromTop; ++k) {
        size_t best = count;
        for (size_t j = 0; j < count; ++j) {
            if (taken[j] < kMinis &&
                (best == count ||
                 valid[j]->peak[static_cast<size_t>(kMinis - 1 - taken[j])] >
                     valid[best]->peak[static_cast<size_t>(kMinis - 1 - taken[best])])) {
                best = j;
            }
        }
        value = valid[best]->peak[static_cast<size_t>(kMinis - 1 - taken[best])];
        ++taken[best];
    }
    return value;
}

// Runs of marked minis joined over gaps of up to join, that start in [fromMini, toMini) and are
// at most longest minis long.
std::vector<std::pair<int64_t, int64_t>> Runs(const std::vector<char>& marked, int64_t fromMini,
                                              int64_t toMini, int64_t join, int64_t longest) {
    std::vector<std::pair<int64_t, int64_t>> runs;
    const auto total = static_cast<int64_t>(marked.size());
    for (int64_t m = fromMini; m < toMini; ++m) {
        if (!marked[static_cast<size_t>(m)]) {
            continue;
        }
        bool starts = true;
        for (int64_t k = std::max<int64_t>(0, m - join); k < m; ++k) {
            starts = starts && !marked[static_cast<size_t>(k)];
        }
        if (!starts) {
            continue;
        }
        int64_t last = m;
        for (int64_t k = m + 1; k < total && k - last <= join && last - m < longest; ++k) {
            if (marked[static_cast<size_t>(k)]) {
                last = k;
            }
        }
        if (last - m < longest) {
            runs.emplace_back(m, last);
        }
    }
    return runs;
}

}  // namespace

std::vector<BurstEvent> ScanEvents(const SampleView& view, int64_t lo, int64_t hi, int64_t from,
                                   int64_t to) {
    lo = std::max(lo, view.begin);
    hi = std::min(hi, view.end);
    const auto known = [&](int64_t n) { return n >= lo && n < hi; };
    const auto at = [&](int64_t n) { return view.x + (n - view.origin); };

    // The blocks whose minis may be marked, those measured for their medians, and those fitted.
    const int64_t flagFirst = FloorDiv(from - kMarkedBefore, kScanBlock);
    const int64_t flagLast = FloorDiv(to + kMarkedAfter, kScanBlock);
    const int64_t measureFirst = flagFirst - kMeasuredBlocks;
    const int64_t measureLast = flagLast + kMeasuredBlocks;
    const int64_t fitFirst = measureFirst - kFitBlocks;
    const int64_t fitLast = measureLast + kFitBlocks;
    const auto whole = [&](int64_t b) {
        return known(b * kScanBlock - kOrder) && known(b * kScanBlock + kScanBlock - 1);
    };

    // The correlations of each block, and the predictor of each pair of blocks from its first.
    const auto fitted = static_cast<size_t>(fitLast - fitFirst + 1);
    std::vector<Correlations> partial(fitted);
    std::vector<char> hasPartial(fitted, 0);
    for (int64_t b = fitFirst; b <= fitLast; ++b) {
        if (!whole(b)) {
            continue;
        }
        const float* x = at(b * kScanBlock);
        Correlations& c = partial[static_cast<size_t>(b - fitFirst)];
        for (int k = 0; k <= kOrder; ++k) {
            float lanes[8] = {};
            for (int64_t n = 0; n < kScanBlock; n += 8) {
                for (int l = 0; l < 8; ++l) {
                    lanes[l] += x[n + l] * x[n + l - k];
                }
            }
            c[k] = ((lanes[0] + lanes[1]) + (lanes[2] + lanes[3])) +
                   ((lanes[4] + lanes[5]) + (lanes[6] + lanes[7]));
        }
        hasPartial[static_cast<size_t>(b - fitFirst)] = 1;
    }
    std::vector<std::optional<Predictor>> pairs(fitted);
    for (int64_t b = fitFirst; b < fitLast; ++b) {
        const auto i = static_cast<size_t>(b - fitFirst);
        if (!hasPartial[i] || !hasPartial[i + 1]) {
            continue;
        }
        Correlations c{};
        for (int k = 0; k <= kOrder; ++k) {
            c[k] = partial[i][k] + partial[i + 1][k];
        }
        pairs[i] = FitPredictor(c, at(b * kScanBlock), kFitBlocks * kScanBlock);
    }

    // The minis of the measured blocks, each with the better of its block's two predictors.
    std::vector<Mini> minis(static_cast<size_t>((measureLast - measureFirst + 1) * kMinis));
    std::array<float, kScanBlock> errors[2];
    for (int64_t b = measureFirst; b <= measureLast; ++b) {
        if (!whole(b)) {
            continue;
        }
        const std::optional<Predictor>* use[2] = {&pairs[static_cast<size_t>(b - 2 - fitFirst)],
                                                  &pairs[static_cast<size_t>(b + 1 - fitFirst)]};
        const float* x = at(b * kScanBlock);
        bool any = false;
        for (int p = 0; p < 2; ++p) {
            if (!*use[p]) {
                continue;
            }
            any = true;
            const Predictor& a = **use[p];
            float* e = errors[p].data();
            static_assert(kOrder == 8, "the error is summed over eight past samples");
            for (int64_t n = 0; n < kScanBlock; ++n) {
                e[n] =
                    x[n] -
                    (((a[0] * x[n - 1] + a[1] * x[n - 2]) + (a[2] * x[n - 3] + a[3] * x[n - 4])) +
                     ((a[4] * x[n - 5] + a[5] * x[n - 6]) + (a[6] * x[n - 7] + a[7] * x[n - 8])));
            }
        }
        if (!any) {
            continue;
        }
        for (int64_t m = 0; m < kMinis; ++m) {
            Mini& mini = minis[static_cast<size_t>((b - measureFirst) * kMinis + m)];
            mini.valid = true;
            mini.error = -1;
            for (int p = 0; p < 2; ++p) {
                if (*use[p]) {
                    const auto [sum, peak] = SumAndPeak(errors[p].data() + m * kScanMini);
                    if (mini.error < 0 || sum / kScanMini < mini.error) {
                        mini.error = sum / kScanMini;
                        mini.peak = peak;
                    }
                }
            }
            mini.signal = SumAndPeak(x + m * kScanMini).first / kScanMini;
            mini.change = ChangeSum(x + m * kScanMini) / kScanMini;
        }
    }

    // Each mini of the flagged blocks marked against its block's spread and level.
    const auto flaggedMinis = static_cast<size_t>((flagLast - flagFirst + 1) * kMinis);
    std::vector<char> outstanding(flaggedMinis, 0);
    std::vector<char> holes(flaggedMinis, 0);
    // Each measured block's values sorted, and the medians over each block and the kMedianBlocks
    // before it: a block's own and those of the block kMedianBlocks on are the two sides of it.
    std::vector<BlockValues> blocks(static_cast<size_t>(measureLast - measureFirst + 1));
    for (size_t k = 0; k < blocks.size(); ++k) {
        const Mini* m = minis.data() + k * kMinis;
        if (!m->valid) {
            continue;
        }
        BlockValues& v = blocks[k];
        v.valid = true;
        for (size_t j = 0; j < static_cast<size_t>(kMinis); ++j) {
            v.error[j] = m[j].error;
            v.signal[j] = m[j].signal;
            v.change[j] = m[j].change;
            v.peak[j] = m[j].peak;
        }
        for (auto* values : {&v.error, &v.signal, &v.change, &v.peak}) {
            SortEight(*values);
        }
    }
    const auto error = [](const BlockValues& v) -> const auto& {
        return v.error;
    };
    const auto signal = [](const BlockValues& v) -> const auto& {
        return v.signal;
    };
    const auto change = [](const BlockValues& v) -> const auto& {
        return v.change;
    };
    std::vector<std::optional<float>> errorMedians;
    std::vector<std::optional<float>> signalMedians;
    std::vector<std::optional<float>> loudPeaks;
    std::vector<std::optional<float>> changeMedians;
    for (int64_t b = flagFirst - kFarBlocks; b <= flagLast + kMeasuredBlocks; ++b) {
        const int64_t last = b - measureFirst;
        const int64_t first = last - kMedianBlocks;
        errorMedians.push_back(MedianOver(blocks, first, last, error));
        signalMedians.push_back(MedianOver(blocks, first, last, signal));
        loudPeaks.push_back(LoudOver(blocks, first, last));
        changeMedians.push_back(MedianOver(blocks, first, last, change));
    }
    for (int64_t b = flagFirst; b <= flagLast; ++b) {
        const int64_t own = (b - measureFirst) * kMinis;
        const auto i = static_cast<size_t>(b - flagFirst + kFarBlocks);
        const float loud = std::max(loudPeaks[i - kFarBlocks].value_or(0),
                                    loudPeaks[i + kFarBlocks + kMedianBlocks].value_or(0));
        const std::optional<float> spreads[2] = {errorMedians[i], errorMedians[i + kMedianBlocks]};
        const std::optional<float> levels[2] = {signalMedians[i], signalMedians[i + kMedianBlocks]};
        if (!spreads[0] && !spreads[1]) {
            continue;
        }
        const float spread =
            std::max({spreads[0].value_or(0), spreads[1].value_or(0), kSpreadFloor * kSpreadFloor});
        const float level = std::max(levels[0].value_or(0), levels[1].value_or(0));
        const float changeLevel =
            std::max(changeMedians[i].value_or(0), changeMedians[i + kMedianBlocks].value_or(0));
        for (int64_t m = 0; m < kMinis; ++m) {
            const Mini& mini = minis[static_cast<size_t>(own + m)];
            if (!mini.valid) {
                continue;
            }
            const auto at = static_cast<size_t>((b - flagFirst) * kMinis + m);
            outstanding[at] =
                mini.peak > kOverLoud * loud &&
                ((mini.error > kFlagPower * spread && mini.error > kFlagLevelPower * level) ||
                 (mini.peak > kFlagPeak * spread && mini.peak > kFlagPeakLevel * level));
            holes[at] =
                mini.signal < kHoleDepth * level && mini.change < kHoleChangeDepth * changeLevel;
        }
    }

    const int64_t firstMini = flagFirst * kMinis;
    const auto fromMini = FloorDiv(from, kScanMini) - firstMini;
    const auto toMini = FloorDiv(to - 1, kScanMini) + 1 - firstMini;
    const auto holeRuns =
        Runs(holes, 0, static_cast<int64_t>(flaggedMinis), kHoleJoinMinis, kLongestHoleMinis);
    std::vector<BurstEvent> events;
    for (const auto& [first, last] : holeRuns) {
        if (first >= fromMini && first < toMini) {
            events.push_back(
                {(firstMini + first) * kScanMini, (firstMini + last + 1) * kScanMini, true});
        }
    }
    for (const auto& [first, last] :
         Runs(outstanding, fromMini, toMini, kJoinMinis, kLongestBurstMinis)) {
        events.push_back(
            {(firstMini + first) * kScanMini, (firstMini + last + 1) * kScanMini, false});
    }
    std::sort(events.begin(), events.end(),
              [](const BurstEvent& a, const BurstEvent& b) { return a.first < b.first; });
    return events;
}

}  // namespace detect
