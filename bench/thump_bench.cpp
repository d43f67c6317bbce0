// The thump finder and the thump removal measured on real recordings: each WAV file given (44.1 kHz
// 16-bit stereo) gets thumps added at known places (damped oscillations of 20-100 Hz, steps with an
// exponential return, pulses with a rounded rise, gliding and two-part pulses, 10-40 ms long, 10-30
// dB above the local level, most with a click at their onset, in one channel or in both, a third
// of them at loud onsets of the music). It prints, for each file and over all:
// - found: thumps of which a finding starts within 3 ms of the onset, spans within 5 ms of the
//   truth at both ends, and thumps that a finding meets at all;
// - ThumpIn on the other channel at each finding: where the thump is there too, where it is not,
//   on the other channel made clean, and with the finding's pulse added to it at 0.3 of its size;
// - false findings a minute on the clean files, and on the thumped ones away from every thump;
// - the error energy over each thump's span against the clean signal, after the removal on the
//   exact span and on the span found, and with THUMP_BENCH_BRIDGE=1 the whole span interpolated
//   (dB of change, median and overall), and the share lowered by 20 dB;
// - the CPU time of FindThumps per channel-hour, and of RemoveThump per thump.
// THUMP_BENCH_SEED sets the seed of the thumps (1); THUMP_BENCH_LIST=1 prints each thump;
// THUMP_BENCH_CLEAN=1 only counts the findings on the files as clean ones, with the worst files.
// The files are measured on up to six threads.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "detect/ar_interpolation.h"
#include "detect/thump_finder.h"
#include "detect/thump_removal.h"
#include "support/seeded_random.h"

namespace {

constexpr double kRate = 44100;
constexpr double kPi = 3.141592653589793;
// 3 ms at 44.1 kHz is 132.3 frames: how far a finding may start from a thump's onset and still
// match it.
constexpr int64_t kOnsetSlack = 132;
// 5 ms, or 220.5 frames: the tolerance for a finding's end, and the margin around a thump within
// which a finding is not counted as false.
constexpr int64_t kEndSlack = 220;
constexpr int64_t kSlot = 66150;  // 1.5 s: one thump in each

// Samples keep their 16-bit scale, -32768 to 32767, though held as floats; the thresholds and
// levels below are in that scale.
struct Stereo {
    std::vector<float> channel[2];
};

// Reads a little-endian number from its highest byte down: bytes 34 12 (hex) with width 2 give
// 0x1234.
uint32_t Le(const std::vector<unsigned char>& b, size_t at, int width) {
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = value << 8 | b[at + static_cast<size_t>(i)];
    }
    return value;
}

// The samples of a 16-bit stereo WAV file; empty when it is not one.
Stereo ReadWave(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as the
    // declaration of a function.
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
    Stereo out;
    // The chunks of a RIFF file follow its 12-byte header: the RIFF tag, the size and the WAVE
    // tag.
    size_t at = 12;
    bool stereo16 = false;
    while (b.size() >= 12 && at + 8 <= b.size()) {
        const std::string id(b.begin() + static_cast<long>(at),
                             b.begin() + static_cast<long>(at) + 4);
        const size_t size = Le(b, at + 4, 4);
        if (id == "fmt ") {
            // Offsets count from the chunk's start, 8 bytes of chunk header included: the channel
            // count lies 2 bytes into the format data, the bits per sample 14. The sample rate is
            // not looked at, so callers must supply 44.1 kHz files.
            stereo16 = Le(b, at + 10, 2) == 2 && Le(b, at + 22, 2) == 16;
        } else if (id == "data" && stereo16) {
            // A data size larger than what the file holds is cut to the bytes present, and a
            // partial last frame is dropped; a stereo frame takes 4 bytes.
            const size_t frames = std::min(size, b.size() - at - 8) / 4;
            for (size_t i = 0; i < frames; ++i) {
                for (int c = 0; c < 2; ++c) {
                    // The cast brings back the sign: 0xFFFF becomes -1.
                    const auto v = static_cast<int16_t>(Le(b, at + 8 + 4 * i + 2 * c, 2));
                    out.channel[c].push_back(v);
                }
            }
            break;
        }
        // RIFF chunks are padded to an even length: a chunk of 5 bytes moves at on by 8 + 5 + 1 =
        // 14.
        at += 8 + size + (size & 1);
    }
    return out;
}

