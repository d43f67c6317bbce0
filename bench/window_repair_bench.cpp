// 修復 in the window, started by the lines of tavrin-clicks --commands, beside tavrin-clicks
// --repair, on recordings named on the command line, damaged with loud clicks in one channel: one
// sample set to +-30,000, and rings of 100 frames peaking at 20,000. For each click that the
// finder lists, the window is started as the line asks (tavrin-drive, the click's frames selected
// and its channel checked) and as --at alone starts it, and 修復 pressed; what each repair leaves
// is set against the clean recording, in the click's channel and in the other. The crossfade is
// also weighed in memory with margins of frames around the listed span, in the listed channels,
// and on the frames that the click changed alone, as a selection made by hand might be.
//
// window_repair_bench RECORDING.wav...

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "repair/crossfade.h"
#include "support/child_process.h"
#include "support/inserted_clicks.h"
#include "support/temp_folder.h"
#include "wave_frames.h"

namespace {

enum class Kind { OneSample, Long };
constexpr int kKinds = 2;
const char* const kKindNames[kKinds] = {"one sample, 30,000", "ring of 100 frames, 20,000"};
constexpr int32_t kLongFrames = 100;
// A click every 5.5 s from 3 s on, the kinds and channels in turn.
constexpr double kFirstSeconds = 3;
constexpr double kEverySeconds = 5.5;

struct Damage {
    int64_t frame;
    int32_t frames;
    int channel;  // 0 left, 1 right
    Kind kind;
};

// A listed defect as its command line gives it.
struct Listed {
    std::vector<std::string> words;  // after "tavrin FILE"
    int64_t first;
    int32_t frames;
    int channels;  // 1 left, 2 right, 3 both
};

std::vector<Damage> DamageOf(std::vector<int16_t>& samples, uint64_t seed) {
    std::vector<Damage> damage;
    const int64_t frames = static_cast<int64_t>(samples.size() / 2);
    int i = 0;
    for (double at = kFirstSeconds; (at + 1) * 44100 < frames; at += kEverySeconds, ++i) {
        const auto frame = static_cast<int64_t>(at * 44100);
        const Kind kind = i % 2 == 0 ? Kind::OneSample : Kind::Long;
        const int channel = (i / 2) % 2;
        if (kind == Kind::OneSample) {
            samples[2 * frame + channel] = static_cast<int16_t>(i % 4 < 2 ? 30000 : -30000);
            damage.push_back({frame, 1, channel, kind});
        } else {
            AddClick(samples, frame, channel + 1, ClickShape::Ring, kLongFrames, 20000, seed + i);
            damage.push_back({frame, kLongFrames, channel, kind});
        }
    }
    return damage;
}

std::vector<Listed> ReadCommands(const std::string& out) {
    std::vector<Listed> listed;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string word; in >> word;) {
            words.push_back(word);
        }
        if (words.size() != 8) {
            continue;
        }
        Listed entry;
        entry.words.assign(words.begin() + 2, words.end());
        entry.first = static_cast<int64_t>(std::stod(words[3]) * 176480) / 4;
        entry.frames = std::stoi(words[5]);
        entry.channels = words[7] == "L" ? 1 : words[7] == "R" ? 2 : 3;
        listed.push_back(entry);
    }
    return listed;
}

// The samples of 修復 in the window started with the options, from copy B of its folder.
std::optional<std::vector<int16_t>> WindowRepair(const std::string& file,
                                                 const std::vector<std::string>& options,
                                                 const std::string& folder, size_t expected) {
    Command command{{TAVRIN_DRIVE, "--dir", folder, "--open", file}};
    command.argv.insert(command.argv.end(), options.begin(), options.end());
    command.argv.push_back("-");
    const Finished run = RunToEnd(command.WithInput("tick\nbutton 1030\n"));
    if (run.status != 0) {
        std::fprintf(stderr, "tavrin-drive failed: %s\n", run.err.c_str());
        return std::nullopt;
    }
    return ReadWaveFrames(folder + "/qvt78914.wav", expected);
}

// What a repair left of one click, within 2,000 frames of it: in its channel, the error energy
// after the repair (the click's own frames and any other that the repair changed) and before it,
// and the largest error; in the other channel, the largest error that the repair made.
struct Outcome {
    double after = 0;
    double before = 0;
    int32_t kept = 0;
    int32_t otherPeak = 0;
};

