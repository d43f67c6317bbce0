#include "real_damage.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "click_bench_material.h"
#include "support/seeded_random.h"

namespace {

constexpr double kRate = 44100;
constexpr double kPi = 3.141592653589793;
constexpr double kFullScale = 32767;

// Where onsets are looked for: the mean power of a few blocks of frames beside that of the blocks
// before them.
struct OnsetRule {
    int64_t block;       // frames in a block
    int after;           // blocks of what follows
    int before;          // blocks of what comes before
    int apart;           // blocks from one onset to the next at the least
    double jump;         // the least rise of power
    double belowMedian;  // what follows is at least this part of the recording's median power
};
// Blocks of 1.5 ms: a rise of 6 dB from 20 ms to the next 3 ms, into what is no more than 10 dB
// below the median power; onsets 12 ms apart.
constexpr OnsetRule kOnsets{64, 2, 14, 8, 4, 0.1};

int64_t Frames(double seconds) {
    return static_cast<int64_t>(seconds * kRate);
}

int16_t Clipped(double value) {
    return static_cast<int16_t>(std::clamp(std::lround(value), -32768L, 32767L));
}

// A defect's shape before it is scaled: what it adds to the music, its peak 1, or for a drop-out
// how deep the music falls, 1 for all the way.
struct Shape {
    std::string name;
    std::vector<double> wave;
};

Shape ClickShape(int32_t frames, SeededRandom& random) {
    static const std::array<std::pair<BenchClick, const char*>, 4> kShapes{{
        {BenchClick::Spike, "spike"},
        {BenchClick::Doublet, "doublet"},
        {BenchClick::Ring, "ring"},
        {BenchClick::Step, "step"},
    }};
    const auto& [shape, name] = kShapes[static_cast<size_t>(random.Between(0, 3))];
    return Shape{name, BenchClickWave(shape, frames, random)};
}

// A band-pass biquad (Q 2) at hertz, for the noise of a scratch.
class BandPass {
  public:
    explicit BandPass(double hertz) {
        const double w = 2 * kPi * hertz / kRate;
        const double alpha = std::sin(w) / 4;
        const double a0 = 1 + alpha;
        b0_ = alpha / a0;
        a1_ = -2 * std::cos(w) / a0;
        a2_ = (1 - alpha) / a0;
    }
    double operator()(double x) {
        const double y = b0_ * (x - x2_) - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

  private:
    double b0_ = 0, a1_ = 0, a2_ = 0, x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

void ToPeakOne(std::vector<double>& wave) {
    double peak = 0;
    for (const double v : wave) {
        peak = std::max(peak, std::abs(v));
    }
    for (double& v : wave) {
        v /= std::max(peak, 1e-12);
    }
}

// Noise, white or band-passed, under a rough envelope: levels drawn every 20 to 60 frames and
// joined by straight lines, from a first frame at full size.
Shape ScratchShape(SeededRandom& random) {
    const auto frames = static_cast<size_t>(random.Between(176, 441));
    const bool band = random.Unit() < 0.5;
    BandPass filter(random.Uniform(400, 6000));
    std::vector<double> wave(frames);
    double from = 1;
    double to = random.Uniform(0.3, 1);
    size_t segmentStart = 0;
    size_t segment = static_cast<size_t>(random.Between(20, 60));
    for (size_t i = 0; i < frames; ++i) {
        if (i == segmentStart + segment) {
            segmentStart = i;
            segment = static_cast<size_t>(random.Between(20, 60));
            from = to;
            to = random.Uniform(0.3, 1);
        }
        const double t = static_cast<double>(i - segmentStart) / static_cast<double>(segment);
        const double noise = random.Normal();
        wave[i] = (from + (to - from) * t) * (band ? filter(noise) : noise);
    }
    ToPeakOne(wave);
    return Shape{band ? "band noise" : "white noise", wave};
}

// The music falls to 0 to 10 % of itself over 2 to 10 ms, over edges of 2 to 8 frames.
Shape DropOutShape(SeededRandom& random) {
    const auto frames = static_cast<int32_t>(random.Between(88, 441));
    const auto edge = static_cast<double>(random.Between(2, 8));
    const double residual = random.Uniform(0, 0.1);
    std::vector<double> depth(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i) {
        depth[i] =
            (1 - residual) * std::min({1.0, (i + 1) / (edge + 1), (frames - i) / (edge + 1)});
    }
    return Shape{"drop-out", depth};
}

// A sharp edge with a slow return, 10 to 40 ms long: a damped sinusoid of 20 to 100 Hz from its
// crest, or a step returning exponentially, either down to 1 % of its peak at its last frame.
Shape ThumpShape(SeededRandom& random) {
    const auto frames = static_cast<int32_t>(random.Between(441, 1764));
    const double decay = std::log(100.0) / frames;
    const bool ringing = random.Unit() < 0.5;
    const double step = 2 * kPi * random.Uniform(20, 100) / kRate;
    const double sign = random.Unit() < 0.5 ? -1 : 1;
    std::vector<double> wave(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i) {
        wave[i] = sign * std::exp(-decay * i) * (ringing ? std::cos(step * i) : 1.0);
    }
    return Shape{ringing ? "damped sine" : "step", wave};
}

// 5 to 30 small clicks of 1 to 4 frames, 3 to 20 frames apart, each 0.4 to 1 of the largest;
// the first the largest.
Shape CrackleShape(SeededRandom& random) {
    const auto count = random.Between(5, 30);
    std::vector<double> wave;
    for (int64_t k = 0; k < count; ++k) {
        if (k > 0) {
            wave.resize(wave.size() + static_cast<size_t>(random.Between(3, 20)), 0.0);
        }
        const double size = k == 0 ? 1 : random.Uniform(0.4, 1);
        for (const double v : BenchClickWave(BenchClick::Spike,
                                             static_cast<int32_t>(random.Between(1, 4)), random)) {
            wave.push_back(size * v);
        }
    }
    return Shape{"crackle", wave};
}

// How many dB above the level a kind's peak is drawn, and the most it may reach.
struct Size {
    double lowDb;
    double highDb;
    double most;
};

Size SizeOf(DefectKind kind) {
    switch (kind) {
        case DefectKind::Thump:
            return Size{10, 30, kFullScale * std::pow(10.0, -3.0 / 20)};
        case DefectKind::Crackle:
            return Size{10, 30, kFullScale};
        default:
            return Size{10, 40, kFullScale};
    }
}

Shape ShapeOf(DefectKind kind, SeededRandom& random) {
    switch (kind) {
        case DefectKind::Click:
            return ClickShape(static_cast<int32_t>(random.Between(1, 66)), random);
        case DefectKind::LongClick:
            return ClickShape(static_cast<int32_t>(random.Between(67, 132)), random);
        case DefectKind::Scratch:
            return ScratchShape(random);
        case DefectKind::DropOut:
            return DropOutShape(random);
        case DefectKind::Thump:
            return ThumpShape(random);
        case DefectKind::Crackle:
            return CrackleShape(random);
    }
    return Shape{};
}

// The strongest onset whose frame lies in [from, to], if any.
const Onset* StrongestOnset(const std::vector<Onset>& onsets, int64_t from, int64_t to) {
    const auto first = std::lower_bound(onsets.begin(), onsets.end(), from,
                                        [](const Onset& o, int64_t f) { return o.frame < f; });
    const Onset* strongest = nullptr;
    for (auto o = first; o != onsets.end() && o->frame <= to; ++o) {
        if (strongest == nullptr || o->jumpDb > strongest->jumpDb) {
            strongest = &*o;
        }
    }
    return strongest;
}

// The level a drop-out falls to, in dB, -60 at the lowest.
double DropOutDb(const Shape& shape) {
    const double deepest = *std::max_element(shape.wave.begin(), shape.wave.end());
    return 20 * std::log10(std::max(1 - deepest, 1e-3));
}

// Adds the defect, its peak peak, into its channels at their gains, or for a drop-out scales the
// music down; sums clipped to 16 bits.
void Apply(const Defect& defect, const Shape& shape, double peak, std::vector<int16_t>& frames) {
    for (int c = 0; c < 2; ++c) {
        for (size_t i = 0; i < shape.wave.size() && defect.gain[c] > 0; ++i) {
            int16_t& sample = frames[2 * (defect.span.frame + static_cast<int64_t>(i)) + c];
            const double change = defect.gain[c] * shape.wave[i];
            sample = Clipped(defect.kind == DefectKind::DropOut ? sample * (1 - change)
                                                                : sample + peak * change);
        }
    }
}

}  // namespace

const char* DefectKindName(DefectKind kind) {
    static const char* const kNames[kDefectKinds] = {"clicks",    "long clicks", "scratches",
                                                     "drop-outs", "thumps",      "crackle"};
    return kNames[static_cast<size_t>(kind)];
}

std::vector<Onset> LoudOnsets(const std::vector<int16_t>& frames) {
    const auto total = static_cast<int64_t>(frames.size() / 2);
    const int64_t blocks = total / kOnsets.block;
    std::vector<double> power(static_cast<size_t>(blocks), 0.0);
    for (int64_t b = 0; b < blocks; ++b) {
        for (int64_t f = b * kOnsets.block; f < (b + 1) * kOnsets.block; ++f) {
            const double left = frames[2 * f];
            const double right = frames[2 * f + 1];
            power[b] += (left * left + right * right) / (2 * kOnsets.block);
        }
    }
    std::vector<double> sorted = power;
    std::nth_element(sorted.begin(), sorted.begin() + blocks / 2, sorted.end());
    const double median = blocks > 0 ? sorted[static_cast<size_t>(blocks / 2)] : 0;
    std::vector<Onset> onsets;
    int64_t last = -kOnsets.apart;
    for (int64_t b = kOnsets.before; b + kOnsets.after <= blocks; ++b) {
        double before = 0;
        double after = 0;
        for (int k = 1; k <= kOnsets.before; ++k) {
            before += power[b - k] / kOnsets.before;
        }
        for (int k = 0; k < kOnsets.after; ++k) {
            after += power[b + k] / kOnsets.after;
        }
        if (after <= kOnsets.belowMedian * median || after < kOnsets.jump * before + 1 ||
            b < last + kOnsets.apart) {
            continue;
        }
        last = b;
        // The onset's frame: the first that reaches the RMS level of what follows.
        const double reach = std::sqrt(after);
        int64_t at = b * kOnsets.block;
        while (at < (b + kOnsets.after) * kOnsets.block - 1 &&
               std::max(std::abs(frames[2 * at]), std::abs(frames[2 * at + 1])) < reach) {
            ++at;
        }
        onsets.push_back(Onset{at, 10 * std::log10((after + 1) / (before + 1))});
    }
    return onsets;
}

std::vector<Defect> PutDefects(std::vector<int16_t>& frames, uint64_t seed) {
    SeededRandom random(seed * 2862933555777941757ull + 3037000493ull);
    const std::vector<int16_t> clean = frames;
    const std::vector<Onset> onsets = LoudOnsets(clean);
    const auto total = static_cast<int64_t>(frames.size() / 2);
    const int64_t margin = Frames(0.5);
    const int64_t apart = Frames(0.05);
    std::array<DefectKind, kDefectKinds> turns{DefectKind::Click,   DefectKind::LongClick,
                                               DefectKind::Scratch, DefectKind::DropOut,
                                               DefectKind::Thump,   DefectKind::Crackle};
    size_t turn = turns.size();
    std::array<int, kDefectKinds> placed{};
    std::array<int, kDefectKinds> atOnsets{};
    std::vector<Defect> defects;
    for (int64_t slot = margin;;) {
        const int64_t slotFrames = Frames(random.Uniform(1.0, 1.5));
        if (slot + slotFrames > total - margin) {
            break;
        }
        if (turn == turns.size()) {
            // The kinds in an order of their own every round, so that each takes every place.
            for (size_t i = turns.size() - 1; i > 0; --i) {
                std::swap(turns[i], turns[static_cast<size_t>(random.Between(0, i))]);
            }
            turn = 0;
        }
        const DefectKind kind = turns[turn++];
        const auto k = static_cast<size_t>(kind);
        const Shape shape = ShapeOf(kind, random);
        const auto length = static_cast<int32_t>(shape.wave.size());
        // Each slot holds its defect 50 ms from either end, so that defects stand 100 ms apart.
        const int64_t from = slot + apart;
        const int64_t to = slot + slotFrames - apart - length;
        const Onset* onset =
            3 * atOnsets[k] < placed[k] + 1 ? StrongestOnset(onsets, from, to) : nullptr;
        Defect defect{ExactSpan{onset ? onset->frame : from + random.Between(0, to - from), length,
                                static_cast<int>(random.Between(1, 3))},
                      kind,
                      shape.name,
                      {0, 0},
                      0,
                      onset != nullptr};
        const int first = defect.span.channels == 3 ? static_cast<int>(random.Between(0, 1))
                                                    : defect.span.channels - 1;
        defect.gain[first] = 1;
        if (defect.span.channels == 3) {
            defect.gain[1 - first] = random.Uniform(0.3, 1);
        }
        const double level = LocalRms(clean, defect.span.frame, first);
        const Size size = SizeOf(kind);
        const double peak = std::min(
            level * std::pow(10.0, random.Uniform(size.lowDb, size.highDb) / 20), size.most);
        defect.aboveDb =
            kind == DefectKind::DropOut ? DropOutDb(shape) : 20 * std::log10(peak / level);
        Apply(defect, shape, peak, frames);
        placed[k] += 1;
        atOnsets[k] += defect.atOnset;
        defects.push_back(defect);
        slot += slotFrames;
    }
    return defects;
}