// A thump in one channel. One put into both channels is stored as two entries with the same onset,
// and Measure relies on that equality to tell whether the other channel holds it too.
struct Thump {
    int channel;
    int64_t onset;
    int32_t length;
    int shape;
    double levelDb;  // the pulse's peak over the local level, as put in
};

const char* const kShapeNames[] = {"oscillation", "step", "rounded", "glide", "two-part"};

// The pulse's value t samples after its onset, its peak near 1, of a given shape and length.
struct PulseMaker {
    int shape;
    int32_t length;
    double hz;
    double phase;
    // Time constant of the rounded rise in samples; only shape 2 uses it.
    double rise;
    // Size of the onset click relative to the pulse; 0 leaves the click out.
    double click;
    std::vector<double> clickNoise;

    double operator()(int64_t t) const {
        // Chosen so that the envelope has fallen to 1/100, or -40 dB, at t = length, which makes
        // cutting the pulse off there a small step.
        const double tau = length / std::log(100.0);
        const double s = static_cast<double>(t);
        const double envelope = std::exp(-s / tau);
        double value = 0;
        switch (shape) {
            case 0:
                value = envelope * std::sin(2 * kPi * hz * s / kRate + phase);
                break;
            case 1:
                value = envelope;
                break;
            case 2:
                // The difference of two exponentials starts at 0 and rises smoothly. The divisor
                // makes up for part of the height lost, and it stays positive for the values
                // AddThumps draws: the shortest length, 441, gives tau of about 95.8, and the
                // slowest rise, 66, then leaves about 0.31.
                value = (envelope - std::exp(-s / rise)) / (1 - rise / tau);
                break;
            case 3: {
                // The quadratic term lowers the frequency steadily, by the factor 1 - 0.4 s /
                // length: a glide that starts at 100 Hz ends near 60 Hz.
                const double glide = 2 * kPi * hz / kRate * (s - 0.2 * s * s / length);
                value = envelope * std::sin(glide + phase);
                break;
            }
            default:
                // The offset of 0.6 outweighs the swing of 0.5, so this pulse stays on one side of
                // zero, between 0.1 and 1.1 times the envelope, before a click is added.
                value = envelope * (0.6 + 0.5 * std::sin(2 * kPi * hz * s / kRate + phase));
                break;
        }
        // The click is noise that decays with a constant of 6 samples; by the last of its 22
        // values, about 0.5 ms in, it is down to some 3 % of its start.
        if (t < static_cast<int64_t>(clickNoise.size())) {
            value += click * clickNoise[static_cast<size_t>(t)] * std::exp(-s / 6);
        }
        return value;
    }
};

// The RMS over 50 ms either side of at, with the window cut at the ends of the recording. The
// floor of 20 gives a thump in digital silence an audible size: at 10 dB its peak is about 63
// rather than 0.
double LocalRms(const std::vector<float>& x, int64_t at) {
    const int64_t from = std::max<int64_t>(0, at - 2205);
    const int64_t to = std::min<int64_t>(static_cast<int64_t>(x.size()), at + 2205);
    double sum = 0;
    for (int64_t n = from; n < to; ++n) {
        sum += double{x[static_cast<size_t>(n)]} * x[static_cast<size_t>(n)];
    }
    return std::max(std::sqrt(sum / static_cast<double>(to - from)), 20.0);
}

