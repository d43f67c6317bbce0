// Music-like material: sustained chords of harmonic notes with vibrato, and piano-like notes
// whose inharmonic partials decay exponentially, each partial a rotating phasor; both channels
// hear the same notes, panned.

#include <algorithm>
#include <cmath>

#include "support/materials.h"
#include "support/seeded_random.h"

namespace {

constexpr double kPi = 3.141592653589793;
// Vibrato changes the phasors' steps every this many samples.
constexpr int kStepEvery = 32;

// Note 69 is 440 Hz and twelve notes make an octave, so 57 gives 220 Hz.
double MidiFrequency(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12);
}

// Equal-power panning: the squares of the two channels' gains add to 1. At pan 0.5 each channel
// gets about 0.707; at 0 the left gets everything.
double PanGain(double pan, bool left) {
    return left ? std::cos(pan * kPi / 2) : std::sin(pan * kPi / 2);
}

// A raised-cosine rise over rise samples, flat until release samples before the end, falling.
double NoteEnvelope(int64_t i, int64_t length, int64_t rise, int64_t release) {
    // The rise is tested first, so it wins in a note too short to hold both slopes.
    if (i < rise) {
        return 0.5 * (1 - std::cos(kPi * i / rise));
    }
    if (i >= length - release) {
        return 0.5 * (1 - std::cos(kPi * (length - i) / release));
    }
    return 1;
}

// Sums up to eight harmonics into out, each a phasor turned a little per sample. No draw depends
// on gain, so the left and right passes, started from one seed, build the same note; a draw that
// hung on the channel would make all later notes differ.
void AddChordNote(Signal& out, int64_t start, int64_t length, double f0, double level, double gain,
                  SeededRandom& random) {
    const int64_t rise = static_cast<int64_t>(random.Uniform(0.03, 0.08) * kRate);
    const int64_t release = static_cast<int64_t>(random.Uniform(0.15, 0.3) * kRate);
    const double vibratoRate = random.Uniform(5, 6);
    const double vibratoDepth = random.Uniform(0.001, 0.003);
    for (int h = 1; h <= 8 && h * f0 < 12000; ++h) {
        const double amplitude = level * gain * random.Uniform(0.5, 1.0) / std::pow(h, 1.3);
        double c = std::cos(random.Uniform(0, 2 * kPi));
        double s = std::sqrt(1 - c * c);
        double stepC = 1;
        double stepS = 0;
        for (int64_t i = 0; i < length && start + i < (int64_t)out.size(); ++i) {
            // Sample 0 sets the step too, so the 1 and 0 above never turn the phasor. Rescaling to
            // length 1 keeps rounding errors from building up over a long note.
            if (i % kStepEvery == 0) {
                const double f =
                    h * f0 * (1 + vibratoDepth * std::sin(2 * kPi * vibratoRate * i / kRate));
                stepC = std::cos(2 * kPi * f / kRate);
                stepS = std::sin(2 * kPi * f / kRate);
                const double norm = 1 / std::sqrt(c * c + s * s);
                c *= norm;
                s *= norm;
            }
            // The new c waits in nc because s still needs the old one.
            const double nc = c * stepC - s * stepS;
            s = c * stepS + s * stepC;
            c = nc;
            out[start + i] += amplitude * c * NoteEnvelope(i, length, rise, release);
        }
    }
}

