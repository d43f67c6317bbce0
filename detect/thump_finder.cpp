#include "detect/thump_finder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "detect/block_pulse.h"
#include "detect/low_band_blocks.h"
#include "detect/low_band_pulse.h"

namespace detect {

namespace {

constexpr int64_t kB = kLowBlock;
// The music's level before a block: 46 ms ending 12 blocks (9 ms) before it, clear of an onset
// that the low band shows a little late.
constexpr int64_t kLevelBlocks = 64;
constexpr int64_t kLevelGap = 12;
// A candidate: the low band's error stands kSurprise times over its spread before, in one block
// or as the root mean square over six, where the low band rises within 12 ms to kLoud times the
// music's level; the most surprising block within kApart blocks either side.
constexpr float kSurprise = 2.5f;
constexpr float kSurpriseOverSix = 2.0f;
constexpr int64_t kSix = 6;
constexpr float kLoud = 0.7f;
constexpr int64_t kPeakBlocks = 16;
constexpr int64_t kApart = 8;
// Where the onset is looked for: up to 12 blocks before the candidate, back to where the low band
// rises from.
constexpr int64_t kOnsetSearch = 12;
// A thump's low band has fallen under kDead of its peak 42 to 65 ms on.
constexpr int64_t kDeadFrom = 58;
constexpr int64_t kDeadTo = 90;
constexpr float kDead = 0.6f;
// And under kFallen of it 14 to 26 ms on, where a kick drum's body or a bass note still sounds.
constexpr int64_t kFallenFrom = 20;
constexpr int64_t kFallenTo = 36;
constexpr float kFallen = 0.35f;
// The quick look at the blocks must find a pulse that explains half as much as it leaves.
constexpr double kBlockShare = 0.5;
// The finer look: a pulse over 26 ms from the onset, of shapes 12 Hz apart and three decays,
// under a model of 40 low-band samples, read within 93 ms either side, must take away kExplained
// times the music's error and kShare times what it leaves, at 108 Hz at most.
constexpr PulseSearch kFinderSearch{12, 3, 1.4, 40, 0, false};
constexpr int64_t kWeighSpan = 1150;
constexpr int64_t kWeighContext = kThumpInReach;
constexpr double kExplained = 6;
constexpr double kShare = 11;
// Or a half of that and a quarter of the share where the onset's edge is sharp: its sample's error
// under a short predictor 80 times the spread before.
constexpr double kSharpEdge = 80;
constexpr double kEdgeExplained = 3;
constexpr double kEdgeShare = 3;
// Or 16 where the band above the low one, from 3 to 29 ms on, is 2.5 times as loud as before.
constexpr double kStrongShare = 16;
constexpr int64_t kHighFrom = 4;
constexpr int64_t kHighTo = 40;
constexpr float kHighRise = 2.5f;
constexpr double kHighestHz = 108;
// In the other channel, where the finder has found the thump, a sixth of the explained error and
// a seventh of the share do, which take the same pulse at 0.3 of its size and leave clean music.
constexpr double kExplainedIn = 1;
constexpr double kShareIn = 1.6;
// The spans given: the pulse's fall to 1 %, within 6.8 and 50 ms.
constexpr int64_t kShortest = 300;
constexpr int64_t kLongest = 2205;
constexpr double kDeadShare = 100;
// A finding starts this many samples before the onset found, which can lie a few samples into
// a click's noise.
constexpr int64_t kLead = 8;

// The onset between samples from and to: the sample whose prediction error under a short
// predictor fitted before from stands out most over the error's spread there; from when none
// stands out by 4. How far it stands out is its sharpness.
struct Onset {
    int64_t at;
    double sharpness;
};
Onset RefineOnset(const SampleView& view, int64_t from, int64_t to) {
    const int64_t fitFrom = from - 512;
    if (fitFrom - kPredictorOrder < view.begin || to >= view.end) {
        return {from, 0};
    }
    const float* x = view.x - view.origin;
    Correlations c{};
    for (int64_t n = fitFrom; n < from; ++n) {
        for (int k = 0; k <= kPredictorOrder; ++k) {
            c[static_cast<size_t>(k)] += double{x[n]} * x[n - k];
        }
    }
    const Predictor a = FitPredictor(c, x + fitFrom, from - fitFrom);
    const auto error = [&](int64_t n) {
        float e = x[n];
        for (int k = 0; k < kPredictorOrder; ++k) {
            e -= a[static_cast<size_t>(k)] * x[n - 1 - k];
        }
        return e;
    };
    double spread = 0;
    for (int64_t n = from - 256; n < from; ++n) {
        spread += double{error(n)} * error(n);
    }
    spread = std::sqrt(spread / 256);
    int64_t best = from;
    double bestError = 0;
    for (int64_t n = from; n < to; ++n) {
        const double e = std::abs(error(n));
        if (e > bestError) {
            bestError = e;
            best = n;
        }
    }
    return {bestError > 4 * spread ? best : from, bestError / (spread + 1)};
}

struct Scan {
    const SampleView& view;
    const LowBandBlocks& blocks;
    int64_t readFrom;  // what the finer look may read
    int64_t readTo;

