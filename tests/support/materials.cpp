/*
 * Builds the test material by letting a generator fill a left and a right channel of doubles at
 * 16-bit scale, then rounding and interleaving them. The generators elsewhere call back into the
 * level and noise-floor helpers here. One seed fixes the whole result, as every random stream is
 * derived from it.
 */
#include "support/materials.h"

#include <algorithm>
#include <cmath>

#include "support/seeded_random.h"

const char* MaterialName(Material material) {
    switch (material) {
        case Material::Speech:
            return "speech";
        case Material::Chords:
            return "chords";
        case Material::Piano:
            return "piano";
        case Material::Noise:
            return "noise";
    }
    return "?";
}

// An amplitude on the 16-bit scale: -20 gives 3276.8.
double Amplitude(double dbfs) {
    return 32768.0 * std::pow(10.0, dbfs / 20.0);
}

void AddNoiseFloor(Signal& signal, double dbfs, uint64_t seed) {
    SeededRandom random(seed);
    const double level = Amplitude(dbfs);
    for (double& value : signal) {
        value += level * random.Normal();
    }
}

namespace {

// Clamping comes before the narrowing, so a peak of 40000 becomes 32767 instead of wrapping to a
// negative sample.
int16_t Quantized(double value) {
    return static_cast<int16_t>(std::clamp(std::lround(value), -32768L, 32767L));
}

}  // namespace

std::vector<int16_t> MakeMaterial(Material material, double seconds, uint64_t seed) {
    const auto frames = static_cast<int64_t>(seconds * kRate);
    Signal left;
    Signal right;
    switch (material) {
        case Material::Speech: {
            // One voice heard in both channels: the right a little later and quieter.
            left = SpeechSignal(frames, seed);
            right.assign(left.size(), 0.0);
            // Starting at 7 keeps the unsigned i - 7 from wrapping; the first seven samples on the
            // right stay silent.
            for (size_t i = 7; i < left.size(); ++i) {
                right[i] = 0.8 * left[i - 7];
            }
            // The floors go on after the copy, or the right channel would carry a delayed echo of
            // the left one's noise.
            AddNoiseFloor(left, -66, seed + 11);
            AddNoiseFloor(right, -66, seed + 12);
            break;
        }
        case Material::Chords:
            left = ChordsSignal(frames, seed, true);
            right = ChordsSignal(frames, seed, false);
            break;
        case Material::Piano:
            left = PianoSignal(frames, seed, true);
            right = PianoSignal(frames, seed, false);
            break;
        case Material::Noise:
            left = NoiseSignal(frames, seed, true);
            right = NoiseSignal(frames, seed, false);
            break;
    }
    std::vector<int16_t> out(2 * static_cast<size_t>(frames));
    for (int64_t i = 0; i < frames; ++i) {
        out[2 * i] = Quantized(left[i]);
        out[2 * i + 1] = Quantized(right[i]);
    }
    return out;
}
