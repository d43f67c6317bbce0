// Measures the interpolations of a long gap on real recordings: gaps put at random places, at
// loud parts and at onsets of each file given on the command line; the SNR of each method's
// estimate against the true samples over the gap, by file and gap length, and the time a gap.
//
//   tavrin_gap_interpolation_bench [--gaps N] [--short | --cost] [--only NAME,NAME...] FILE.wav...

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "detect/ar_interpolation.h"
#include "detect/cross_channel_interpolation.h"
#include "detect/long_gap_interpolation.h"
#include "gap_methods.h"
#include "support/seeded_random.h"
#include "tools/clicks/interpolated_mending.h"
#include "tools/clicks/recording.h"

namespace {

// One stereo file split by channel, so an index means the same frame in both vectors. Values stay
// in 16-bit sample units, unscaled, and the power floor in PlaceGaps counts on that.
struct Channels {
    std::string name;
    std::vector<double> left;
    std::vector<double> right;
};

Channels ReadChannels(const std::string& path) {
    Refusal refusal{};
    std::optional<Recording> recording = OpenRecording(path, refusal);
    if (!recording) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), refusal.message);
        std::exit(1);
    }
    const std::vector<int16_t> samples =
        ReadAudioFrames(recording->file, AudioSpan{recording->dataOffset, recording->frames},
                        FrameRange{0, recording->frames});
    Channels channels;
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept;
    // without a dot the next line keeps everything too. "/music/side.a.wav" becomes "side.a".
    std::string name = path.substr(path.find_last_of('/') + 1);
    channels.name = name.substr(0, name.find_last_of('.'));
    // Left and right alternate; testing i + 1 drops an unpaired last value instead of reading past
    // the end.
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        channels.left.push_back(samples[i]);
        channels.right.push_back(samples[i + 1]);
    }
    return channels;
}

// A named range of gap lengths in samples; equal ends fix the length.
struct Band {
    const char* name;
    size_t shortest;
    size_t longest;
};
// 1.5-3 ms, 4-10 ms and 10-20 ms at 44.1 kHz; and, to find where the long interpolation starts
// to pay, short gaps of fixed lengths.
const std::vector<Band> kBands = {
    {"1.5-3ms", 66, 132}, {"4-10ms", 176, 441}, {"10-20ms", 441, 882}};
const std::vector<Band> kShortBands = {{"8", 8, 8},    {"16", 16, 16}, {"24", 24, 24},
                                       {"32", 32, 32}, {"48", 48, 48}, {"66", 66, 66}};
// 10 and 20 ms, the lengths the time a gap is budgeted at.
const std::vector<Band> kCostBands = {{"441", 441, 441}, {"882", 882, 882}};

// A place to cut, counted in frames of the whole file; Measure turns it into an index of its own
// excerpt.
struct Gap {
    int channel;
    size_t first;
    size_t count;
    int kind;  // 0 anywhere, 1 at a loud part, 2 across an onset
};