// The place in [from, to) where the music grows most: the ratio of 10 ms after to 30 ms before.
int64_t LoudOnset(const std::vector<float>& x, int64_t from, int64_t to) {
    int64_t best = from;
    double bestRatio = 0;
    // Steps of 64 frames place the onset to about 1.5 ms. The search looks back 1323 frames, so
    // from must be at least that large; AddThumps starts at 66150.
    for (int64_t n = from; n < to; n += 64) {
        // Starting both sums at 1 keeps the ratio finite when the music before n is silent.
        double before = 1;
        double after = 1;
        for (int64_t k = n - 1323; k < n; k += 2) {
            before += double{x[static_cast<size_t>(k)]} * x[static_cast<size_t>(k)];
        }
        for (int64_t k = n; k < n + 441; k += 2) {
            after += double{x[static_cast<size_t>(k)]} * x[static_cast<size_t>(k)];
        }
        // Both sums take every second sample, so dividing by the full window lengths still
        // compares mean powers; the common factor of 2 cancels.
        const double ratio = after / 441 / (before / 1323);
        if (ratio > bestRatio) {
            bestRatio = ratio;
            best = n;
        }
    }
    return best;
}

// Rounds and limits as storing in a 16-bit file would, so the thumped copy holds only values that
// a real recording could.
float Clip(double v) {
    return static_cast<float>(std::clamp(std::round(v), -32768.0, 32767.0));
}

// Adds thumps to both channels of music, one a slot; returns them, each channel's part apart.
std::vector<Thump> AddThumps(Stereo& music, SeededRandom& random) {
    std::vector<Thump> thumps;
    const auto frames = static_cast<int64_t>(music.channel[0].size());
    // Onsets and levels are measured on this untouched copy, so thumps already added do not
    // influence later ones.
    const Stereo clean = music;
    // The first slot is skipped, which leaves LoudOnset its look-back, and the end is kept free. A
    // thump starts in the first half of its slot and lasts 1764 frames at most, so it ends before
    // the next slot. A file of exactly 6 s, 264600 frames, gets one thump: slot 66150 passes the
    // test and slot 132300 does not.
    for (int64_t slot = kSlot; slot + 2 * kSlot < frames; slot += kSlot) {
        // A braced list is evaluated from left to right, so the draws come in a fixed order and a
        // seed gives the same thumps again. Adding or moving a draw changes every thump after it.
        PulseMaker maker{static_cast<int>(random.Between(0, 4)),
                         static_cast<int32_t>(random.Between(441, 1764)),
                         random.Uniform(20, 100),
                         random.Uniform(0, 2 * kPi),
                         random.Uniform(13, 66),
                         random.Unit() < 0.7 ? random.Uniform(0.3, 1.0) : 0.0,
                         {}};
        for (int i = 0; i < 22; ++i) {
            maker.clickNoise.push_back(random.Normal());
        }
        // The loud place is sought in the left channel, even when the thump then goes into the
        // right one alone.
        const bool loud = random.Unit() < 0.33;
        const int64_t onset = loud ? LoudOnset(clean.channel[0], slot, slot + kSlot / 2)
                                   : slot + random.Between(0, kSlot / 2);
        const int both = random.Unit() < 0.5 ? 2 : 1;
        const int firstChannel = static_cast<int>(random.Between(0, 1));
        // The shapes and the random click do not peak at exactly 1, so the true peak is measured
        // and divided out below; the level then refers to the pulse as it really is.
        double peak = 0;
        for (int64_t t = 0; t < maker.length; ++t) {
            peak = std::max(peak, std::abs(maker(t)));
        }
        for (int k = 0; k < both; ++k) {
            const int c = (firstChannel + k) % 2;
            // Sign and level are drawn for each channel, so the two parts of a thump in both
            // channels can differ in polarity and size.
            const double sign = random.Unit() < 0.5 ? -1 : 1;
            const double rms = LocalRms(clean.channel[c], onset);
            double level = random.Uniform(10, 30);
            // The peak is capped at 24000 and the level worked out again from what was used. With
            // an RMS of 3000 and 30 dB drawn, the peak would be about 94900; the cap makes it
            // 24000, and the level recorded is 20 log10(8), about 18.1 dB.
            const double amplitude = std::min(rms * std::pow(10, level / 20), 24000.0) / peak;
            level = 20 * std::log10(amplitude * peak / rms);
            std::vector<float>& x = music.channel[c];
            for (int64_t t = 0; t < maker.length; ++t) {
                const auto n = static_cast<size_t>(onset + t);
                x[n] = Clip(x[n] + sign * amplitude * maker(t));
            }
            thumps.push_back({c, onset, maker.length, maker.shape, level});
        }
    }
    return thumps;
}

