// The burst finder (detect/burst_finder.h) on real recordings: the WAV files named on the command
// line, each scanned clean (its findings a minute are false ones), then once for each kind of
// defect with defects of that kind put in at known places, two a second, a third of them at loud
// onsets of the music, in the left channel, the right or both at gains of their own:
// - long clicks of 66 to 132 frames (1.5 to 3 ms): a decaying spike, a decaying ring, a burst of
//   random values or a flat step, the peak 10 to 40 dB over the RMS level around it (10 ms either
//   side);
// - scratches, bursts of noise of 176 to 441 frames (4 to 10 ms), white, low or high, flat or
//   decaying from a sharp start, their RMS at the top 10 to 40 dB over the level;
// - drop-outs of 88 to 441 frames (2 to 10 ms): the music times 0 or -30 to -60 dB;
// - crackle: 5 to 30 clicks of 1 to 4 frames, 3 to 20 frames apart, each within 6 dB under the
//   crackle's peak, which is 10 to 40 dB over the level;
// - short clicks of 1 to 60 frames, the old finder's, for the overlap of the two.
// A defect is found in a channel when a span there meets it (2 frames either side), whole when
// the spans cover every sample it changed; the margin is the frames covered beside it. Findings
// that meet no defect (50 frames either side) are false; kept is the share of the samples within
// found defects that they left as they were (the music between crackle's clicks) which the spans
// leave out of the mending. Also the time of the scan, as CPU time
// of one core per channel-hour. Seeded: the same files give the same table.

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "detect/burst_finder.h"
#include "document/audio_data_location.h"
#include "platform/file.h"
#include "support/inserted_clicks.h"
#include "support/seeded_random.h"