// A piano-like note: partials f_h = h f0 sqrt(1 + B h^2), the higher ones decaying sooner,
// a hammer's attack of a few milliseconds, a low thump of noise, and a damper at the end.
void AddPianoNote(Signal& out, int64_t start, double midi, double level, double gain,
                  SeededRandom& random, uint64_t noiseSeed) {
    const double f0 = MidiFrequency(midi);
    const double inharmonicity = 1e-4 * (1 + f0 / 500);
    // Low notes ring longer: an octave below 262 Hz multiplies the time constant by 2^0.4, about
    // 1.32.
    const double tau0 = random.Uniform(0.8, 2.5) * std::pow(262 / f0, 0.4);
    // Five time constants bring the first partial below 1 % of its start; notes that would ring
    // longer than 3 seconds are cut there, under the damper's fade.
    const auto length = static_cast<int64_t>(std::min(5 * tau0, 3.0) * kRate);
    const auto rise = static_cast<int64_t>(random.Uniform(0.002, 0.004) * kRate);
    const auto damper = static_cast<int64_t>(0.05 * kRate);
    for (int h = 1; h <= 10; ++h) {
        // The stretch grows with h: for f0 = 440 the tenth partial lies near 4441 Hz instead of
        // 4400.
        const double f = h * f0 * std::sqrt(1 + inharmonicity * h * h);
        if (f >= 12000) {
            break;
        }
        const double amplitude = level * gain * random.Uniform(0.5, 1.0) / std::pow(h, 0.9);
        // The sixth partial has a third of tau0 as its time constant. The decay is folded into the
        // step and shrinks the phasor itself, so rescaling to length 1, as in a chord note, would
        // undo it.
        const double decay = std::exp(-1 / (tau0 / (1 + 0.4 * (h - 1)) * kRate));
        const double stepC = decay * std::cos(2 * kPi * f / kRate);
        const double stepS = decay * std::sin(2 * kPi * f / kRate);
        const double phase = random.Uniform(0, 2 * kPi);
        double c = std::cos(phase);
        double s = std::sin(phase);
        for (int64_t i = 0; i < length && start + i < (int64_t)out.size(); ++i) {
            const double nc = c * stepC - s * stepS;
            s = c * stepS + s * stepC;
            c = nc;
            out[start + i] += amplitude * c * NoteEnvelope(i, length, rise, damper);
        }
    }
    // The thump has its own stream, so its draws do not shift those that plan the later notes.
    SeededRandom noise(noiseSeed);
    double low1 = 0;
    double low2 = 0;
    const double a = std::exp(-2 * kPi * 800 / kRate);
    for (int64_t i = 0; i < static_cast<int64_t>(0.01 * kRate) && start + i < (int64_t)out.size();
         ++i) {
        low1 = a * low1 + (1 - a) * noise.Normal();
        low2 = a * low2 + (1 - a) * low1;
        // The onset ramp is full after 0.5 ms, about 22 samples, while the decay falls by a factor
        // e every 2 ms.
        const double shape = std::min(1.0, i / (0.0005 * kRate)) * std::exp(-i / (0.002 * kRate));
        out[start + i] += 0.3 * level * gain * low2 * 10 * shape;
    }
}

}  // namespace

Signal ChordsSignal(int64_t frames, uint64_t seed, bool left) {
    SeededRandom random(seed);
    Signal out(frames, 0.0);
    static const int kShapes[][4] = {{0, 4, 7, 12}, {0, 3, 7, 12}, {0, 4, 7, 10}, {0, 5, 9, 12}};
    int64_t at = 0;
    while (at < frames) {
        const auto length = static_cast<int64_t>(random.Uniform(1.2, 2.5) * kRate);
        const double root = static_cast<double>(random.Between(45, 60));
        const int* shape = kShapes[random.Between(0, 3)];
        for (int n = 0; n < 4; ++n) {
            const double level = Amplitude(random.Uniform(-34, -26));
            const double pan = random.Uniform(0.2, 0.8);
            // The extra 0.2 s reaches into the next chord, since at moves on by length alone; the
            // release of one chord overlaps the rise of the next.
            AddChordNote(out, at, length + static_cast<int64_t>(0.2 * kRate),
                         MidiFrequency(root + shape[n]), level, PanGain(pan, left), random);
        }
        at += length;
    }
    // The channels get floors from different seeds: seed 5 uses 11 and 12, seed 6 uses 13 and 14.
    AddNoiseFloor(out, -80, seed * 2 + (left ? 1 : 2));
    return out;
}

Signal PianoSignal(int64_t frames, uint64_t seed, bool left) {
    SeededRandom random(seed);
    Signal out(frames, 0.0);
    int64_t at = static_cast<int64_t>(0.02 * kRate);
    uint64_t note = 0;
    while (at < frames) {
        const double chance = random.Unit();
        const int count = chance < 0.6 ? 1 : chance < 0.9 ? 2 : 3;
        for (int n = 0; n < count; ++n) {
            const double midi = static_cast<double>(random.Between(33, 93));
            const double level = Amplitude(random.Uniform(-32, -18));
            // Low notes sit to the left and high ones to the right: 33 gives 0.2 and 93 gives 0.8.
            const double pan = 0.2 + 0.6 * (midi - 33) / 60;
            AddPianoNote(out, at, midi, level, PanGain(pan, left), random, seed * 977 + ++note);
        }
        // Exponential gaps, 0.25 s on average before the clamp. Unit() stays below 1, so the
        // logarithm is finite, and the lower bound of 0.06 s makes the loop advance.
        const double gap = -0.25 * std::log(1 - random.Unit());
        at += static_cast<int64_t>(std::clamp(gap, 0.06, 0.8) * kRate);
    }
    AddNoiseFloor(out, -80, seed * 2 + (left ? 1 : 2));
    return out;
}