// The gaps of one band in a file: a third anywhere, a third in the loudest tenth of its 10 ms
// blocks, a third across an onset (a block four times as strong as the five before it); none in
// near silence, where an SNR says nothing.
std::vector<Gap> PlaceGaps(const Channels& audio, const Band& band, int gaps, uint64_t seed) {
    // A block is 10 ms at 44.1 kHz. The margin must exceed Measure's kReach by more than the
    // longest gap, because an onset gap may start up to its own length before its block: the first
    // block used is 46, at frame 20286, so a gap of 882 starts no earlier than 19404 and 16000
    // samples still fit before it.
    constexpr size_t kBlock = 441;
    constexpr size_t kMargin = 20000;
    const size_t frames = audio.left.size();
    std::vector<double> energy(frames / kBlock, 0.0);
    // Stops at the last whole block, so that i / kBlock stays inside energy.
    for (size_t i = 0; i < energy.size() * kBlock; ++i) {
        energy[i / kBlock] += audio.left[i] * audio.left[i] + audio.right[i] * audio.right[i];
    }
    std::vector<double> sorted = energy;
    std::sort(sorted.begin(), sorted.end());
    // Ranks, not levels, set both bounds, so they suit quiet and loud files alike. With 1000
    // blocks loudFrom is the value at index 900, which leaves about 100 blocks as loud.
    const double loudFrom = sorted[sorted.size() * 9 / 10];
    const double median = sorted[sorted.size() / 2];
    std::vector<size_t> loud;
    std::vector<size_t> onsets;
    const size_t lowest = kMargin / kBlock + 1;
    for (size_t b = lowest; b + lowest < energy.size(); ++b) {
        if (energy[b] >= loudFrom) {
            loud.push_back(b);
        }
        double before = 0;
        for (size_t k = 1; k <= 5; ++k) {
            before += energy[b - k] / 5;
        }
        // Four times the energy is twice the amplitude, about 6 dB. The median test keeps out
        // small rises in quiet passages, which could pass the ratio alone.
        if (energy[b] >= median && energy[b] > 4 * before) {
            onsets.push_back(b);
        }
    }
    SeededRandom random(seed);
    std::vector<Gap> placed;
    while (static_cast<int>(placed.size()) < gaps) {
        Gap gap{};
        // The kind follows from the number already placed, so a gap turned down below is tried
        // again with the same kind and the three stay balanced.
        gap.kind = static_cast<int>(placed.size() % 3);
        gap.channel = static_cast<int>(random.Between(0, 1));
        gap.count = static_cast<size_t>(random.Between(static_cast<int64_t>(band.shortest),
                                                       static_cast<int64_t>(band.longest)));
        const std::vector<size_t>& blocks = gap.kind == 1 ? loud : onsets;
        // A kind with no blocks to choose from falls back to a random place, while gap.kind keeps
        // its value.
        if (gap.kind == 0 || blocks.empty()) {
            gap.first = static_cast<size_t>(random.Between(
                static_cast<int64_t>(kMargin), static_cast<int64_t>(frames - kMargin - gap.count)));
        } else {
            const size_t b = blocks[static_cast<size_t>(
                random.Between(0, static_cast<int64_t>(blocks.size()) - 1))];
            const auto offset = random.Between(0, static_cast<int64_t>(gap.count));
            // A loud gap starts inside its block. An onset gap starts up to its own length before
            // it: block 100 with an offset of 50 gives 44050, so 50 samples precede the rise and
            // the rest follow it.
            gap.first = b * kBlock + (gap.kind == 1 ? static_cast<size_t>(offset) % kBlock : 0) -
                        (gap.kind == 2 ? static_cast<size_t>(offset) : 0);
        }
        const std::vector<double>& x = gap.channel == 0 ? audio.left : audio.right;
        double power = 0;
        for (size_t n = gap.first; n < gap.first + gap.count; ++n) {
            power += x[n] * x[n];
        }
        // A mean square of 100 is an RMS of 10 sample steps. It is tested on the cut channel, as
        // the block energies mix both, and it also makes the signal sum in Snr greater than zero.
        if (power / static_cast<double>(gap.count) >= 100) {
            placed.push_back(gap);
        }
    }
    return placed;
}

// A way of filling the gap [first, first + count) of x, y being the other channel.
using Method =
    std::function<void(double* x, const double* y, size_t length, size_t first, size_t count)>;
struct Named {
    std::string name;
    Method method;
};