Outcome Judge(const std::vector<int16_t>& clean, const std::vector<int16_t>& damaged,
              const std::vector<int16_t>& repaired, const Damage& click) {
    Outcome outcome;
    const int64_t frames = static_cast<int64_t>(clean.size() / 2);
    const int other = 1 - click.channel;
    for (int64_t f = std::max<int64_t>(0, click.frame - 2000);
         f < std::min(frames, click.frame + click.frames + 2000); ++f) {
        const size_t at = static_cast<size_t>(2 * f + click.channel);
        const double miss = repaired[at] - clean[at];
        const double hit = damaged[at] - clean[at];
        outcome.after += miss * miss;
        outcome.before += hit * hit;
        outcome.kept = std::max(outcome.kept, static_cast<int32_t>(std::abs(miss)));
        const size_t beside = static_cast<size_t>(2 * f + other);
        outcome.otherPeak = std::max(outcome.otherPeak,
                                     std::abs(int32_t{repaired[beside]} - int32_t{clean[beside]}));
    }
    return outcome;
}

// The listed span crossfaded in memory, with margin frames on either side, in the listed
// channels: the repair's window of three thirds, as 修復 reads and writes it.
std::vector<int16_t> CrossfadedWithMargin(std::vector<int16_t> samples, const Listed& listed,
                                          int32_t margin) {
    const int64_t first = listed.first - margin;
    const int32_t frames = listed.frames + 2 * margin;
    const int64_t from = (first - frames) * 2;
    const int64_t count = 3 * int64_t{frames} * 2;
    if (from < 0 || from + count > static_cast<int64_t>(samples.size())) {
        return samples;
    }
    std::vector<uint8_t> window(static_cast<size_t>(2 * count));
    for (int64_t i = 0; i < count; ++i) {
        const auto value = static_cast<uint16_t>(samples[static_cast<size_t>(from + i)]);
        window[static_cast<size_t>(2 * i)] = static_cast<uint8_t>(value & 0xFF);
        window[static_cast<size_t>(2 * i + 1)] = static_cast<uint8_t>(value >> 8);
    }
    for (int channel = 0; channel < 2; ++channel) {
        if (listed.channels & (1 << channel)) {
            CrossfadeMiddleThird(window.data(), 4 * frames, channel);
        }
    }
    for (int64_t i = 0; i < count; ++i) {
        samples[static_cast<size_t>(from + i)] = static_cast<int16_t>(
            window[static_cast<size_t>(2 * i)] | (window[static_cast<size_t>(2 * i + 1)] << 8));
    }
    return samples;
}

// The outcomes of one way of repairing, by kind of click.
struct Tally {
    std::vector<Outcome> byKind[kKinds];
};

