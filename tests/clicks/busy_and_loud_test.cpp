// Clicks that music hides from a finder that asks a click to stand well above the music: a click
// in noise-like music, whose estimate over the longest click's span is only rough, a click as
// loud as the loud music around it, or quieter, and a click only 11 to 12 dB above the music.

#include "detect/click_finder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "click_bench_material.h"

namespace {

constexpr double kPi = 3.141592653589793;

struct Case {
    const char* name;
    BenchMaterial material;
    int64_t frame;
    int32_t frames;
    // The click's peak: over the RMS level of the left channel's 10 ms around it, in dB, or in
    // sample units where aboveDb is 0.
    double aboveDb;
    double peak;
    // Its shape at sample i of frames.
    double (*shape)(int32_t i, int32_t frames);
};

double Ring(int32_t i, int32_t frames) {
    return std::exp(-4.0 * i / frames) * std::cos(2 * kPi * 2500 * i / 44100.0);
}
double Step(int32_t i, int32_t frames) {
    const int32_t flat = std::max(1, frames / 3);
    return i < flat ? 1 : std::exp(-4.6 * (i - flat + 1) / (frames - flat));
}
double Spike(int32_t i, int32_t frames) {
    return std::exp(-5.0 * i / frames);
}
double Doublet(int32_t i, int32_t frames) {
    const int32_t gap = std::max(1, frames / 2);
    return std::exp(-8.0 * i / frames) - (i >= gap ? 0.8 * std::exp(-8.0 * (i - gap) / frames) : 0);
}

double LocalRms(const std::vector<int16_t>& frames, int64_t at) {
    double sum = 0;
    for (int64_t n = at - 441; n < at + 441; ++n) {
        sum += static_cast<double>(frames[2 * n]) * frames[2 * n];
    }
    return std::sqrt(sum / 882);
}

// Each click put alone into three seconds of its material, seeded apart from the benchmark's, is
// found at its first frame in its channel, and nothing else is.
void ExpectEachFound(const std::vector<Case>& cases) {
    std::map<BenchMaterial, std::vector<int16_t>> music;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (music.count(c.material) == 0) {
            music[c.material] = MakeBenchMaterial(c.material, 3, 41);
        }
        std::vector<int16_t> frames = music[c.material];
        const double peak =
            c.aboveDb > 0 ? LocalRms(frames, c.frame) * std::pow(10, c.aboveDb / 20) : c.peak;
        for (int32_t i = 0; i < c.frames; ++i) {
            int16_t& sample = frames[2 * (c.frame + i)];
            sample = static_cast<int16_t>(
                std::lround(std::clamp(sample + peak * c.shape(i, c.frames), -32768.0, 32767.0)));
        }
        detect::ClickFinder finder;
        std::vector<detect::Click> found;
        finder.Push(frames.data(), frames.size() / 2, found);
        finder.Finish(found);
        EXPECT_EQ(found.size(), 1u) << (found.empty() ? -1 : found[0].firstFrame);
        if (found.size() != 1) {
            continue;
        }
        EXPECT_NEAR(found[0].firstFrame, c.frame, 2);
        EXPECT_EQ(found[0].channels, detect::kLeft);
    }
}

TEST(ClickFinder, FindsClicksInNoiseLikeMusicAndClicksAsLoudAsLoudMusic) {
    ExpectEachFound({
        {"a ring 21 dB above plucked strings", BenchMaterial::Plucks, 32000, 18, 21, 0, Ring},
        {"a step 21 dB above plucked strings", BenchMaterial::Plucks, 64000, 22, 21, 0, Step},
        {"a spike of 3,000 in loud chords", BenchMaterial::LoudChords, 75000, 2, 0, 3000, Spike},
        {"a step of 4,000 in loud chords", BenchMaterial::LoudChords, 110000, 17, 0, 4000, Step},
        {"a spike of X in loud chords", BenchMaterial::LoudChords, 40000, 2, 0, 1000, Spike},
    });
}

TEST(ClickFinder, FindsAClickAsLoudAsTheMusicThatStands35SpreadsOutOfWhatItPredicts) {
    // Two loud tones over noise: a spike of 8,000, 5 dB above the tones' level and so far under
    // the level threshold, stands between 35 and 50 spreads out of what the tones predict.
    std::vector<int16_t> frames(2 * 3 * 44100);
    uint64_t state = 7;
    for (size_t n = 0; n < frames.size() / 2; ++n) {
        double noise = 0;
        for (int k = 0; k < 12; ++k) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            noise += static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5;
        }
        const double x = 6000 * std::sin(2 * kPi * 196 * n / 44100.0) +
                         3000 * std::sin(2 * kPi * 587 * n / 44100.0) + 100 * noise;
        frames[2 * n] = static_cast<int16_t>(std::lround(x));
        frames[2 * n + 1] = static_cast<int16_t>(std::lround(x));
    }
    constexpr int64_t kAt = 70000;
    frames[2 * kAt] = static_cast<int16_t>(frames[2 * kAt] + 8000);
    detect::ClickFinder finder;
    std::vector<detect::Click> found;
    finder.Push(frames.data(), frames.size() / 2, found);
    finder.Finish(found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].firstFrame, kAt);
    EXPECT_EQ(found[0].channels, detect::kLeft);
}

TEST(ClickFinder, FindsClicksOnly11To12DbAboveTheMusic) {
    ExpectEachFound({
        {"a doublet 12 dB above percussion", BenchMaterial::Percussion, 28000, 20, 12, 0, Doublet},
        {"a spike 11 dB above a soft piano", BenchMaterial::SoftPiano, 64000, 10, 11, 0, Spike},
        {"a doublet 11 dB above hissed music", BenchMaterial::HissedMusic, 72000, 20, 11, 0,
         Doublet},
    });
}

}  // namespace