namespace {

constexpr double kRate = 44100;
constexpr int64_t kNear = 2;
constexpr int64_t kFalseNear = 50;

std::vector<int16_t> ReadFrames(const std::string& path) {
    const platform::File file(path, platform::File::Mode::ReadShared);
    const std::optional<AudioDataLayout> layout = LocateAudioData(file);
    if (!layout) {
        return {};
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(layout->dataBytes / 4 * 4));
    bytes.resize(file.ReadAt(layout->dataOffset, bytes.data(), bytes.size()) / 4 * 4);
    std::vector<int16_t> frames(bytes.size() / 2);
    for (size_t i = 0; i < frames.size(); ++i) {
        frames[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    return frames;
}

std::vector<float> Channel(const std::vector<int16_t>& frames, int c) {
    std::vector<float> x(frames.size() / 2);
    for (size_t n = 0; n < x.size(); ++n) {
        x[n] = frames[2 * n + static_cast<size_t>(c)];
    }
    return x;
}

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct Scan {
    std::vector<detect::ChannelClick> spans[2];
    double seconds = 0;
};

Scan FindAll(const std::vector<int16_t>& frames) {
    Scan scan;
    for (int c = 0; c < 2; ++c) {
        const std::vector<float> x = Channel(frames, c);
        const auto n = static_cast<int64_t>(x.size());
        const double start = CpuSeconds();
        scan.spans[c] = detect::FindBursts(detect::SampleView{x.data(), 0, 0, n}, 0, n);
        scan.seconds += CpuSeconds() - start;
    }
    return scan;
}

enum class Kind { LongClick, Scratch, DropOut, Crackle, ShortClick };
constexpr Kind kKinds[] = {Kind::LongClick, Kind::Scratch, Kind::DropOut, Kind::Crackle,
                           Kind::ShortClick};
const char* KindName(Kind k) {
    switch (k) {
        case Kind::LongClick:
            return "long click";
        case Kind::Scratch:
            return "scratch";
        case Kind::DropOut:
            return "drop-out";
        case Kind::Crackle:
            return "crackle";
        case Kind::ShortClick:
            return "short click";
    }
    return "";
}

struct Defect {
    int64_t first;
    int64_t frames;
    int channels;
    bool atOnset;
};

double Rms(const std::vector<int16_t>& frames, int c, int64_t from, int64_t to) {
    const auto total = static_cast<int64_t>(frames.size() / 2);
    from = std::max<int64_t>(0, from);
    to = std::min(total, to);
    double sum = 0;
    for (int64_t n = from; n < to; ++n) {
        const double v = frames[static_cast<size_t>(2 * n + c)];
        sum += v * v;
    }
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
}

// Loud onsets: where the energy of the 5 ms after a sample is 6 dB or more over that of the 50 ms
// before it, and the 5 ms are louder than -40 dBFS; the first sample of each rise, 100 ms apart.
std::vector<int64_t> Onsets(const std::vector<int16_t>& frames) {
    constexpr int64_t kAfter = 220;
    constexpr int64_t kBefore = 2205;
    const auto total = static_cast<int64_t>(frames.size() / 2);
    std::vector<int64_t> onsets;
    for (int c = 0; c < 2; ++c) {
        std::vector<double> sums(static_cast<size_t>(total + 1), 0.0);
        for (int64_t n = 0; n < total; ++n) {
            const double v = frames[static_cast<size_t>(2 * n + c)];
            sums[static_cast<size_t>(n + 1)] = sums[static_cast<size_t>(n)] + v * v;
        }
        const auto power = [&](int64_t from, int64_t to) {
            return (sums[static_cast<size_t>(to)] - sums[static_cast<size_t>(from)]) /
                   static_cast<double>(to - from);
        };
        for (int64_t n = kBefore; n + kAfter <= total; ++n) {
            const double after = power(n, n + kAfter);
            if (after > 327.0 * 327.0 && after >= 4 * std::max(power(n - kBefore, n), 1.0)) {
                onsets.push_back(n);
                n += 4410;
            }
        }
    }
    std::sort(onsets.begin(), onsets.end());
    return onsets;
}

void Add(std::vector<int16_t>& frames, int c, int64_t n, double value) {
    int16_t& s = frames[static_cast<size_t>(2 * n + c)];
    s = static_cast<int16_t>(std::clamp(std::lround(s + value), -32768L, 32767L));
}

// Puts one defect of the kind into channel c from first on, its level above the level there.
int64_t PutDefect(std::vector<int16_t>& frames, int c, Kind kind, int64_t first, int64_t length,
                  double above, SeededRandom& random) {
    const double level = std::max(Rms(frames, c, first - 441, first + 441), 1.0);
    const double top = std::min(level * std::pow(10, above / 20), 29000.0);
    switch (kind) {
        case Kind::LongClick:
        case Kind::ShortClick: {
            const auto shape = static_cast<ClickShape>(random.Between(0, 3));
            const std::vector<double> wave =
                ClickWave(shape, static_cast<int32_t>(length), random.Bits());
            for (int64_t i = 0; i < length; ++i) {
                Add(frames, c, first + i, top * wave[static_cast<size_t>(i)]);
            }
            return length;
        }
        case Kind::Scratch: {
            const int colour = static_cast<int>(random.Between(0, 2));
            const bool decaying = random.Unit() < 0.5;
            double low = 0;
            double previous = 0;
            for (int64_t i = 0; i < length; ++i) {
                const double white = random.Normal();
                low = 0.8 * low + 0.6 * white;
                const double v = colour == 0   ? white
                                 : colour == 1 ? low
                                               : (white - previous) / 1.41;
                previous = white;
                const double ramp = std::min({1.0, (i + 1) / 4.0, (length - i) / 4.0});
                const double envelope =
                    decaying ? std::exp(-3.0 * i / length) * std::min(1.0, (length - i) / 4.0)
                             : ramp;
                Add(frames, c, first + i, top * envelope * v);
            }
            return length;
        }
        case Kind::DropOut: {
            const double gain =
                random.Unit() < 0.33 ? 0 : std::pow(10, -random.Uniform(30, 60) / 20);
            for (int64_t i = 0; i < length; ++i) {
                int16_t& s = frames[static_cast<size_t>(2 * (first + i) + c)];
                s = static_cast<int16_t>(std::lround(s * gain));
            }
            return length;
        }
        case Kind::Crackle: {
            const auto clicks = random.Between(5, 30);
            int64_t at = first;
            for (int64_t k = 0; k < clicks; ++k) {
                const auto frames_ = random.Between(1, 4);
                const double peak = top * std::pow(10, -random.Uniform(0, 6) / 20);
                const std::vector<double> wave =
                    ClickWave(random.Unit() < 0.5 ? ClickShape::Spike : ClickShape::Burst,
                              static_cast<int32_t>(frames_), random.Bits());
                for (int64_t i = 0; i < frames_; ++i) {
                    Add(frames, c, at + i, peak * wave[static_cast<size_t>(i)]);
                }
                at += frames_ + random.Between(3, 20);
            }
            return at - first;
        }
    }
    return 0;
}

std::vector<Defect> PutDefects(std::vector<int16_t>& frames, Kind kind,
                               const std::vector<int64_t>& onsets, uint64_t seed) {
    SeededRandom random(seed);
    const auto total = static_cast<int64_t>(frames.size() / 2);
    const auto slot = static_cast<int64_t>(0.5 * kRate);
    std::vector<Defect> defects;
    for (int64_t s = slot; s + 2 * slot < total; s += slot) {
        int64_t length = 0;
        switch (kind) {
            case Kind::LongClick:
                length = random.Between(66, 132);
                break;
            case Kind::Scratch:
                length = random.Between(176, 441);
                break;
            case Kind::DropOut:
                length = random.Between(88, 441);
                break;
            case Kind::Crackle:
                length = 720;
                break;
            case Kind::ShortClick:
                length = random.Between(1, 60);
                break;
        }
        Defect d{s + random.Between(slot / 4, slot / 2), length,
                 static_cast<int>(random.Between(1, 3)), false};
        if (random.Unit() < 1.0 / 3) {
            const auto o = std::lower_bound(onsets.begin(), onsets.end(), s);
            if (o != onsets.end() && *o < s + slot - 800) {
                d.first = *o - random.Between(0, length / 2);
                d.atOnset = true;
            }
        }
        // Where the music is quiet enough for the defect to stand 10 dB over it.
        bool room = true;
        for (int c = 0; c < 2; ++c) {
            if ((d.channels & (1 << c)) && Rms(frames, c, d.first - 441, d.first + 441) > 9000) {
                room = false;
            }
        }
        const double above[2] = {random.Uniform(10, 40), random.Uniform(10, 40)};
        const uint64_t waveSeed = random.Bits();
        if (!room) {
            continue;
        }
        for (int c = 0; c < 2; ++c) {
            if (d.channels & (1 << c)) {
                SeededRandom own(waveSeed);
                d.frames = PutDefect(frames, c, kind, d.first, length, above[c], own);
            }
        }
        defects.push_back(d);
    }
    return defects;
}

struct Score {
    int defects = 0;
    int found = 0;
    int whole = 0;
    int onsets = 0;
    int onsetsFound = 0;
    double spans = 0;
    double margin = 0;
    // The samples within found defects that they left as they were, and how many of those the
    // spans kept out of the mending.
    double unchanged = 0;
    double kept = 0;
    int falseFindings = 0;
    double minutes = 0;
};

void ScoreScan(const std::vector<int16_t>& clean, const std::vector<int16_t>& dirty,
               const std::vector<Defect>& defects, const Scan& scan, Score& score) {
    const auto total = static_cast<int64_t>(clean.size() / 2);
    score.minutes += static_cast<double>(total) / kRate / 60;
    for (int c = 0; c < 2; ++c) {
        const auto& spans = scan.spans[c];
        std::vector<char> covered(static_cast<size_t>(total), 0);
        for (const auto& s : spans) {
            std::fill(covered.begin() + s.first, covered.begin() + s.first + s.frames, 1);
        }
        for (const Defect& d : defects) {
            if (!(d.channels & (1 << c))) {
                continue;
            }
            ++score.defects;
            score.onsets += d.atOnset;
            int meeting = 0;
            int64_t beside = 0;
            for (const auto& s : spans) {
                if (s.first <= d.first + d.frames - 1 + kNear &&
                    s.first + s.frames - 1 >= d.first - kNear) {
                    ++meeting;
                    beside += std::max<int64_t>(0, d.first - s.first) +
                              std::max<int64_t>(0, s.first + s.frames - (d.first + d.frames));
                }
            }
            if (meeting == 0) {
                continue;
            }
            ++score.found;
            score.onsetsFound += d.atOnset;
            score.spans += meeting;
            score.margin += static_cast<double>(beside);
            bool whole = true;
            for (int64_t n = d.first; n < d.first + d.frames; ++n) {
                const auto i = static_cast<size_t>(2 * n + c);
                if (clean[i] != dirty[i] && !covered[static_cast<size_t>(n)]) {
                    whole = false;
                }
                if (clean[i] == dirty[i]) {
                    ++score.unchanged;
                    score.kept += !covered[static_cast<size_t>(n)];
                }
            }
            score.whole += whole;
        }
        for (const auto& s : spans) {
            const bool near = std::any_of(defects.begin(), defects.end(), [&](const Defect& d) {
                return (d.channels & (1 << c)) && s.first <= d.first + d.frames + kFalseNear &&
                       s.first + s.frames >= d.first - kFalseNear;
            });
            if (!near) {
                ++score.falseFindings;
            }
        }
    }
}

std::string Base(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

void PrintRow(const std::string& name, Kind kind, const Score& s) {
    std::printf("%-16s %-12s %7d %6.1f%% %6.1f%% %6d %7.1f%% %6.2f %6.1f %8.2f %5.0f%%\n",
                name.c_str(), KindName(kind), s.defects, 100.0 * s.found / s.defects,
                100.0 * s.whole / std::max(s.found, 1), s.onsets,
                100.0 * s.onsetsFound / std::max(s.onsets, 1), s.spans / std::max(s.found, 1),
                s.margin / std::max(s.found, 1), s.falseFindings / s.minutes,
                100.0 * s.kept / std::max(s.unchanged, 1.0));
}

void Accumulate(Score& t, const Score& s) {
    t.defects += s.defects;
    t.found += s.found;
    t.whole += s.whole;
    t.onsets += s.onsets;
    t.onsetsFound += s.onsetsFound;
    t.spans += s.spans;
    t.margin += s.margin;
    t.falseFindings += s.falseFindings;
    t.unchanged += s.unchanged;
    t.kept += s.kept;
    t.minutes += s.minutes;
}

void PrintMissed(Kind kind, const std::vector<Defect>& defects, const Scan& scan) {
    for (const Defect& d : defects) {
        for (int c = 0; c < 2; ++c) {
            if (!(d.channels & (1 << c))) {
                continue;
            }
            const bool met = std::any_of(scan.spans[c].begin(), scan.spans[c].end(),
                                         [&](const detect::ChannelClick& s) {
                                             return s.first <= d.first + d.frames + kNear &&
                                                    s.first + s.frames >= d.first - kNear;
                                         });
            if (!met) {
                std::printf("  missed %s %c %.4f %lld %lld%s\n", KindName(kind), "LR"[c],
                            static_cast<double>(d.first) / kRate, static_cast<long long>(d.first),
                            static_cast<long long>(d.frames), d.atOnset ? " onset" : "");
            }
        }
    }
}

}  // namespace

// FILE.wav... : each file clean and with each kind of defect; --clean FILE.wav... : the clean
// scans alone, the false findings a minute of each file, the worst files and the total.
int main(int argc, char** argv) {
    const bool cleanOnly = argc > 1 && std::string(argv[1]) == "--clean";
    const int firstFile = cleanOnly ? 2 : 1;
    if (argc <= firstFile) {
        std::fprintf(stderr, "usage: %s [--clean] FILE.wav...\n", argv[0]);
        return 64;
    }
    const bool verbose = std::getenv("BURST_BENCH_VERBOSE") != nullptr;
    if (!cleanOnly) {
        std::printf("%-16s %-12s %7s %7s %7s %6s %8s %6s %6s %8s %6s\n", "material", "kind",
                    "defects", "found", "whole", "onsets", "found", "spans", "margin", "false/min",
                    "kept");
    }
    Score totals[5];
    double seconds = 0;
    double channelHours = 0;
    double cleanMinutes = 0;
    size_t cleanFindings = 0;
    std::vector<std::pair<double, std::string>> rates;
    for (int f = firstFile; f < argc; ++f) {
        const std::string name = Base(argv[f]);
        const std::vector<int16_t> clean = ReadFrames(argv[f]);
        if (clean.empty()) {
            std::printf("%-16s no audio\n", name.c_str());
            continue;
        }
        const Scan cleanScan = FindAll(clean);
        seconds += cleanScan.seconds;
        const double minutes = static_cast<double>(clean.size() / 2) / kRate / 60;
        channelHours += 2 * minutes / 60;
        const size_t findings = cleanScan.spans[0].size() + cleanScan.spans[1].size();
        cleanMinutes += minutes;
        cleanFindings += findings;
        rates.emplace_back(static_cast<double>(findings) / minutes, name);
        std::printf("%-16s %-12s %7s %7s %7s %6s %8s %6s %6s %8.2f\n", name.c_str(), "clean", "-",
                    "-", "-", "-", "-", "-", "-", static_cast<double>(findings) / minutes);
        if (verbose) {
            for (int c = 0; c < 2; ++c) {
                for (const auto& s : cleanScan.spans[c]) {
                    std::printf("  clean %s %c %.4f %lld %d %.1f\n", name.c_str(), "LR"[c],
                                static_cast<double>(s.first) / kRate,
                                static_cast<long long>(s.first), s.frames, s.strength);
                }
            }
        }
        if (cleanOnly) {
            continue;
        }
        const std::vector<int64_t> onsets = Onsets(clean);
        for (int k = 0; k < 5; ++k) {
            std::vector<int16_t> dirty = clean;
            const std::vector<Defect> defects =
                PutDefects(dirty, kKinds[k], onsets, 1000 * f + static_cast<uint64_t>(k));
            const Scan scan = FindAll(dirty);
            Score score;
            ScoreScan(clean, dirty, defects, scan, score);
            if (verbose) {
                PrintMissed(kKinds[k], defects, scan);
            }
            PrintRow(name, kKinds[k], score);
            Accumulate(totals[k], score);
        }
    }
    if (!cleanOnly) {
        for (int k = 0; k < 5; ++k) {
            PrintRow("all", kKinds[k], totals[k]);
        }
    }
    std::sort(rates.rbegin(), rates.rend());
    std::printf("clean: %zu findings in %.1f minutes, %.3f a minute; worst:", cleanFindings,
                cleanMinutes, static_cast<double>(cleanFindings) / cleanMinutes);
    for (size_t i = 0; i < std::min<size_t>(5, rates.size()); ++i) {
        std::printf(" %s %.2f", rates[i].second.c_str(), rates[i].first);
    }
    std::printf("\nscan of the clean files: %.0f ms of CPU a channel-hour\n",
                1000 * seconds / channelHours);
    return 0;
}