// Adds the elapsed time of the search alone to seconds, so one total can gather several calls.
std::vector<detect::ChannelClick> Find(const std::vector<float>& x, double& seconds) {
    const detect::SampleView view{x.data(), 0, 0, static_cast<int64_t>(x.size())};
    const auto start = std::chrono::steady_clock::now();
    std::vector<detect::ChannelClick> found = detect::FindThumps(view, 0, view.end);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return found;
}

// The sum of squared differences over count samples from from; the range must lie inside both
// signals.
double ErrorEnergy(const std::vector<double>& a, const std::vector<float>& clean, int64_t from,
                   int64_t count) {
    double sum = 0;
    for (int64_t n = from; n < from + count; ++n) {
        const double d = a[static_cast<size_t>(n)] - clean[static_cast<size_t>(n)];
        sum += d * d;
    }
    return sum;
}

// Error energies before and after a repair, kept as one dB value a thump and as sums. Negative dB
// means the error shrank.
struct Changes {
    std::vector<double> db;
    double before = 0;
    double after = 0;

    void Add(double beforeEnergy, double afterEnergy) {
        // The tiny addend keeps the logarithm finite when an energy is 0. Lowering 1e6 to 1e4
        // gives -20 dB, and 0 before and after gives 0 dB.
        db.push_back(10 * std::log10((afterEnergy + 1e-9) / (beforeEnergy + 1e-9)));
        before += beforeEnergy;
        after += afterEnergy;
    }
    void Join(const Changes& other) {
        db.insert(db.end(), other.db.begin(), other.db.end());
        before += other.before;
        after += other.after;
    }
    // The median treats the thumps alike, while the overall figure comes from the summed energies
    // and is ruled by the largest errors, so the two can differ widely. With an even count the
    // upper of the two middle values is taken.
    void Print(const char* name) const {
        if (db.empty()) {
            std::printf("  %-34s none\n", name);
            return;
        }
        std::vector<double> sorted = db;
        std::sort(sorted.begin(), sorted.end());
        const auto lowered = std::count_if(db.begin(), db.end(), [](double d) { return d <= -20; });
        std::printf("  %-34s median %6.1f dB  overall %6.1f dB  lowered by 20 dB %5.1f %%\n", name,
                    sorted[sorted.size() / 2], 10 * std::log10(after / before),
                    100.0 * static_cast<double>(lowered) / static_cast<double>(db.size()));
    }
};

// The span of a finding that matches a thump, or nothing.
const detect::ChannelClick* Match(const std::vector<detect::ChannelClick>& found,
                                  const Thump& thump) {
    // Takes the first finding in list order that starts within the slack, not the nearest. The
    // pointer leads into found, which must outlive it unchanged.
    for (const detect::ChannelClick& f : found) {
        if (std::abs(f.first - thump.onset) <= kOnsetSlack) {
            return &f;
        }
    }
    return nullptr;
}

// What one file gives.
struct FileResult {
    std::string name;
    // Samples of both channels of the clean file added up. It stays 0 for a skipped file, which is
    // how main recognises one.
    double samples = 0;
    double findSeconds = 0;
    double removeSeconds = 0;
    int removals = 0;
    int64_t cleanFalse = 0;
    int64_t thumpedFalse = 0;
    int total = 0;
    // Thumps with a finding that starts close to the onset; meeting asks only for an overlap, and
    // whole asks of a found thump that the end fit as well.
    int found = 0;
    int meeting = 0;
    int whole = 0;
    // ThumpIn on the other channel at each finding: where the thump is there too, where not.
    int otherThere = 0;
    // Counted out of otherThere, as otherFalse is out of otherClean: the first pair gives the hits
    // of ThumpIn, the second its false alarms.
    int otherSaid = 0;
    int otherClean = 0;
    int otherFalse = 0;
    // And on the other channel made clean, and clean with this channel's pulse at 0.3 of it.
    int checked = 0;
    int cleanSaid = 0;
    int weakSaid = 0;
    int foundByShape[5] = {};
    int byShape[5] = {};
    Changes exact;
    Changes interpolated;
    Changes atFound;
    // Lines are gathered here and printed by main after the threads have ended, so the files'
    // listings do not mingle.
    std::string listing;

