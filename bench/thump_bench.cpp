// The thump finder and the thump removal measured on real recordings: each WAV file given (44.1 kHz
// 16-bit stereo) gets thumps added at known places (damped oscillations of 20-100 Hz, steps with an
// exponential return, pulses with a rounded rise, gliding and two-part pulses, 10-40 ms long, 10-30
// dB above the local level, most with a click at their onset, in one channel or in both, a third
// of them at loud onsets of the music). It prints:
// - found: thumps of which a finding starts within 3 ms of the onset, and spans within 5 ms of the
//   truth at both ends;
// - false findings a minute on the clean files, and on the thumped ones away from every thump;
// - the error energy over each thump's span against the clean signal, after the removal on the
//   exact span and on the span found, beside the whole span interpolated (dB of change, median and
//   overall), and the share lowered by 20 dB;
// - the CPU time of FindThumps per channel-hour, and of RemoveThump per thump.
// THUMP_BENCH_SEED sets the seed of the thumps (1); THUMP_BENCH_LIST=1 prints each thump.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "detect/ar_interpolation.h"
#include "detect/thump_finder.h"
#include "detect/thump_removal.h"
#include "support/seeded_random.h"

namespace {

constexpr double kRate = 44100;
constexpr double kPi = 3.141592653589793;
constexpr int64_t kOnsetSlack = 132;
constexpr int64_t kEndSlack = 220;
constexpr int64_t kSlot = 66150;  // 1.5 s: one thump in each

struct Stereo {
    std::vector<float> channel[2];
};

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
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
    Stereo out;
    size_t at = 12;
    bool stereo16 = false;
    while (b.size() >= 12 && at + 8 <= b.size()) {
        const std::string id(b.begin() + static_cast<long>(at),
                             b.begin() + static_cast<long>(at) + 4);
        const size_t size = Le(b, at + 4, 4);
        if (id == "fmt ") {
            stereo16 = Le(b, at + 10, 2) == 2 && Le(b, at + 22, 2) == 16;
        } else if (id == "data" && stereo16) {
            const size_t frames = std::min(size, b.size() - at - 8) / 4;
            for (size_t i = 0; i < frames; ++i) {
                for (int c = 0; c < 2; ++c) {
                    const auto v = static_cast<int16_t>(Le(b, at + 8 + 4 * i + 2 * c, 2));
                    out.channel[c].push_back(v);
                }
            }
            break;
        }
        at += 8 + size + (size & 1);
    }
    return out;
}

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
    double rise;
    double click;
    std::vector<double> clickNoise;

    double operator()(int64_t t) const {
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
                value = (envelope - std::exp(-s / rise)) / (1 - rise / tau);
                break;
            case 3: {
                const double glide = 2 * kPi * hz / kRate * (s - 0.2 * s * s / length);
                value = envelope * std::sin(glide + phase);
                break;
            }
            default:
                value = envelope * (0.6 + 0.5 * std::sin(2 * kPi * hz * s / kRate + phase));
                break;
        }
        if (t < static_cast<int64_t>(clickNoise.size())) {
            value += click * clickNoise[static_cast<size_t>(t)] * std::exp(-s / 6);
        }
        return value;
    }
};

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
    for (int64_t n = from; n < to; n += 64) {
        double before = 1;
        double after = 1;
        for (int64_t k = n - 1323; k < n; k += 2) {
            before += double{x[static_cast<size_t>(k)]} * x[static_cast<size_t>(k)];
        }
        for (int64_t k = n; k < n + 441; k += 2) {
            after += double{x[static_cast<size_t>(k)]} * x[static_cast<size_t>(k)];
        }
        const double ratio = after / 441 / (before / 1323);
        if (ratio > bestRatio) {
            bestRatio = ratio;
            best = n;
        }
    }
    return best;
}

float Clip(double v) {
    return static_cast<float>(std::clamp(std::round(v), -32768.0, 32767.0));
}