double Median(std::vector<int32_t> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void PrintTally(const char* name, const Tally& tally) {
    for (int kind = 0; kind < kKinds; ++kind) {
        const std::vector<Outcome>& outcomes = tally.byKind[kind];
        double after = 0;
        double before = 0;
        std::vector<int32_t> lowered;  // each click's error after over before, in tenths of a dB
        std::vector<int32_t> kept;
        std::vector<int32_t> other;
        int touched = 0;
        for (const Outcome& o : outcomes) {
            after += o.after;
            before += o.before;
            lowered.push_back(static_cast<int32_t>(
                std::lround(100 * std::log10(std::max(o.after, 1.0) / std::max(o.before, 1.0)))));
            kept.push_back(o.kept);
            other.push_back(o.otherPeak);
            touched += o.otherPeak > 0;
        }
        const auto largest = [](const std::vector<int32_t>& values) {
            return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
        };
        std::printf("%-34s %-27s %3zu  %7.1f %7.1f dB  %6.0f %6d   %3d  %6.0f %6d\n", name,
                    kKindNames[kind], outcomes.size(),
                    10 * std::log10(std::max(after, 1.0) / std::max(before, 1.0)),
                    Median(lowered) / 10, Median(kept), largest(kept), touched, Median(other),
                    largest(other));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_repair_bench RECORDING.wav...\n");
        return 2;
    }
    const TempFolder scratch;
    constexpr int32_t kMargins[] = {0, 1, 2, 4, 8, 22};
    std::map<std::string, Tally> tallies;
    std::map<std::string, std::map<std::string, Tally>> byMaterial;
    int windowBetter[kKinds] = {};
    int aloneBetter[kKinds] = {};
    int inserted = 0;
    int found = 0;
    for (int n = 1; n < argc; ++n) {
        const std::optional<WaveAudio> audio = ReadWaveAudio(argv[n]);
        if (!audio) {
            std::fprintf(stderr, "cannot read %s\n", argv[n]);
            return 1;
        }
        const std::string material = std::filesystem::path(argv[n]).stem().string();
        const std::vector<int16_t>& clean = audio->samples;
        std::vector<int16_t> damaged = clean;
        const std::vector<Damage> damage = DamageOf(damaged, 1000 * n);
        const std::string file = scratch.File(material + ".wav");
        const std::string mended = scratch.File(material + "-mended.wav");
        WriteWaveFrames(file, damaged);

        const Finished commands = RunToEnd(Command{{TAVRIN_CLICKS, "--commands", file}});
        const Finished repair = RunToEnd(Command{{TAVRIN_CLICKS, "--repair", mended, file}});
        if (commands.status != 0 || repair.status != 0) {
            std::fprintf(stderr, "tavrin-clicks failed: %s%s\n", commands.err.c_str(),
                         repair.err.c_str());
            return 1;
        }
        const std::optional<std::vector<int16_t>> interpolated =
            ReadWaveFrames(mended, clean.size());
        const std::vector<Listed> listed = ReadCommands(commands.out);

        for (const Damage& click : damage) {
            ++inserted;
            const Listed* line = nullptr;
            for (const Listed& candidate : listed) {
                if (candidate.first < click.frame + click.frames &&
                    click.frame < candidate.first + candidate.frames &&
                    (candidate.channels & (1 << click.channel))) {
                    line = &candidate;
                }
            }
            if (!line) {
                continue;
            }
            ++found;
            const int kind = static_cast<int>(click.kind);
            const std::string folder = scratch.File("program-" + std::to_string(found));
            std::filesystem::create_directory(folder);
            const std::vector<std::string> atAlone(line->words.begin(), line->words.begin() + 2);
            const std::optional<std::vector<int16_t>> now =
                WindowRepair(file, line->words, folder, clean.size());
            const std::optional<std::vector<int16_t>> before =
                WindowRepair(file, atAlone, folder, clean.size());
            if (!now || !before || !interpolated) {
                return 1;
            }
            const std::pair<std::string, Outcome> outcomes[] = {
                {"window, --frames --channel", Judge(clean, damaged, *now, click)},
                {"window, --at alone", Judge(clean, damaged, *before, click)},
                {"tavrin-clicks --repair", Judge(clean, damaged, *interpolated, click)},
            };
            for (const auto& [name, outcome] : outcomes) {
                tallies[name].byKind[kind].push_back(outcome);
                byMaterial[material][name].byKind[kind].push_back(outcome);
            }
            Listed exact;
            exact.first = click.frame;
            exact.frames = click.frames;
            exact.channels = 1 << click.channel;
            const Outcome alone =
                Judge(clean, damaged, CrossfadedWithMargin(damaged, exact, 0), click);
            tallies["crossfade, the click's frames alone"].byKind[kind].push_back(alone);
            aloneBetter[kind] += alone.after < outcomes[2].second.after;
            for (const int32_t margin : kMargins) {
                const std::string name = "crossfade, margin " + std::to_string(margin);
                tallies[name].byKind[kind].push_back(
                    Judge(clean, damaged, CrossfadedWithMargin(damaged, *line, margin), click));
            }
            const Outcome& window = outcomes[0].second;
            const Outcome& interpolation = outcomes[2].second;
            const bool better = window.after < interpolation.after;
            windowBetter[kind] += better;
            std::printf(
                "%-11s %8.3f s  %s  listed %s %4s frames %-2s  window %6.1f dB (%5d), --repair "
                "%6.1f dB (%5d)%s\n",
                material.c_str(), click.frame / 44100.0, click.channel == 0 ? "L" : "R",
                line->words[1].c_str(), line->words[3].c_str(), line->words[5].c_str(),
                10 * std::log10(std::max(window.after, 1.0) / window.before), window.kept,
                10 * std::log10(std::max(interpolation.after, 1.0) / interpolation.before),
                interpolation.kept, better ? "  the window's is better" : "");
        }
    }
    std::printf(
        "\n%d clicks put in, %d listed in their channel. Less error than --repair's:\n"
        "  the window's repair at %d of the one-sample clicks and %d of the rings,\n"
        "  the crossfade of the click's frames alone at %d and %d\n\n",
        inserted, found, windowBetter[0], windowBetter[1], aloneBetter[0], aloneBetter[1]);
    std::printf(
        "%-34s %-27s %3s  %-18s  %-13s   %-15s\n%-34s %-27s %3s  %-18s  %6s %6s   %3s  %6s %6s\n",
        "repair", "click", "n", "its channel", "error left", "other channel", "", "", "",
        "error: all, median", "median", "max", "hit", "median", "max");
    for (const auto& [name, tally] : tallies) {
        PrintTally(name.c_str(), tally);
    }
    std::printf("\nper recording\n");
    for (const auto& [material, named] : byMaterial) {
        for (const auto& [name, tally] : named) {
            PrintTally((material + ": " + name).c_str(), tally);
        }
    }
    return 0;
}