    // Adds up the figures for the totals over all files; name and listing are left alone. A new
    // counter must be added here too, or its total stays 0.
    void Join(const FileResult& other) {
        samples += other.samples;
        findSeconds += other.findSeconds;
        removeSeconds += other.removeSeconds;
        removals += other.removals;
        cleanFalse += other.cleanFalse;
        thumpedFalse += other.thumpedFalse;
        total += other.total;
        found += other.found;
        meeting += other.meeting;
        whole += other.whole;
        otherThere += other.otherThere;
        otherSaid += other.otherSaid;
        otherClean += other.otherClean;
        otherFalse += other.otherFalse;
        checked += other.checked;
        cleanSaid += other.cleanSaid;
        weakSaid += other.weakSaid;
        for (int s = 0; s < 5; ++s) {
            foundByShape[s] += other.foundByShape[s];
            byShape[s] += other.byShape[s];
        }
        exact.Join(other.exact);
        interpolated.Join(other.interpolated);
        atFound.Join(other.atFound);
    }
    // Halved because samples counts both channels: 5,292,000 samples make one minute.
    double Minutes() const { return samples / 2 / kRate / 60; }
};

struct Options {
    bool list = false;
    bool bridge = false;
};

// Formats one piece of a listing line; text beyond 511 characters is cut off.
template <typename... Args>
void Append(std::string& out, const char* format, Args... args) {
    char line[512];
    std::snprintf(line, sizeof line, format, args...);
    out += line;
}

// The findings on a clean file's two channels.
void ScanClean(const Stereo& clean, const Options& options, FileResult& r) {
    for (int c = 0; c < 2; ++c) {
        r.samples += static_cast<double>(clean.channel[c].size());
        for (const detect::ChannelClick& f : Find(clean.channel[c], r.findSeconds)) {
            ++r.cleanFalse;
            if (options.list) {
                Append(r.listing, "    false %s %d %.3f s %d frames %.1f dB\n", r.name.c_str(), c,
                       f.first / kRate, f.frames, f.strength);
            }
        }
    }
}