// Builds the list in the order of the table's rows. The fills capture their settings by value,
// because the loop variables and locals here are gone by the time Measure calls them.
std::vector<Named> Methods() {
    using gapbench::Fit;
    using gapbench::Window;
    std::vector<Named> methods;
    auto add = [&](std::string name, Method method) {
        methods.push_back({std::move(name), std::move(method)});
    };
    // Fits a fill that uses one channel to the Method signature by dropping y.
    const auto alone = [](auto fill) {
        return [fill](double* x, const double*, size_t length, size_t first, size_t count) {
            fill(x, length, first, count);
        };
    };
    add("baseline", alone([](double* x, size_t length, size_t first, size_t count) {
            detect::InterpolateGap(x, length, first, count, detect::kMendingOrder);
        }));
    for (const detect::OrderRule rule :
         {detect::kMendingOrder, detect::OrderRule{4, 200}, detect::OrderRule{4, 400}}) {
        add("guided-p" + std::to_string(rule.most),
            [rule](double* x, const double* y, size_t length, size_t first, size_t count) {
                // On false the gap goes to the one-channel method with the same rule, so a guided
                // row may mix both kinds of estimate, and its time includes the attempt that gave
                // up.
                if (!detect::InterpolateGapWithOtherChannel(x, y, length, first, count, rule)) {
                    detect::InterpolateGap(x, length, first, count, rule);
                }
            });
    }
    for (const detect::LongGapModel model :
         {detect::kLongGapModel, detect::LongGapModel{1024, 2048}, detect::LongGapModel{1280, 2560},
          detect::LongGapModel{1600, 4096}, detect::LongGapModel{512, 2048},
          detect::LongGapModel{768, 1536}}) {
        const std::string name =
            "p" + std::to_string(model.order) + "-n" + std::to_string(model.context);
        add("long-" + name, alone([model](double* x, size_t length, size_t first, size_t count) {
                detect::InterpolateLongGap(x, length, first, count, model);
            }));
        add("long-guided-" + name, [model](double* x, const double* y, size_t length, size_t first,
                                           size_t count) {
            if (!detect::InterpolateLongGapWithOtherChannel(x, y, length, first, count, model)) {
                detect::InterpolateLongGap(x, length, first, count, model);
            }
        });
    }
    struct Long {
        const char* fit;
        Fit how;
        int order;
        size_t context;
        bool banded;
    };
    // The second and third entries differ only in the solver, so their rows compare Levinson's
    // recursion with the banded factor on the same equations; the suffix keeps their names apart.
    for (const Long l :
         {Long{"cov", Fit::kCovariance, 100, 2048, false},
          Long{"cov", Fit::kCovariance, 200, 4096, false},
          Long{"cov", Fit::kCovariance, 200, 4096, true},
          Long{"cov", Fit::kCovariance, 400, 8192, false},
          Long{"burg", Fit::kBurg, 400, 8192, false}, Long{"burg", Fit::kBurg, 800, 8192, false},
          Long{"acf", Fit::kAutocorrelation, 400, 8192, false},
          Long{"acf", Fit::kAutocorrelation, 800, 8192, false}}) {
        add(std::string("lsar-") + l.fit + "-p" + std::to_string(l.order) + "-n" +
                std::to_string(l.context) + (l.banded ? "-banded" : ""),
            alone([l](double* x, size_t length, size_t first, size_t count) {
                gapbench::LongModel(x, length, first, count, l.order, l.context, l.how, l.banded);
            }));
    }
    struct Windowed {
        const char* name;
        Window window;
        int order;
        size_t context;
    };
    // Each entry goes in twice, as acf- on the channel alone and as residual- with the other
    // channel's prediction taken off first, so a pair of rows shows what the guide adds.
    const Windowed windowed[] = {
        {"hann", Window::kHann, 800, 8192},   {"near", Window::kNear, 800, 8192},
        {"hann", Window::kHann, 1600, 8192},  {"near", Window::kNear, 1200, 4096},
        {"near", Window::kNear, 1600, 6144},  {"near", Window::kNear, 1600, 8192},
        {"hann", Window::kHann, 2400, 12288}, {"near", Window::kNear, 2400, 8192},
        {"near", Window::kNear, 2400, 12288}, {"near", Window::kNear, 1600, 4096},
        {"near", Window::kNear, 2048, 4096},  {"near", Window::kNear, 1200, 3072},
        {"near", Window::kNear, 1024, 2048}};
    for (const Windowed w : windowed) {
        add(std::string("acf-") + w.name + "-p" + std::to_string(w.order) + "-n" +
                std::to_string(w.context),
            alone([w](double* x, size_t length, size_t first, size_t count) {
                gapbench::WindowedLongModel(x, length, first, count, w.order, w.context, w.window);
            }));
        add(std::string("residual-") + w.name + "-p" + std::to_string(w.order) + "-n" +
                std::to_string(w.context),
            [w](double* x, const double* y, size_t length, size_t first, size_t count) {
                gapbench::GuidedResidual(x, y, length, first, count, w.order, w.context, w.window,
                                         8);
            });
    }
    struct Iterated {
        int order;
        size_t context;
        int iterations;
    };
    for (const Iterated j :
         {Iterated{400, 8192, 3}, Iterated{400, 2048, 10}, Iterated{800, 4096, 5}}) {
        add("janssen-p" + std::to_string(j.order) + "-n" + std::to_string(j.context) + "-i" +
                std::to_string(j.iterations),
            alone([j](double* x, size_t length, size_t first, size_t count) {
                gapbench::Janssen(x, length, first, count, j.order, j.context, j.iterations,
                                  Fit::kAutocorrelation);
            }));
    }
    // Both rows below use this pair, so they differ only in how two estimates become one. Their
    // names are written out by hand and must change along with these numbers.
    const std::vector<gapbench::Candidate> pair{{1600, 8192, Window::kNear},
                                                {400, 2048, Window::kNear}};
    add("blend-p1600-n8192-p400-n2048",
        alone([pair](double* x, size_t length, size_t first, size_t count) {
            gapbench::Blended(x, length, first, count, pair);
        }));
    add("validated-p1600-n8192-p400-n2048",
        alone([pair](double* x, size_t length, size_t first, size_t count) {
            gapbench::Validated(x, length, first, count, pair);
        }));
    add("twosided-p200-n4096", alone([](double* x, size_t length, size_t first, size_t count) {
            gapbench::TwoSidedExtrapolation(x, length, first, count, 200, 4096);
        }));
    add("twosided-p800-n8192", alone([](double* x, size_t length, size_t first, size_t count) {
            gapbench::TwoSidedExtrapolation(x, length, first, count, 800, 8192);
        }));
    add("spectral-f4096-i50", alone([](double* x, size_t length, size_t first, size_t count) {
            gapbench::SpectralInpainting(x, length, first, count, 4096, 50);
        }));
    return methods;
}