    bool Holds(int64_t k) const {
        return blocks.Has(k - kLevelBlocks - kLevelGap - kOnsetSearch - kPredictorOrder) &&
               blocks.Has(k + kDeadTo + 1) && blocks.Has(k + kBlocksWeighed + 1);
    }
    float Before(int64_t k) const {
        return std::max(1.0f, blocks.Level(k - kLevelGap - kLevelBlocks, k - kLevelGap));
    }
    float Peak(int64_t k) const {
        float peak = 0;
        for (int64_t j = k; j < k + kPeakBlocks; ++j) {
            peak = std::max(peak, std::abs(blocks.Low(j)));
        }
        return peak;
    }
    // How far block k's error stands over the spread before, where the low band rises loud
    // enough; zero elsewhere, and wherever it stands no more than kSurprise, which no candidate
    // nor any block that could hide one does.
    float Surprise(int64_t k) const {
        if (!Holds(k)) {
            return 0;
        }
        const float spread = blocks.Spread(k - kLevelGap - kLevelBlocks, k - kLevelGap) + 1;
        const float one = std::abs(blocks.innovation[static_cast<size_t>(k - blocks.first)]);
        const float six = blocks.Spread(k + 1 - kSix, k + 1);
        const float surprise =
            std::max(one / kSurprise, six / kSurpriseOverSix) * kSurprise / spread;
        return surprise > kSurprise && Peak(k) > kLoud * Before(k) ? surprise : 0;
    }
    // The thump that the candidate at block k is, if it is one.
    bool Judge(int64_t k, ChannelClick& out) const {
        int64_t start = k;
        const float value = std::abs(blocks.Low(k));
        while (start > k - kOnsetSearch && std::abs(blocks.Low(start - 1)) > 0.2f * value) {
            --start;
        }
        const float peak = Peak(start);
        if (!(blocks.LowLevel(start + kDeadFrom, start + kDeadTo) < kDead * peak) ||
            !(blocks.LowLevel(start + kFallenFrom, start + kFallenTo) < kFallen * peak)) {
            return false;
        }
        const Onset edge = RefineOnset(view, (start - 1) * kB, (std::max(start + 1, k) + 1) * kB);
        const int64_t onset = edge.at;
        const int64_t o = onset / kB;
        if (!Holds(o)) {
            return false;
        }
        const float spread = blocks.Spread(o - kLevelGap - kLevelBlocks, o - kLevelGap);
        const BlockEvidence quick = WeighBlocks(blocks, onset, spread);
        if (!(quick.explained > kBlockShare * quick.left)) {
            return false;
        }
        const int64_t from = std::max(readFrom, onset - kWeighContext);
        const int64_t to = std::min(readTo, onset + kWeighSpan + kWeighContext);
        if (to - onset <= kWeighSpan) {
            return false;
        }
        const std::vector<double> around(view.x + (from - view.origin),
                                         view.x + (to - view.origin));
        const LowBandPulse pulse =
            FitLowBandPulse(around.data(), around.size(), static_cast<size_t>(onset - from),
                            static_cast<size_t>(kWeighSpan), kFinderSearch);
        const bool stands = pulse.explained > kExplained && pulse.explained > kShare * pulse.left;
        const bool sharp = edge.sharpness > kSharpEdge && pulse.explained > kEdgeExplained &&
                           pulse.explained > kEdgeShare * pulse.left;
        if (!pulse.fitted || !(stands || sharp) || pulse.hz > kHighestHz) {
            return false;
        }
        // Where the band above the low one goes on louder than before, as a voice's after a
        // plosive does, the pulse must stand out more.
        if (pulse.explained < kStrongShare * pulse.left &&
            blocks.High(o + kHighFrom, o + kHighTo) >
                kHighRise * (blocks.High(o - kLevelGap - kLevelBlocks, o - kLevelGap) + 1)) {
            return false;
        }
        const auto frames = static_cast<int32_t>(
            std::clamp<double>(std::ceil(pulse.decay * std::log(kDeadShare)), kShortest, kLongest));
        double pulsePeak = 0;
        for (int64_t t = 0; t < frames; t += 4) {
            pulsePeak = std::max(pulsePeak, std::abs(pulse.At(t)));
        }
        out.first = onset - kLead;
        out.frames = frames + static_cast<int32_t>(kLead);
        out.strength = static_cast<float>(std::max(0.1, 20 * std::log10(pulsePeak / Before(o))));
        return true;
    }
};

}  // namespace

std::vector<ChannelClick> FindThumps(const SampleView& view, int64_t from, int64_t to) {
    // Candidates are looked for from a thump's length before from, so that a thump there can
    // hide the ones it covers, as it does when the range starts earlier.
    const int64_t lookFrom = from - kLongest - 2 * kB;
    const int64_t readFrom = std::max(view.begin, from - kThumpReach);
    const int64_t readTo = std::min(view.end, to + kThumpReach);
    const LowBandBlocks blocks = MeasureLowBandBlocks(
        view,
        std::max(readFrom, lookFrom - kB * (kLevelBlocks + kLevelGap + kOnsetSearch + kApart +
                                            kFitBlocks + kSegmentBlocks + 16)),
        std::min(readTo, to + kB * (kOnsetSearch + kDeadTo + kApart + 8)));
    const Scan scan{view, blocks, readFrom, readTo};
    const int64_t kFrom = (lookFrom >= 0 ? lookFrom : lookFrom - kB + 1) / kB;
    const int64_t kTo = (to + kB - 1) / kB + kOnsetSearch;
    std::vector<float> surprise(static_cast<size_t>(kTo - kFrom + 2 * kApart));
    for (size_t i = 0; i < surprise.size(); ++i) {
        surprise[i] = scan.Surprise(kFrom - kApart + static_cast<int64_t>(i));
    }
    const auto at = [&](int64_t k) { return surprise[static_cast<size_t>(k - kFrom + kApart)]; };
    std::vector<ChannelClick> raw;
    for (int64_t k = kFrom; k < kTo; ++k) {
        const float here = at(k);
        if (!(here > kSurprise)) {
            continue;
        }
        bool greatest = true;
        for (int64_t j = k - kApart; j <= k + kApart && greatest; ++j) {
            greatest = j < k ? at(j) < here : at(j) <= here;
        }
        ChannelClick found{};
        if (greatest && scan.Judge(k, found)) {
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

bool ThumpIn(const SampleView& view, int64_t first, int32_t frames) {
    const int64_t from = std::max(view.begin, first - kThumpInReach);
    const int64_t to = std::min(view.end, first + frames + kThumpInReach);
    if (frames <= 0 || first < from || first + frames > to) {
        return false;
    }
    const std::vector<double> around(view.x + (from - view.origin), view.x + (to - view.origin));
    const LowBandPulse pulse =
        FitLowBandPulse(around.data(), around.size(), static_cast<size_t>(first - from),
                        static_cast<size_t>(frames), kFinderSearch);
    return pulse.fitted && pulse.explained > kExplainedIn &&
           pulse.explained > kShareIn * pulse.left;
}

}  // namespace detect