void Measure(const Stereo& clean, const Stereo& thumped, const std::vector<Thump>& thumps,
             const Options& options, FileResult& r) {
    // Also sets the sample count and the search time, so both refer to the clean file and the time
    // per channel-hour is consistent.
    ScanClean(clean, options, r);
    for (int c = 0; c < 2; ++c) {
        // The time spent searching the thumped copy is thrown away, since its samples are not
        // counted.
        double ignored = 0;
        const std::vector<detect::ChannelClick> findings = Find(thumped.channel[c], ignored);
        for (const detect::ChannelClick& f : findings) {
            // An overlap test with the thump widened by 5 ms at each end: a finding there may be
            // misplaced but is not a false one.
            const bool near = std::any_of(thumps.begin(), thumps.end(), [&](const Thump& t) {
                return t.channel == c && f.first < t.onset + t.length + kEndSlack &&
                       t.onset < f.first + f.frames + kEndSlack;
            });
            r.thumpedFalse += near ? 0 : 1;
        }
        const std::vector<float>& other = thumped.channel[1 - c];
        const detect::SampleView otherView{other.data(), 0, 0, static_cast<int64_t>(other.size())};
        for (const detect::ChannelClick& f : findings) {
            const auto thump = std::find_if(thumps.begin(), thumps.end(), [&](const Thump& t) {
                return t.channel == c && std::abs(f.first - t.onset) <= kOnsetSlack;
            });
            // ThumpIn is tried only at findings that match a thump, since the truth about the
            // other channel is known from that thump.
            if (thump == thumps.end()) {
                continue;
            }
            const bool there = std::any_of(thumps.begin(), thumps.end(), [&](const Thump& t) {
                return t.channel == 1 - c && t.onset == thump->onset;
            });
            const bool said = detect::ThumpIn(otherView, f.first, f.frames);
            // Takes the pulse as it stands in the thumped channel, rounding and clipping included,
            // and lays 0.3 of it on the clean other channel, like a faint leak of the thump.
            std::vector<float> weak = clean.channel[1 - c];
            for (int64_t n = thump->onset; n < thump->onset + thump->length; ++n) {
                const auto i = static_cast<size_t>(n);
                weak[i] += 0.3f * (thumped.channel[c][i] - clean.channel[c][i]);
            }
            const detect::SampleView cleanView{clean.channel[1 - c].data(), 0, 0,
                                               static_cast<int64_t>(weak.size())};
            const detect::SampleView weakView{weak.data(), 0, 0, static_cast<int64_t>(weak.size())};
            ++r.checked;
            r.cleanSaid += detect::ThumpIn(cleanView, f.first, f.frames) ? 1 : 0;
            r.weakSaid += detect::ThumpIn(weakView, f.first, f.frames) ? 1 : 0;
            (there ? r.otherThere : r.otherClean) += 1;
            (there ? r.otherSaid : r.otherFalse) += said ? 1 : 0;
        }
        // RemoveThump and InterpolateGap work in place on doubles, so each trial below starts from
        // a fresh copy of this signal. The other thumps stay in it, and no repair builds on an
        // earlier one.
        const std::vector<double> signal(thumped.channel[c].begin(), thumped.channel[c].end());
        for (const Thump& t : thumps) {
            if (t.channel != c) {
                continue;
            }
            ++r.total;
            ++r.byShape[t.shape];
            const double before = ErrorEnergy(signal, clean.channel[c], t.onset, t.length);
            std::vector<double> mended = signal;
            // The copy is made before the clock starts, so only the removal is timed.
            const auto start = std::chrono::steady_clock::now();
            detect::RemoveThump(mended.data(), mended.size(), static_cast<size_t>(t.onset),
                                static_cast<size_t>(t.length));
            r.removeSeconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ++r.removals;
            // The true span is handed over here, which measures the removal apart from any error
            // of the finder.
            r.exact.Add(before, ErrorEnergy(mended, clean.channel[c], t.onset, t.length));
            // A yardstick for the removal: the samples under the thump are interpolated from their
            // surroundings instead.
            if (options.bridge) {
                std::vector<double> bridged = signal;
                detect::InterpolateGap(bridged.data(), bridged.size(), static_cast<size_t>(t.onset),
                                       static_cast<size_t>(t.length), detect::kMendingOrder);
                r.interpolated.Add(before,
                                   ErrorEnergy(bridged, clean.channel[c], t.onset, t.length));
            }
            const detect::ChannelClick* f = Match(findings, t);
            // Counts the thump if any finding overlaps it, without slack and whatever its start,
            // so a finding that begins far too early still counts here.
            r.meeting +=
                std::any_of(findings.begin(), findings.end(),
                            [&](const detect::ChannelClick& g) {
                                return g.first < t.onset + t.length && t.onset < g.first + g.frames;
                            })
                    ? 1
                    : 0;
            // The last value in exact.db belongs to this thump, as it was added just above. The
            // line is left open for a found thump and finished by the second Append below.
            if (options.list) {
                Append(r.listing, "    %s %d %.3f s %d frames %-11s %4.1f dB: %6.1f dB%s",
                       r.name.c_str(), c, t.onset / kRate, t.length, kShapeNames[t.shape],
                       t.levelDb, r.exact.db.back(), f ? "" : "  MISSED\n");
            }
            if (f == nullptr) {
                continue;
            }
            ++r.found;
            ++r.foundByShape[t.shape];
            const int64_t end = f->first + f->frames;
            // Match has already held the start to 3 ms, so only the end remains to be tested.
            r.whole += std::abs(end - (t.onset + t.length)) <= kEndSlack ? 1 : 0;
            std::vector<double> repaired = signal;
            detect::RemoveThump(repaired.data(), repaired.size(), static_cast<size_t>(f->first),
                                static_cast<size_t>(f->frames));
            // The error is taken over both spans together, so harm done outside the true span
            // counts too. A thump at 1000 to 1500 with a finding at 1050 to 1600 is judged over
            // 1000 to 1600.
            const int64_t from = std::min(f->first, t.onset);
            const int64_t to = std::max(end, t.onset + t.length);
            r.atFound.Add(ErrorEnergy(signal, clean.channel[c], from, to - from),
                          ErrorEnergy(repaired, clean.channel[c], from, to - from));
            if (options.list) {
                Append(r.listing, "  found %+lld..%+lld %.1f dB: %6.1f dB\n",
                       static_cast<long long>(f->first - t.onset),
                       static_cast<long long>(end - t.onset - t.length), f->strength,
                       r.atFound.db.back());
            }
        }
    }
}