// Whether name is among the comma-separated names of list, or list is empty.
bool Chosen(const std::string& name, const std::string& list) {
    // The baseline stays in whatever the list says, so the other rows have something to be
    // compared with.
    if (list.empty() || name == "baseline") {
        return true;
    }
    size_t from = 0;
    // Whole names are compared: guided-p2 does not pick guided-p200. For the list "a,b" from goes
    // 0, 2, 4 and the loop ends, the min standing in for a comma after the last name. A from
    // beyond the size would make substr throw, hence the bound.
    while (from <= list.size()) {
        const size_t comma = std::min(list.find(',', from), list.size());
        if (name == list.substr(from, comma - from)) {
            return true;
        }
        from = comma + 1;
    }
    return false;
}

// One method's scores on one band of one file: an SNR in dB for each gap, and the summed time of
// the fills.
struct Result {
    std::vector<double> snr;
    double seconds = 0;
};

double Snr(const std::vector<double>& truth, const std::vector<double>& estimate, size_t first,
           size_t count) {
    double signal = 0;
    double noise = 0;
    for (size_t n = first; n < first + count; ++n) {
        signal += truth[n] * truth[n];
        noise += (estimate[n] - truth[n]) * (estimate[n] - truth[n]);
    }
    // An error of a tenth of the signal's amplitude gives 20 dB, and an estimate of zeros gives 0
    // dB. The floor on noise avoids dividing by zero for an exact estimate, and the cap keeps such
    // a gap from swamping the mean.
    return std::min(100.0, 10 * std::log10(signal / std::max(noise, 1e-9)));
}

Result Measure(const Channels& audio, const std::vector<Gap>& gaps, const Method& method) {
    // Each method sees the gap with this many samples either side: more than any asks for.
    constexpr size_t kReach = 16000;
    Result result;
    for (const Gap& gap : gaps) {
        const std::vector<double>& channel = gap.channel == 0 ? audio.left : audio.right;
        const std::vector<double>& another = gap.channel == 0 ? audio.right : audio.left;
        // PlaceGaps keeps gaps far enough from both ends for these bounds to stay inside the file.
        // In the excerpt the gap begins at index kReach.
        const auto from = static_cast<long>(gap.first - kReach);
        const auto to = static_cast<long>(gap.first + gap.count + kReach);
        const std::vector<double> truth(channel.begin() + from, channel.begin() + to);
        const std::vector<double> other(another.begin() + from, another.begin() + to);
        std::vector<double> x = truth;
        // The true samples are wiped so that no method can read them. A method that returns
        // without writing leaves zeros and scores 0 dB.
        std::fill_n(x.begin() + static_cast<long>(kReach), gap.count, 0.0);
        // The fill alone is timed, not the copies around it. This is wall time with a thread per
        // file running at once, so it depends on the number of files and of free cores.
        const auto start = std::chrono::steady_clock::now();
        method(x.data(), other.data(), x.size(), kReach, gap.count);
        result.seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The comparison is exact because samples outside the gap must come back untouched; one
        // change ends the whole run.
        for (size_t n = 0; n < x.size(); ++n) {
            if ((n < kReach || n >= kReach + gap.count) && x[n] != truth[n]) {
                std::fprintf(stderr, "a method wrote outside the gap\n");
                std::exit(1);
            }
        }
        result.snr.push_back(Snr(truth, x, kReach, gap.count));
    }
    return result;
}

