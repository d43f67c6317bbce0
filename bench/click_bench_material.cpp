/*
 * Synthesises stereo test recordings at 44.1 kHz and plants clicks in them, reporting their places
 * and heights. MakeBenchMaterial runs one generator twice, for left and right, mixes some of the
 * left into the right and only then rounds to interleaved 16-bit samples. Until then sound is a
 * Wave of doubles in 16-bit units, to which the helpers add, so notes can overlap.
 * PlaceBenchClicks alters such a buffer in place. Within either call one SeededRandom is drawn
 * from in order, so adding, dropping or moving a draw changes what is made after it.
 */
#include "click_bench_material.h"

#include <algorithm>
#include <cmath>

#include "support/seeded_random.h"

namespace {

constexpr double kRate = 44100;
constexpr double kPi = 3.141592653589793;

using Wave = std::vector<double>;

// Amplitude in 16-bit sample units, with 0 dB at 32768: -20 dB gives 3276.8.
double Dbfs(double db) {
    return 32768.0 * std::pow(10.0, db / 20.0);
}

// A two-pole resonator at hertz with the given bandwidth, unity gain at its peak.
class Resonator {
  public:
    Resonator(double hertz, double bandwidth) {
        // The pole radius stays below 1 for a positive bandwidth, so the ringing dies away; 80 Hz
        // gives about 0.9943, and a wider band rings for less time.
        const double r = std::exp(-kPi * bandwidth / kRate);
        a1_ = 2 * r * std::cos(2 * kPi * hertz / kRate);
        a2_ = -r * r;
        gain_ = 1 - r;
    }
    double operator()(double x) {
        // y1_ and y2_ are the last two outputs, so samples must be fed in order, and each sound or
        // formant needs an object of its own.
        const double y = gain_ * x + a1_ * y1_ + a2_ * y2_;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

  private:
    double a1_ = 0, a2_ = 0, gain_ = 0, y1_ = 0, y2_ = 0;
};

// White noise through a one-pole high-pass: the hiss of tape, the air of a room when brown.
void AddNoise(Wave& w, double dbfs, double highPass, SeededRandom& random) {
    // A highPass of 0 makes a equal to 1, which holds low at 0; the noise then goes in unfiltered.
    const double a = std::exp(-2 * kPi * highPass / kRate);
    double last = 0;
    double low = 0;
    for (double& v : w) {
        const double n = random.Normal();
        low = a * low + (1 - a) * n;
        last = highPass > 0 ? n - low : n;
        v += Dbfs(dbfs) * last;
    }
}

// Plucked strings: a delay line of one period filled with a burst of noise and averaged as it
// circulates, so that the high partials die first.
void AddPluck(Wave& w, int64_t at, double hertz, double peak, SeededRandom& random) {
    // Cut to whole samples, so the pitch comes out slightly sharp: 82.4 Hz needs 535.2 samples and
    // gets 535.
    const auto period = static_cast<size_t>(kRate / hertz);
    Wave line(period);
    for (double& v : line) {
        v = random.Uniform(-1, 1);
    }
    const int64_t length =
        std::min<int64_t>(static_cast<int64_t>(2.5 * kRate), static_cast<int64_t>(w.size()) - at);
    for (int64_t n = 0; n < length; ++n) {
        const size_t i = static_cast<size_t>(n) % period;
        const double next = line[(i + 1) % period];
        w[at + n] += peak * line[i];
        // The factor just under a half also takes 0.3 % off at each pass, so that even the slowest
        // part of the wave fades.
        line[i] = 0.4985 * (line[i] + next);
    }
}

// A struck note of partials stretched as a piano's are, each dying at its own rate.
void AddStruckNote(Wave& w, int64_t at, double hertz, double peak, double seconds,
                   SeededRandom& random) {
    const int64_t length = std::min<int64_t>(static_cast<int64_t>(seconds * kRate),
                                             static_cast<int64_t>(w.size()) - at);
    for (int k = 1; k <= 8 && k * hertz < 8000; ++k) {
        const double f = k * hertz * std::sqrt(1 + 0.0004 * k * k);
        const double a = peak / k;
        // The rate is per second before the division: 2.3 for the first partial and 7.9 for the
        // eighth, so the note grows duller as it rings.
        const double decay = (1.5 + 0.8 * k) / kRate;
        const double phase = random.Uniform(0, 2 * kPi);
        for (int64_t n = 0; n < length; ++n) {
            // Rising from 0 over 3 ms keeps the random phase from starting the note with a jump,
            // which would be a click in itself.
            const double attack = std::min(1.0, n / (0.003 * kRate));
            w[at + n] +=
                a * attack * std::exp(-decay * n) * std::sin(2 * kPi * f * n / kRate + phase);
        }
    }
}

Wave Plucks(int64_t frames, SeededRandom& random) {
    Wave w(static_cast<size_t>(frames), 0.0);
    for (int64_t at = 2000; at < frames;
         at += static_cast<int64_t>(random.Uniform(0.2, 0.6) * kRate)) {
        AddPluck(w, at, 82.4 * std::pow(2.0, random.Between(0, 30) / 12.0),
                 Dbfs(random.Uniform(-20, -10)), random);
    }
    AddNoise(w, -80, 0, random);
    return w;
}

// Syllables of a buzz of glottal pulses through three formants, some begun by a plosive (a
// burst of noise straight out of near silence) and some by a hiss; pauses between them.
Wave RoomSpeech(int64_t frames, SeededRandom& random) {
    Wave w(static_cast<size_t>(frames), 0.0);
    int64_t at = 3000;
    while (at < frames) {
        const int64_t length = static_cast<int64_t>(random.Uniform(0.12, 0.3) * kRate);
        const double level = Dbfs(random.Uniform(-22, -12));
        const double kind = random.Unit();
        if (kind < 0.4) {
            // The plosive: 5 to 15 ms of noise, its full level in its first sample.
            const int64_t burst = static_cast<int64_t>(random.Uniform(0.005, 0.015) * kRate);
            Resonator colour(random.Uniform(1500, 4000), 2500);
            for (int64_t n = 0; n < burst && at + n < frames; ++n) {
                w[at + n] += 4 * level * std::exp(-4.0 * n / burst) * colour(random.Normal());
            }
            at += burst + static_cast<int64_t>(random.Uniform(0.01, 0.03) * kRate);
        } else if (kind < 0.6) {
            const int64_t hiss = static_cast<int64_t>(random.Uniform(0.05, 0.12) * kRate);
            Resonator colour(random.Uniform(4000, 7000), 3000);
            for (int64_t n = 0; n < hiss && at + n < frames; ++n) {
                const double envelope = std::sin(kPi * n / hiss);
                w[at + n] += 0.6 * level * envelope * colour(random.Normal());
            }
            at += hiss;
        }
        Resonator f1(random.Uniform(300, 800), 80), f2(random.Uniform(900, 2300), 120),
            f3(random.Uniform(2400, 3200), 160);
        const double pitch = random.Uniform(95, 230);
        double phase = 0;
        for (int64_t n = 0; n < length && at + n < frames; ++n) {
            const double f0 = pitch * (1 + 0.08 * std::sin(2 * kPi * n / length));
            // The phase is summed sample by sample because the pitch glides, up 8 % by
            // mid-syllable and back. A pulse one sample long comes out each time it reaches 1: at
            // 100 Hz about every 441 samples.
            phase += f0 / kRate;
            const double pulse = phase >= 1 ? 1.0 : 0.0;
            phase -= std::floor(phase);
            const double envelope = std::sin(kPi * n / length);
            const double source = pulse * 30;
            w[at + n] +=
                level * envelope * (f1(source) * 1.0 + f2(source) * 0.5 + f3(source) * 0.25);
        }
        at += length + static_cast<int64_t>(random.Uniform(0.05, 0.3) * kRate);
    }
    // The room: its air and a short echo.
    for (size_t n = w.size(); n-- > 1200;) {
        // Going from the end down, w[n - 1200] has not had its own echo added yet, so each sample
        // gets a single echo 27 ms late. Going up would feed echoes into echoes. A wave of 1200
        // samples or fewer is left as it is.
        w[n] += 0.25 * w[n - 1200];
    }
    AddNoise(w, -58, 20, random);
    return w;
}

Wave SoftPiano(int64_t frames, SeededRandom& random) {
    Wave w(static_cast<size_t>(frames), 0.0);
    for (int64_t at = 1000; at < frames;
         at += static_cast<int64_t>(random.Uniform(0.3, 0.9) * kRate)) {
        AddStruckNote(w, at, 130.8 * std::pow(2.0, random.Between(0, 24) / 12.0),
                      Dbfs(random.Uniform(-38, -30)), 2.0, random);
    }
    AddNoise(w, -84, 0, random);
    return w;
}

// Sustained chords of bright partials with a slow wow, under the hiss of tape.
Wave HissedMusic(int64_t frames, SeededRandom& random) {
    Wave w(static_cast<size_t>(frames), 0.0);
    const int64_t chord = static_cast<int64_t>(1.5 * kRate);
    for (int64_t at = 0; at < frames; at += chord) {
        const double root = 110 * std::pow(2.0, random.Between(0, 12) / 12.0);
        for (const double ratio : {1.0, 1.26, 1.5, 2.0}) {
            for (int k = 1; k <= 6; ++k) {
                const double f = root * ratio * k;
                const double a = Dbfs(-26) / k;
                const double phase = random.Uniform(0, 2 * kPi);
                for (int64_t n = 0; n < chord && at + n < frames; ++n) {
                    const double t = static_cast<double>(at + n) / kRate;
                    const double wow = 1 + 0.002 * std::sin(2 * kPi * 0.5 * t);
                    // Ramps of 20 ms bring each chord close to 0 where the next takes over, so the
                    // change leaves no step that could pass for a click.
                    const double fade =
                        std::min({1.0, n / (0.02 * kRate), (chord - n) / (0.02 * kRate)});
                    w[at + n] += a * fade * std::sin(2 * kPi * f * wow * n / kRate + phase);
                }
            }
        }
    }
    AddNoise(w, -42, 3000, random);
    return w;
}

// A kick, a snare and hi-hats at 120 beats a minute, with silence between.
Wave Percussion(int64_t frames, SeededRandom& random) {
    Wave w(static_cast<size_t>(frames), 0.0);
    const int64_t eighth = static_cast<int64_t>(0.25 * kRate);
    for (int64_t beat = 0, at = 2000; at < frames; ++beat, at += eighth) {
        const double accent = random.Uniform(0.6, 1.0);
        // Steps are 250 ms long: the kick falls on steps 0, 4, 8, the snare on 2, 6, 10, and the
        // hi-hat sounds on all of them.
        if (beat % 4 == 0) {
            double phase = 0;
            for (int64_t n = 0; n < static_cast<int64_t>(0.3 * kRate) && at + n < frames; ++n) {
                phase += (50 + 90 * std::exp(-n / (0.03 * kRate))) / kRate;
                w[at + n] +=
                    Dbfs(-8) * accent * std::exp(-n / (0.08 * kRate)) * std::sin(2 * kPi * phase);
            }
        } else if (beat % 4 == 2) {
            Resonator body(1800, 2000);
            for (int64_t n = 0; n < static_cast<int64_t>(0.2 * kRate) && at + n < frames; ++n) {
                const double e = std::exp(-n / (0.04 * kRate));
                w[at + n] +=
                    Dbfs(-12) * accent * e *
                    (2 * body(random.Normal()) + 0.5 * std::sin(2 * kPi * 185 * n / kRate));
            }
        }
        // The hi-hat: high noise at its full level in its first sample.
        double low = 0;
        const double a = std::exp(-2 * kPi * 7000 / kRate);
        const double decay = random.Uniform(0.02, 0.06) * kRate;
        for (int64_t n = 0; n < static_cast<int64_t>(5 * decay) && at + n < frames; ++n) {
            const double x = random.Normal();
            low = a * low + (1 - a) * x;
            w[at + n] += Dbfs(-22) * accent * std::exp(-n / decay) * (x - low);
        }
    }
    AddNoise(w, -86, 0, random);
    return w;
}

// Chords struck hard and left to ring: peaks of 2,000 to 7,000.
Wave LoudChords(int64_t frames, SeededRandom& random) {
    Wave w(static_cast<size_t>(frames), 0.0);
    for (int64_t at = 500; at < frames;
         at += static_cast<int64_t>(random.Uniform(0.5, 1.0) * kRate)) {
        const double root = 98 * std::pow(2.0, random.Between(0, 12) / 12.0);
        // A quarter for each of the four notes, so that their first partials together reach at
        // most the drawn peak; the upper partials come on top.
        const double peak = random.Uniform(2000, 7000) / 4;
        for (const double ratio : {1.0, 1.2, 1.5, 2.0}) {
            AddStruckNote(w, at, root * ratio, peak, 1.2, random);
        }
    }
    AddNoise(w, -78, 0, random);
    return w;
}

Wave MakeWave(BenchMaterial material, int64_t frames, SeededRandom& random) {
    switch (material) {
        case BenchMaterial::Plucks:
            return Plucks(frames, random);
        case BenchMaterial::RoomSpeech:
            return RoomSpeech(frames, random);
        case BenchMaterial::SoftPiano:
            return SoftPiano(frames, random);
        case BenchMaterial::HissedMusic:
            return HissedMusic(frames, random);
        case BenchMaterial::Percussion:
            return Percussion(frames, random);
        case BenchMaterial::LoudChords:
            return LoudChords(frames, random);
    }
    return Wave(static_cast<size_t>(frames), 0.0);
}

int16_t Quantized(double value) {
    // Clamping must come before the cast: 40000 becomes 32767, while a bare cast would wrap it to
    // a negative sample.
    return static_cast<int16_t>(std::clamp(std::lround(value), -32768L, 32767L));
}

}  // namespace

// Returns a click whose largest absolute value is 1, so that the caller sets its height by
// multiplying. frames must be at least 1, since Crackle writes wave[0] whatever the length.
std::vector<double> BenchClickWave(BenchClick shape, int32_t frames, SeededRandom& random) {
    Wave wave(static_cast<size_t>(frames), 0.0);
    const double sign = random.Unit() < 0.5 ? -1 : 1;
    switch (shape) {
        case BenchClick::Spike:
            for (int32_t i = 0; i < frames; ++i) {
                wave[i] = sign * std::exp(-5.0 * i / frames);
            }
            break;
        case BenchClick::Doublet: {
            const int32_t gap = std::max(1, frames / 2);
            for (int32_t i = 0; i < frames; ++i) {
                const double first = std::exp(-8.0 * i / frames);
                // The second pulse points the other way: with 10 frames it starts at i = 5, where
                // the first has sunk to 0.018, giving about -0.78 before the sign.
                const double second = i >= gap ? -0.8 * std::exp(-8.0 * (i - gap) / frames) : 0;
                wave[i] = sign * (frames == 1 ? 1 : first + second);
            }
            break;
        }
        case BenchClick::Ring: {
            const double step = 2 * kPi * random.Uniform(800, 5000) / kRate;
            for (int32_t i = 0; i < frames; ++i) {
                wave[i] = sign * std::exp(-4.0 * i / frames) * std::cos(step * i);
            }
            break;
        }
        case BenchClick::Step: {
            // Flat for a third of its length, then back to the path by an exponential, down to
            // 1 % of its height at its last frame.
            const int32_t flat = std::max(1, frames / 3);
            for (int32_t i = 0; i < frames; ++i) {
                // With 10 frames, 3 are flat and the last gives exp(-4.6), about 0.01. With 1
                // frame flat is 1 too, so the division by frames - flat, then 0, is never reached.
                wave[i] = sign * (i < flat ? 1 : std::exp(-4.6 * (i - flat + 1) / (frames - flat)));
            }
            break;
        }
        case BenchClick::Crackle:
            for (int32_t i = 0; i < frames; i += static_cast<int32_t>(random.Between(2, 9))) {
                wave[i] = random.Uniform(-1, 1);
            }
            // Set last, over the random value put there, so a crackle starts at full height and
            // the peak below cannot be 0.
            wave[0] = sign;
            break;
    }
    double peak = 0;
    for (const double v : wave) {
        peak = std::max(peak, std::abs(v));
    }
    for (double& v : wave) {
        v /= peak;
    }
    return wave;
}

// RMS of one channel over the 441 frames before at and the 441 from it on, cut short at the ends
// of the recording. The result is at least 1, so silence still gives a level that can be
// multiplied, divided by and put through a logarithm.
double LocalRms(const std::vector<int16_t>& frames, int64_t at, int channel) {
    const int64_t total = static_cast<int64_t>(frames.size() / 2);
    const int64_t reach = static_cast<int64_t>(0.01 * kRate);
    double sum = 0;
    int64_t count = 0;
    for (int64_t i = std::max<int64_t>(0, at - reach); i < std::min(total, at + reach); ++i) {
        sum += static_cast<double>(frames[2 * i + channel]) * frames[2 * i + channel];
        ++count;
    }
    return std::max(std::sqrt(sum / std::max<int64_t>(count, 1)), 1.0);
}

const char* BenchMaterialName(BenchMaterial material) {
    switch (material) {
        case BenchMaterial::Plucks:
            return "plucks";
        case BenchMaterial::RoomSpeech:
            return "room speech";
        case BenchMaterial::SoftPiano:
            return "soft piano";
        case BenchMaterial::HissedMusic:
            return "hissed music";
        case BenchMaterial::Percussion:
            return "percussion";
        case BenchMaterial::LoudChords:
            return "loud chords";
    }
    return "?";
}

const char* BenchClickName(BenchClick shape) {
    switch (shape) {
        case BenchClick::Spike:
            return "spike";
        case BenchClick::Doublet:
            return "doublet";
        case BenchClick::Ring:
            return "ring";
        case BenchClick::Step:
            return "step";
        case BenchClick::Crackle:
            return "crackle";
    }
    return "?";
}

std::vector<int16_t> MakeBenchMaterial(BenchMaterial material, double seconds, uint64_t seed) {
    const auto frames = static_cast<int64_t>(seconds * kRate);
    SeededRandom random(seed * 7919 + 17);
    // The left channel is made in full before the right, from the same generator, so the right
    // gets notes and timings of its own.
    const Wave left = MakeWave(material, frames, random);
    Wave right = MakeWave(material, frames, random);
    // The two channels share part of their music, as a stereo recording does.
    for (size_t n = 0; n < right.size(); ++n) {
        right[n] = 0.6 * right[n] + 0.5 * left[n];
    }
    std::vector<int16_t> out(2 * static_cast<size_t>(frames));
    for (int64_t n = 0; n < frames; ++n) {
        out[2 * n] = Quantized(left[n]);
        out[2 * n + 1] = Quantized(right[n]);
    }
    return out;
}

// Adds one click to each slot of the interleaved frames and returns, in time order, what was put
// where. perSecond divides the rate, so it must be at least 1.
std::vector<PlacedClick> PlaceBenchClicks(std::vector<int16_t>& frames, bool loudPassages,
                                          uint64_t seed, int perSecond) {
    SeededRandom random(seed * 104729 + 3);
    const int64_t total = static_cast<int64_t>(frames.size() / 2);
    const int64_t margin = static_cast<int64_t>(0.05 * kRate);
    const auto slot = static_cast<int64_t>(kRate) / perSecond;
    std::vector<PlacedClick> clicks;
    for (int64_t start = margin; start + slot < total - margin; start += slot) {
        PlacedClick click;
        click.frames = static_cast<int32_t>(random.Between(1, 50));
        // Used as bits: 1 is left, 2 right and 3 both.
        click.channels = static_cast<int>(random.Between(1, 3));
        click.shape = static_cast<BenchClick>(random.Between(0, 4));
        // The click starts in the middle half of its slot: at 2 a second a slot is 22050 frames,
        // so the first click starts between frames 7717 and 18742. The starts of neighbours are
        // thus at least half a slot apart.
        click.frame = start + slot / 4 + random.Between(0, slot / 2);
        click.loudPassage = loudPassages;
        double level = 0;
        for (int c = 0; c < 2; ++c) {
            if (click.channels & (1 << c)) {
                // The louder of the channels hit sets the level, read before the click is added so
                // that its own energy does not count.
                level = std::max(level, LocalRms(frames, click.frame, c));
            }
        }
        double peak = loudPassages ? random.Uniform(3000, 16000)
                                   : level * std::pow(10.0, random.Uniform(15, 45) / 20);
        peak = std::min(peak, Dbfs(-3));
        // Taken after the cap, so it tells the height really used: 30 dB over a level of 1000
        // would be 31623, is capped to about 23198 and is reported as 27.3 dB. In loud passages it
        // can be negative, as the peak there is drawn without regard to the level.
        click.aboveDb = 20 * std::log10(peak / level);
        const Wave wave = BenchClickWave(click.shape, click.frames, random);
        for (int c = 0; c < 2; ++c) {
            if ((click.channels & (1 << c)) == 0) {
                continue;
            }
            for (int32_t i = 0; i < click.frames; ++i) {
                int16_t& sample = frames[2 * (click.frame + i) + c];
                sample = Quantized(sample + peak * wave[i]);
            }
        }
        clicks.push_back(click);
    }
    return clicks;
}
