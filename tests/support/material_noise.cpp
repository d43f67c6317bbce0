// Noise material: white, pink-like and brown-like noise in segments of a few seconds whose level
// and colour change smoothly, the two channels half correlated.

#include <array>
#include <cmath>

#include "support/materials.h"
#include "support/seeded_random.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr std::array<double, 4> kPinkCorners = {30, 150, 750, 3750};

// Unit-RMS white, pink-like and brown-like noise from one stream of white values.
class ColouredNoise {
  public:
    // A one-pole section with pole p, fed unit white noise, has the power (1 - p) / (1 + p). The
    // sections and the white part use independent draws, so their powers add, and one over the
    // root of the sum brings pink to unit RMS. The sum starts at 1 for the white part.
    explicit ColouredNoise(uint64_t seed) : random_(seed) {
        double power = 1;
        for (size_t i = 0; i < kPinkCorners.size(); ++i) {
            poles_[i] = std::exp(-2 * kPi * kPinkCorners[i] / kRate);
            // Equal power in each section: the weight squared goes as one over the corner.
            weights_[i] = std::sqrt(kPinkCorners.back() / kPinkCorners[i]);
            power += weights_[i] * weights_[i] * (1 - poles_[i]) / (1 + poles_[i]);
        }
        pinkScale_ = 1 / std::sqrt(power);
        brownPole_ = std::exp(-2 * kPi * 20 / kRate);
        brownScale_ = 1 / std::sqrt((1 - brownPole_) / (1 + brownPole_));
    }

    // Each call takes six normal values in a fixed order and moves all the filters on, whichever
    // colour is heard, so a colour that fades in later has no start-up transient of its own.
    std::array<double, 3> Next() {
        const double white = random_.Normal();
        double pink = white;
        for (size_t i = 0; i < kPinkCorners.size(); ++i) {
            sections_[i] = poles_[i] * sections_[i] + (1 - poles_[i]) * random_.Normal();
            pink += weights_[i] * sections_[i];
        }
        brown_ = brownPole_ * brown_ + (1 - brownPole_) * random_.Normal();
        return {white, pink * pinkScale_, brown_ * brownScale_};
    }

  private:
    SeededRandom random_;
    std::array<double, 4> poles_{};
    std::array<double, 4> weights_{};
    std::array<double, 4> sections_{};
    double pinkScale_ = 1;
    double brownPole_ = 0;
    double brownScale_ = 1;
    double brown_ = 0;
};

}  // namespace

// The plan stream is seeded alike for both channels, so segments, colours and levels match. Only
// own differs by channel: seed 5 gives 16 for left, 17 for right and 18 for the shared source.
Signal NoiseSignal(int64_t frames, uint64_t seed, bool left) {
    SeededRandom plan(seed);
    ColouredNoise own(seed * 3 + (left ? 1 : 2));
    ColouredNoise common(seed * 3 + 3);
    Signal out(frames, 0.0);
    // A segment lasts at least 2 s, so this fade of 0.2 s ends well inside it. That is why mix and
    // level can simply take the new values afterwards without a jump.
    const auto fade = static_cast<int64_t>(0.2 * kRate);
    std::array<double, 3> mix = {1, 0, 0};
    double level = Amplitude(-36);
    int64_t at = 0;
    while (at < frames) {
        const auto length = static_cast<int64_t>(plan.Uniform(2, 6) * kRate);
        std::array<double, 3> nextMix = {0, 0, 0};
        nextMix[plan.Between(0, 2)] = 1;
        const double nextLevel = Amplitude(plan.Uniform(-46, -26));
        for (int64_t i = 0; i < length && at + i < frames; ++i) {
            const double share = i < fade ? static_cast<double>(i) / fade : 1.0;
            const std::array<double, 3> a = own.Next();
            const std::array<double, 3> b = common.Next();
            double value = 0;
            for (int c = 0; c < 3; ++c) {
                const double weight = mix[c] + (nextMix[c] - mix[c]) * share;
                // Two independent unit sources summed have power 2, which the root of 0.5 brings
                // back to 1. As just one of them is shared, the correlation between the channels
                // is one half.
                value += weight * std::sqrt(0.5) * (a[c] + b[c]);
            }
            out[at + i] = (level + (nextLevel - level) * share) * value;
        }
        mix = nextMix;
        level = nextLevel;
        at += length;
    }
    return out;
}