// Sorts its own copy. An even count takes the mean of the middle two: 1, 2, 4, 9 gives 3. v must
// not be empty.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Mean(const std::vector<double>& v) {
    double sum = 0;
    for (double d : v) {
        sum += d;
    }
    return sum / static_cast<double>(v.size());
}

}  // namespace

int main(int argc, char** argv) {
    int gaps = 60;
    std::string only;
    const std::vector<Band>* bands = &kBands;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--gaps" && i + 1 < argc) {
            gaps = std::atoi(argv[++i]);
        } else if (arg == "--short") {
            bands = &kShortBands;
        } else if (arg == "--cost") {
            bands = &kCostBands;
        } else if (arg == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.empty()) {
        std::fprintf(stderr,
                     "usage: %s [--gaps N] [--short | --cost] [--only NAME,NAME...] FILE.wav...\n",
                     argv[0]);
        return 64;
    }
    std::vector<Named> methods = Methods();
    // The list is cut down before results is sized, because a method's index here is its first
    // index there.
    methods.erase(std::remove_if(methods.begin(), methods.end(),
                                 [&](const Named& m) { return !Chosen(m.name, only); }),
                  methods.end());
    std::vector<Channels> audio(paths.size());
    for (size_t f = 0; f < paths.size(); ++f) {
        audio[f] = ReadChannels(paths[f]);
    }
    // results[method][band][file], each file measured on a thread of its own.
    std::vector<std::vector<std::vector<Result>>> results(
        methods.size(),
        std::vector<std::vector<Result>>(bands->size(), std::vector<Result>(paths.size())));
    std::vector<std::thread> threads;
    for (size_t f = 0; f < paths.size(); ++f) {
        // f is captured by value because the loop changes it; the rest is shared by reference and
        // outlives the threads, which are joined below. No lock is needed: each thread writes only
        // the Results of its own f, in vectors already at full size.
        threads.emplace_back([&, f] {
            for (size_t b = 0; b < bands->size(); ++b) {
                // One placement serves all the methods, so they are scored on the same gaps, and
                // the fixed seed repeats it from run to run.
                const std::vector<Gap> placed = PlaceGaps(audio[f], (*bands)[b], gaps, 1000 + b);
                for (size_t m = 0; m < methods.size(); ++m) {
                    results[m][b][f] = Measure(audio[f], placed, methods[m].method);
                }
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    std::printf("%-26s %-8s", "method", "band");
    for (const Channels& a : audio) {
        std::printf(" %17s", a.name.c_str());
    }
    std::printf(" %17s %9s\n", "all", "ms/gap");
    for (size_t m = 0; m < methods.size(); ++m) {
        for (size_t b = 0; b < bands->size(); ++b) {
            std::printf("%-26s %-8s", methods[m].name.c_str(), (*bands)[b].name);
            std::vector<double> all;
            double seconds = 0;
            for (size_t f = 0; f < paths.size(); ++f) {
                const Result& r = results[m][b][f];
                // The median resists a few gaps that come out badly; the mean shows them.
                std::printf("   %6.2f / %6.2f", Median(r.snr), Mean(r.snr));
                all.insert(all.end(), r.snr.begin(), r.snr.end());
                seconds += r.seconds;
            }
            // These figures pool the gaps of all files instead of averaging the files' medians.
            // Time is the mean over the same gaps: 0.3 s over 60 gaps prints as 5.00.
            std::printf("   %6.2f / %6.2f %9.2f\n", Median(all), Mean(all),
                        1000 * seconds / static_cast<double>(all.size()));
        }
    }
    return 0;
}
