/*
 * Puts artificial clicks into interleaved stereo samples and keeps a record of each. InsertClicks
 * divides the signal into slots, measures the level at a candidate place, and has AddClick mix in
 * a wave scaled to a peak chosen from that level. Every choice is drawn from seeded generators, so
 * the same seed, plan and samples give the same clicks; adding or reordering a draw changes those
 * after it.
 */
#include "support/inserted_clicks.h"

#include <algorithm>
#include <cmath>

#include "support/materials.h"
#include "support/seeded_random.h"

std::vector<double> ClickWave(ClickShape shape, int32_t frames, uint64_t seed) {
    SeededRandom random(seed);
    std::vector<double> wave(frames);
    const double sign = random.Unit() < 0.5 ? -1 : 1;
    switch (shape) {
        case ClickShape::Spike: {
            const double tau = std::max(1.0, frames / 3.0);
            for (int32_t i = 0; i < frames; ++i) {
                wave[i] = sign * std::exp(-i / tau);
            }
            break;
        }
        case ClickShape::Ring: {
            const double tau = std::max(1.0, frames / 2.0);
            const double step = 2 * 3.141592653589793 * random.Uniform(1000, 6000) / kRate;
            const double phase = random.Uniform(-0.5, 0.5);
            for (int32_t i = 0; i < frames; ++i) {
                wave[i] = sign * std::exp(-i / tau) * std::cos(step * i + phase);
            }
            break;
        }
        case ClickShape::Burst:
            for (int32_t i = 0; i < frames; ++i) {
                wave[i] = random.Uniform(-1, 1);
            }
            // One value is set to full size, so the burst has a peak of 1 however small its other
            // values are.
            wave[random.Between(0, frames - 1)] = sign;
            break;
        case ClickShape::Step:
            std::fill(wave.begin(), wave.end(), sign);
            break;
    }
    // A ring can start below 1 because of its phase; dividing by the largest value makes the peak
    // passed to AddClick the real one.
    double peak = 0;
    for (double v : wave) {
        peak = std::max(peak, std::abs(v));
    }
    for (double& v : wave) {
        v /= peak;
    }
    return wave;
}

double LocalLevelDbfs(const std::vector<int16_t>& frames, int64_t at, int channel) {
    const int64_t total = static_cast<int64_t>(frames.size() / 2);
    const int64_t reach = static_cast<int64_t>(0.01 * kRate);
    double sum = 0;
    int64_t count = 0;
    for (int64_t i = std::max<int64_t>(0, at - reach); i < std::min(total, at + reach); ++i) {
        const double v = frames[2 * i + channel];
        sum += v * v;
        ++count;
    }
    const double rms = std::sqrt(sum / std::max<int64_t>(count, 1));
    // The floor of half a unit keeps the logarithm finite: pure silence gives about -96.3 dBFS.
    return 20 * std::log10(std::max(rms, 0.5) / 32768);
}

void AddClick(std::vector<int16_t>& frames, int64_t at, int channels, ClickShape shape,
              int32_t length, double peak, uint64_t seed) {
    const std::vector<double> wave = ClickWave(shape, length, seed);
    for (int channel = 0; channel < 2; ++channel) {
        // Channel 0 is bit 1 and channel 1 is bit 2, so a set of 3 changes both.
        if ((channels & (1 << channel)) == 0) {
            continue;
        }
        for (int32_t i = 0; i < length; ++i) {
            int16_t& sample = frames[2 * (at + i) + channel];
            const double sum = sample + peak * wave[i];
            sample = static_cast<int16_t>(std::clamp(std::lround(sum), -32768L, 32767L));
        }
    }
}

std::vector<InsertedClick> InsertClicks(std::vector<int16_t>& frames, const ClickPlan& plan,
                                        uint64_t seed) {
    SeededRandom random(seed);
    const int64_t total = static_cast<int64_t>(frames.size() / 2);
    const int64_t margin = static_cast<int64_t>(0.05 * kRate);
    const int64_t slot = (total - 2 * margin) / plan.count;
    std::vector<InsertedClick> clicks;
    for (int n = 0; n < plan.count; ++n) {
        InsertedClick click;
        click.frames = static_cast<int32_t>(random.Between(plan.shortest, plan.longest));
        click.channels = static_cast<int>(random.Between(1, 3));
        const auto shape = static_cast<ClickShape>(random.Between(0, 3));
        const uint64_t waveSeed = random.Bits();
        // Somewhere in the middle half of the slot, so that clicks stay apart, and where the
        // material is quiet enough for a click 20 dB above it to stay under the loudest level.
        bool placed = false;
        for (int attempt = 0; attempt < 40 && !placed; ++attempt) {
            // The click stays between a quarter and three quarters of its slot: in a slot of 4000
            // frames it starts at 1000 or later and ends by 3000, leaving at least 2000 to the
            // next. This needs half a slot to be no shorter than the click.
            click.frame = margin + n * slot + slot / 4 + random.Between(0, slot / 2 - click.frames);
            // Lower than any level LocalLevelDbfs can return, so the first chosen channel replaces
            // it.
            click.localDbfs = -200;
            for (int channel = 0; channel < 2; ++channel) {
                if (click.channels & (1 << channel)) {
                    click.localDbfs =
                        std::max(click.localDbfs, LocalLevelDbfs(frames, click.frame, channel));
                }
            }
            // With the default plan a level of -30 passes, as -10 is under -6, while -25 would
            // need -5 and another place is tried.
            placed = click.localDbfs + plan.aboveLocalDb <= plan.loudestDbfs;
        }
        if (!placed) {
            // After 40 failed tries the slot stays empty, so callers may get fewer clicks than
            // plan.count.
            continue;
        }
        click.peakDbfs = random.Uniform(click.localDbfs + plan.aboveLocalDb, plan.loudestDbfs);
        // Mixed in only after the level was measured, so localDbfs does not include the click
        // itself.
        AddClick(frames, click.frame, click.channels, shape, click.frames,
                 Amplitude(click.peakDbfs), waveSeed);
        clicks.push_back(click);
    }
    return clicks;
}
