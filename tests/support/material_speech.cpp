// Speech-like material by a source-filter model: a glottal pulse train with a drifting, jittered
// pitch through four gliding formant resonators for vowels, filtered noise for fricatives, and
// plosive bursts after a short closure, in syllables with pauses between them.

#include <algorithm>
#include <array>
#include <cmath>

#include "support/materials.h"
#include "support/seeded_random.h"

namespace {

constexpr double kPi = 3.141592653589793;

// A two-pole resonator whose centre and bandwidth may change from sample to sample.
class Resonator {
  public:
    double Step(double x, double centre, double bandwidth) {
        const double r = std::exp(-kPi * bandwidth / kRate);
        const double theta = 2 * kPi * centre / kRate;
        const double gain = (1 - r) * std::sqrt(1 - 2 * r * std::cos(2 * theta) + r * r);
        const double y = gain * x + 2 * r * std::cos(theta) * y1_ - r * r * y2_;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

  private:
    double y1_ = 0;
    double y2_ = 0;
};

using Formants = std::array<double, 4>;

const Formants kVowels[] = {
    {730, 1090, 2440, 3500}, {530, 1840, 2480, 3500}, {270, 2290, 3010, 3600},
    {570, 840, 2410, 3400},  {300, 870, 2240, 3300},
};
constexpr Formants kBandwidths = {70, 90, 130, 170};

// The Rosenberg glottal flow over one period, phase in [0, 1).
double GlottalFlow(double phase) {
    constexpr double kOpening = 0.4;
    constexpr double kClosing = 0.16;
    if (phase < kOpening) {
        return 0.5 * (1 - std::cos(kPi * phase / kOpening));
    }
    if (phase < kOpening + kClosing) {
        return std::cos(kPi * (phase - kOpening) / (2 * kClosing));
    }
    return 0;
}

// A raised-cosine fade in over the first rise samples and out over the last fall samples.
double Envelope(int64_t i, int64_t length, int64_t rise, int64_t fall) {
    if (i < rise) {
        return 0.5 * (1 - std::cos(kPi * i / rise));
    }
    if (i >= length - fall) {
        return 0.5 * (1 - std::cos(kPi * (length - i) / fall));
    }
    return 1;
}

// Scales part to the RMS level and adds it to out from start, as far as out reaches.
void AddAtLevel(Signal& out, int64_t start, const Signal& part, double dbfs) {
    double sum = 0;
    for (double v : part) {
        sum += v * v;
    }
    if (sum <= 0) {
        return;
    }
    const double scale = Amplitude(dbfs) / std::sqrt(sum / part.size());
    for (size_t i = 0; i < part.size() && start + static_cast<int64_t>(i) < (int64_t)out.size();
         ++i) {
        out[start + i] += scale * part[i];
    }
}

class Voice {
  public:
    explicit Voice(SeededRandom& random)
        : random_(random), pitch_(random.Uniform(95, 210)), vowel_(kVowels[0]) {}

    Signal Vowel(int64_t length) {
        const Formants from = vowel_;
        vowel_ = kVowels[random_.Between(0, 4)];
        const double f0Start = pitch_ * random_.Uniform(0.85, 1.2);
        const double f0End = f0Start * random_.Uniform(0.85, 1.1);
        std::array<Resonator, 4> tract;
        Signal out(length);
        double phase = 0;
        double f0 = f0Start;
        double previousFlow = 0;
        const int64_t rise = static_cast<int64_t>(random_.Uniform(0.015, 0.03) * kRate);
        const int64_t fall = static_cast<int64_t>(random_.Uniform(0.03, 0.06) * kRate);
        for (int64_t i = 0; i < length; ++i) {
            const double share = static_cast<double>(i) / length;
            phase += f0 / kRate;
            if (phase >= 1) {
                phase -= 1;
                // Each period's pitch follows the contour with a jitter of about 1 %.
                f0 = (f0Start + (f0End - f0Start) * share) * (1 + 0.01 * random_.Normal());
            }
            const double flow = GlottalFlow(phase);
            double x = flow - previousFlow + 0.002 * random_.Normal();
            previousFlow = flow;
            const double glide = std::min(1.0, share / 0.4);
            for (int f = 0; f < 4; ++f) {
                x = tract[f].Step(x, from[f] + (vowel_[f] - from[f]) * glide, kBandwidths[f]);
            }
            out[i] = x * Envelope(i, length, rise, fall);
        }
        return out;
    }

    Signal Fricative(int64_t length) {
        Resonator band;
        const double centre = random_.Uniform(3000, 7000);
        const int64_t ramp = static_cast<int64_t>(random_.Uniform(0.008, 0.015) * kRate);
        Signal out(length);
        for (int64_t i = 0; i < length; ++i) {
            out[i] = band.Step(random_.Normal(), centre, 2500) * Envelope(i, length, ramp, ramp);
        }
        return out;
    }

    // A burst with a quick onset (a third of a millisecond) decaying over a few milliseconds.
    Signal Burst(int64_t length) {
        Resonator band;
        const double centre = random_.Uniform(1500, 4000);
        const double onset = 0.0003 * kRate;
        const double decay = 0.004 * kRate;
        Signal out(length);
        for (int64_t i = 0; i < length; ++i) {
            const double shape = std::min(1.0, i / onset) * std::exp(-i / decay);
            out[i] = band.Step(random_.Normal(), centre, 2000) * shape;
        }
        return out;
    }

  private:
    SeededRandom& random_;
    double pitch_;
    Formants vowel_;
};

int64_t Samples(double seconds) {
    return static_cast<int64_t>(seconds * kRate);
}

}  // namespace

Signal SpeechSignal(int64_t frames, uint64_t seed) {
    SeededRandom random(seed);
    Voice voice(random);
    Signal out(frames, 0.0);
    int64_t at = Samples(0.05);
    while (at < frames) {
        const double level = random.Uniform(-34, -18);
        if (random.Unit() < 0.5) {
            if (random.Unit() < 0.6) {
                const int64_t length = Samples(random.Uniform(0.04, 0.12));
                AddAtLevel(out, at, voice.Fricative(length), level - 10);
                at += length;
            } else {
                at += Samples(random.Uniform(0.02, 0.05));
                const int64_t length = Samples(random.Uniform(0.008, 0.02));
                AddAtLevel(out, at, voice.Burst(length), level - 6);
                at += length;
            }
        }
        const int64_t length = Samples(random.Uniform(0.08, 0.26));
        AddAtLevel(out, at, voice.Vowel(length), level);
        at += length;
        at += random.Unit() < 0.7 ? Samples(random.Uniform(0.02, 0.12))
                                  : Samples(random.Uniform(0.25, 0.7));
    }
    return out;
}