// Adds thumps to both channels of music, one a slot; returns them, each channel's part apart.
std::vector<Thump> AddThumps(Stereo& music, SeededRandom& random) {
    std::vector<Thump> thumps;
    const auto frames = static_cast<int64_t>(music.channel[0].size());
    const Stereo clean = music;
    for (int64_t slot = kSlot; slot + 2 * kSlot < frames; slot += kSlot) {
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
        const bool loud = random.Unit() < 0.33;
        const int64_t onset = loud ? LoudOnset(clean.channel[0], slot, slot + kSlot / 2)
                                   : slot + random.Between(0, kSlot / 2);
        const int both = random.Unit() < 0.5 ? 2 : 1;
        const int firstChannel = static_cast<int>(random.Between(0, 1));
        double peak = 0;
        for (int64_t t = 0; t < maker.length; ++t) {
            peak = std::max(peak, std::abs(maker(t)));
        }
        for (int k = 0; k < both; ++k) {
            const int c = (firstChannel + k) % 2;
            const double sign = random.Unit() < 0.5 ? -1 : 1;
            const double rms = LocalRms(clean.channel[c], onset);
            double level = random.Uniform(10, 30);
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

std::vector<detect::ChannelClick> Find(const std::vector<float>& x, double& seconds) {
    const detect::SampleView view{x.data(), 0, 0, static_cast<int64_t>(x.size())};
    const auto start = std::chrono::steady_clock::now();
    std::vector<detect::ChannelClick> found = detect::FindThumps(view, 0, view.end);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return found;
}

double ErrorEnergy(const std::vector<double>& a, const std::vector<float>& clean, int64_t from,
                   int64_t count) {
    double sum = 0;
    for (int64_t n = from; n < from + count; ++n) {
        const double d = a[static_cast<size_t>(n)] - clean[static_cast<size_t>(n)];
        sum += d * d;
    }
    return sum;
}

struct Changes {
    std::vector<double> db;
    double before = 0;
    double after = 0;

    void Add(double beforeEnergy, double afterEnergy) {
        db.push_back(10 * std::log10((afterEnergy + 1e-9) / (beforeEnergy + 1e-9)));
        before += beforeEnergy;
        after += afterEnergy;
    }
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
    for (const detect::ChannelClick& f : found) {
        if (std::abs(f.first - thump.onset) <= kOnsetSlack) {
            return &f;
        }
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const char* seedText = std::getenv("THUMP_BENCH_SEED");
    const char* listText = std::getenv("THUMP_BENCH_LIST");
    const bool list = listText != nullptr && std::string(listText) == "1";
    SeededRandom random(seedText != nullptr ? std::strtoull(seedText, nullptr, 10) : 1);
    double cleanSamples = 0;
    double findSeconds = 0;
    double removeSeconds = 0;
    int removals = 0;
    int64_t cleanFalse = 0;
    int64_t thumpedFalse = 0;
    int total = 0;
    int found = 0;
    int whole = 0;
    int foundByShape[5] = {};
    int byShape[5] = {};
    Changes exact;
    Changes interpolated;
    Changes atFound;
    for (int i = 1; i < argc; ++i) {
        const Stereo clean = ReadWave(argv[i]);
        if (clean.channel[0].empty()) {
            std::fprintf(stderr, "%s: not a 16-bit stereo WAV file\n", argv[i]);
            return 1;
        }
        Stereo thumped = clean;
        const std::vector<Thump> thumps = AddThumps(thumped, random);
        int64_t fileFalse = 0;
        int fileFound = 0;
        for (int c = 0; c < 2; ++c) {
            cleanSamples += static_cast<double>(clean.channel[c].size());
            for (const detect::ChannelClick& f : Find(clean.channel[c], findSeconds)) {
                ++fileFalse;
                if (list) {
                    std::printf("    false %d %.3f s %d frames %.1f dB\n", c, f.first / kRate,
                                f.frames, f.strength);
                }
            }
            double ignored = 0;
            const std::vector<detect::ChannelClick> findings = Find(thumped.channel[c], ignored);
            for (const detect::ChannelClick& f : findings) {
                const bool near = std::any_of(thumps.begin(), thumps.end(), [&](const Thump& t) {
                    return t.channel == c && f.first < t.onset + t.length + kEndSlack &&
                           t.onset < f.first + f.frames + kEndSlack;
                });
                thumpedFalse += near ? 0 : 1;
            }
            const std::vector<double> signal(thumped.channel[c].begin(), thumped.channel[c].end());
            for (const Thump& t : thumps) {
                if (t.channel != c) {
                    continue;
                }
                ++total;
                ++byShape[t.shape];
                const double before = ErrorEnergy(signal, clean.channel[c], t.onset, t.length);
                std::vector<double> mended = signal;
                const auto start = std::chrono::steady_clock::now();
                detect::RemoveThump(mended.data(), mended.size(), static_cast<size_t>(t.onset),
                                    static_cast<size_t>(t.length));
                removeSeconds +=
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                ++removals;
                exact.Add(before, ErrorEnergy(mended, clean.channel[c], t.onset, t.length));
                std::vector<double> bridged = signal;
                detect::InterpolateGap(bridged.data(), bridged.size(), static_cast<size_t>(t.onset),
                                       static_cast<size_t>(t.length), detect::kMendingOrder);
                interpolated.Add(before, ErrorEnergy(bridged, clean.channel[c], t.onset, t.length));
                const detect::ChannelClick* f = Match(findings, t);
                if (list) {
                    std::printf(
                        "    %s %d %.3f s %d frames %-11s %4.1f dB: %6.1f dB, bridged %6.1f"
                        " dB%s",
                        argv[i], c, t.onset / kRate, t.length, kShapeNames[t.shape], t.levelDb,
                        exact.db.back(), interpolated.db.back(), f ? "" : "  MISSED\n");
                }
                if (f == nullptr) {
                    continue;
                }
                ++found;
                ++fileFound;
                ++foundByShape[t.shape];
                const int64_t end = f->first + f->frames;
                whole += std::abs(end - (t.onset + t.length)) <= kEndSlack ? 1 : 0;
                std::vector<double> repaired = signal;
                detect::RemoveThump(repaired.data(), repaired.size(), static_cast<size_t>(f->first),
                                    static_cast<size_t>(f->frames));
                const int64_t from = std::min(f->first, t.onset);
                const int64_t to = std::max(end, t.onset + t.length);
                atFound.Add(ErrorEnergy(signal, clean.channel[c], from, to - from),
                            ErrorEnergy(repaired, clean.channel[c], from, to - from));
                if (list) {
                    std::printf("  found %+lld..%+lld %.1f dB\n",
                                static_cast<long long>(f->first - t.onset),
                                static_cast<long long>(end - t.onset - t.length), f->strength);
                }
            }
        }
        cleanFalse += fileFalse;
        std::printf("%s: %d of %zu thumps found, %.2f false findings a minute on the clean file\n",
                    argv[i], fileFound, thumps.size(),
                    static_cast<double>(fileFalse) / (clean.channel[0].size() / kRate / 60));
    }
    const double cleanMinutes = cleanSamples / 2 / kRate / 60;
    std::printf("found %d of %d (%.1f %%), spans whole %d\n", found, total, 100.0 * found / total,
                whole);
    for (int s = 0; s < 5; ++s) {
        std::printf("  %-11s %d of %d\n", kShapeNames[s], foundByShape[s], byShape[s]);
    }
    std::printf("false findings a minute (stereo): clean %.2f, thumped away from thumps %.2f\n",
                static_cast<double>(cleanFalse) / cleanMinutes,
                static_cast<double>(thumpedFalse) / cleanMinutes);
    std::printf("error energy over the span against the clean signal:\n");
    exact.Print("removal on the exact span");
    interpolated.Print("span interpolated (InterpolateGap)");
    atFound.Print("removal on the span found");
    std::printf("FindThumps: %.0f ms a channel-hour; RemoveThump: %.2f ms a thump\n",
                findSeconds / (cleanSamples / kRate / 3600) * 1000,
                removeSeconds / std::max(removals, 1) * 1000);
    return 0;
}