void PrintFile(const FileResult& r) {
    // The divisor of at least 1 makes the share 0 % for a file without entries.
    const auto lowered = [](const Changes& c) {
        return 100.0 *
               static_cast<double>(
                   std::count_if(c.db.begin(), c.db.end(), [](double d) { return d <= -20; })) /
               static_cast<double>(std::max<size_t>(c.db.size(), 1));
    };
    const auto overall = [](const Changes& c) {
        return c.before > 0 ? 10 * std::log10(c.after / c.before) : 0.0;
    };
    // The false findings shown are those on the clean file, not on its thumped copy.
    std::printf(
        "%-28s found %3d of %3d (meeting %3d), false %.2f/min; exact: lowered %5.1f %%, overall "
        "%6.1f dB; found spans: overall %6.1f dB\n",
        r.name.c_str(), r.found, r.total, r.meeting,
        static_cast<double>(r.cleanFalse) / r.Minutes(), lowered(r.exact), overall(r.exact),
        overall(r.atFound));
}

}  // namespace

int main(int argc, char** argv) {
    // Only the exact text 1 switches a flag on; an unset variable or any other value leaves it
    // off.
    const auto flag = [](const char* name) {
        const char* text = std::getenv(name);
        return text != nullptr && std::string(text) == "1";
    };
    Options options;
    options.list = flag("THUMP_BENCH_LIST");
    options.bridge = flag("THUMP_BENCH_BRIDGE");
    const bool cleanOnly = flag("THUMP_BENCH_CLEAN");
    const char* seedText = std::getenv("THUMP_BENCH_SEED");
    SeededRandom random(seedText != nullptr ? std::strtoull(seedText, nullptr, 10) : 1);
    const auto files = static_cast<size_t>(argc - 1);
    // Sized before any thread starts and not resized while they run, so each thread can write its
    // own element without a lock.
    std::vector<FileResult> results(files);
    std::vector<std::thread> threads;
    size_t next = 0;
    // hardware_concurrency may return 0 when the number is unknown; at least one thread is used
    // then.
    const size_t width = std::max(1u, std::min(6u, std::thread::hardware_concurrency()));
    // The thumps are drawn in the files' order, so that they do not depend on the threads.
    while (next < files || !threads.empty()) {
        while (next < files && threads.size() < width) {
            const size_t i = next++;
            results[i].name = argv[i + 1];
            // Shared pointers, captured by value below, keep the samples alive until the thread is
            // done, although these variables go out of scope at once.
            auto clean = std::make_shared<Stereo>(ReadWave(argv[i + 1]));
            // Thumps want 6 s at least, a scan 0.5 s.
            if (clean->channel[0].size() < static_cast<size_t>(cleanOnly ? 22050 : 4 * kSlot)) {
                // No thread is started and no random number drawn, so a skipped file does not
                // alter the thumps of the files after it.
                std::fprintf(stderr, "%s: skipped, not a 16-bit stereo WAV file long enough\n",
                             argv[i + 1]);
                continue;
            }
            auto thumped = std::make_shared<Stereo>(*clean);
            auto thumps = std::make_shared<std::vector<Thump>>();
            if (!cleanOnly) {
                *thumps = AddThumps(*thumped, random);
            }
            // Everything but results is captured by value, because i and the pointers change with
            // the next file while this thread runs.
            threads.emplace_back([=, &results] {
                if (cleanOnly) {
                    ScanClean(*clean, options, results[i]);
                } else {
                    Measure(*clean, *thumped, *thumps, options, results[i]);
                }
            });
        }
        if (!threads.empty()) {
            // Waits for the oldest thread, even if a later one ends sooner, and then frees its
            // place. The test above matters when the last files were all skipped and nothing is
            // running.
            threads.front().join();
            threads.erase(threads.begin());
        }
    }
    FileResult all;
    // Takes out the skipped files; this is possible only now that all threads have been joined, as
    // it moves the elements.
    results.erase(std::remove_if(results.begin(), results.end(),
                                 [](const FileResult& r) { return r.samples == 0; }),
                  results.end());
    for (const FileResult& r : results) {
        std::fputs(r.listing.c_str(), stdout);
        all.Join(r);
    }
    if (cleanOnly) {
        std::vector<const FileResult*> worst;
        for (const FileResult& r : results) {
            worst.push_back(&r);
        }
        // Compares findings per minute by cross-multiplying, which avoids a division. For 6
        // findings in 2 minutes against 4 in 1 minute, 6 * 1 is less than 4 * 2, so the second
        // file comes first. Equal rates keep the order given.
        std::stable_sort(worst.begin(), worst.end(), [](const FileResult* a, const FileResult* b) {
            return a->cleanFalse * b->Minutes() > b->cleanFalse * a->Minutes();
        });
        for (size_t i = 0; i < std::min<size_t>(worst.size(), 8); ++i) {
            std::printf("%-40s %lld findings, %.2f a minute\n", worst[i]->name.c_str(),
                        static_cast<long long>(worst[i]->cleanFalse),
                        static_cast<double>(worst[i]->cleanFalse) / worst[i]->Minutes());
        }
        std::printf("%zu files, %.1f minutes: %lld findings, %.3f a minute\n", results.size(),
                    all.Minutes(), static_cast<long long>(all.cleanFalse),
                    static_cast<double>(all.cleanFalse) / all.Minutes());
        // samples holds both channels, so dividing by the rate and 3600 gives channel-hours, not
        // hours of stereo.
        std::printf("FindThumps: %.0f ms a channel-hour\n",
                    all.findSeconds / (all.samples / kRate / 3600) * 1000);
        return 0;
    }
    for (const FileResult& r : results) {
        PrintFile(r);
    }
    std::printf("found %d of %d (%.1f %%), spans whole %d; a finding meets %d (%.1f %%)\n",
                all.found, all.total, 100.0 * all.found / all.total, all.whole, all.meeting,
                100.0 * all.meeting / all.total);
    std::printf(
        "ThumpIn on the other channel: %d of %d thumps there, %d of %d clean said to hold one\n",
        all.otherSaid, all.otherThere, all.otherFalse, all.otherClean);
    std::printf(
        "  at each finding: the other channel clean said to hold one %d of %d, with the pulse at "
        "0.3 of its size %d\n",
        all.cleanSaid, all.checked, all.weakSaid);
    for (int s = 0; s < 5; ++s) {
        std::printf("  %-11s %d of %d\n", kShapeNames[s], all.foundByShape[s], all.byShape[s]);
    }
    // Findings of both channels are added up and divided by the playing time, so a rate covers the
    // two channels together.
    std::printf("false findings a minute (stereo): clean %.2f, thumped away from thumps %.2f\n",
                static_cast<double>(all.cleanFalse) / all.Minutes(),
                static_cast<double>(all.thumpedFalse) / all.Minutes());
    std::printf("error energy over the span against the clean signal:\n");
    all.exact.Print("removal on the exact span");
    if (options.bridge) {
        all.interpolated.Print("span interpolated (InterpolateGap)");
    }
    all.atFound.Print("removal on the span found");
    // removeSeconds holds only the removals on exact spans, one for each thump; those on found
    // spans are not timed.
    std::printf("FindThumps: %.0f ms a channel-hour; RemoveThump: %.2f ms a thump\n",
                all.findSeconds / (all.samples / kRate / 3600) * 1000,
                all.removeSeconds / std::max(all.removals, 1) * 1000);
    return 0;
}
