// tavrin-clicks side by side with its peers on real recordings (real_material.h): an orchestra, a
// soft piece, a band, percussion, electronic music and speech, each with the damage of records
// and tapes put in at known places (real_damage.h): clicks, long clicks, scratches, drop-outs,
// thumps and crackle. Every mender (menders.h) mends the damaged copy and, for its false findings,
// the clean one; each defect is scored from the copy it writes (span_scoring.h):
// - found: it changed a sample in the defect's channels, 2 frames either side;
// - lowered by 20 dB: the RMS error against the clean signal over the defect's span, in its
//   channels, is a tenth or less of what it was;
// - error energy: 10 log10 of the squared error after over before, summed over the defects;
// - at loud onsets found: the share found of the defects put where the music jumps up;
// - false findings a minute on the clean copies: runs of changed frames, gaps under 16 frames
//   bridged, one for each 66 frames a run spans;
// - changed outside: samples changed more than 2 frames from every defect;
// - and for tavrin-clicks, the samples it changed outside the spans and channels it lists.
// Each figure by kind of defect, by material and over all. The programs run on different files
// at once.
// TAVRIN_CLICKS_BENCH_REAL_MINUTES sets the minutes of each material (1); TAVRIN_CLICKS_BENCH_SEED
// offsets the seeds of the damage (0); TAVRIN_CLICKS_BENCH_PEERS=0 leaves out all but
// tavrin-clicks and the ideal menders; TAVRIN_CLICKS_BENCH_DUMP names a file for a TSV line of
// every defect and mender; TAVRIN_CLICKS_BENCH_KEEP a folder to keep the clean and damaged copies
// in; TAVRIN_CLICKS_BIN another tavrin-clicks to measure. GWC needs an X
// display (scripts/bench-clicks starts Xvfb).

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "menders.h"
#include "real_damage.h"
#include "real_material.h"
#include "span_scoring.h"
#include "support/click_csv.h"
#include "support/temp_folder.h"
#include "wave_frames.h"

namespace {

// Programs run at once, each on a file of its own.
constexpr size_t kWorkers = 8;

struct Material {
    std::string name;
    std::vector<int16_t> clean;
    std::vector<int16_t> damaged;
    std::vector<Defect> defects;
    std::vector<ExactSpan> spans;
    std::string cleanPath;
    std::string damagedPath;
    int64_t dataOffset = 0;  // where the audio of both copies starts, for tavrin-clicks' list
    double minutes = 0;
};

// One mender on one copy of one material.
struct Job {
    size_t material;
    size_t mender;
    bool clean;
    std::optional<std::vector<int16_t>> mended;  // none when it failed
    std::vector<ClickRow> listed;                // tavrin-clicks' list
};

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void RunJob(Job& job, const std::vector<Material>& materials, const std::vector<Mender>& menders,
            const std::string& scratch) {
    const Material& m = materials[job.material];
    const Mender& mender = menders[job.mender];
    if (mender.exact) {
        job.mended = MendedExactly(m.damaged, m.spans, mender.exact);
        return;
    }
    std::filesystem::create_directories(scratch);
    const std::string out = scratch + "mended.wav";
    if (mender.run(job.clean ? m.cleanPath : m.damagedPath, out, scratch)) {
        job.mended = ReadWaveFrames(out, m.clean.size());
    }
    if (std::filesystem::exists(scratch + kClicksList)) {
        job.listed = ClickRows(FileText(scratch + kClicksList));
    }
    std::filesystem::remove_all(scratch);
}

void RunJobs(std::vector<Job>& jobs, const std::vector<Material>& materials,
             const std::vector<Mender>& menders, const TempFolder& folder) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (size_t w = 0; w < std::min(kWorkers, jobs.size()); ++w) {
        workers.emplace_back([&] {
            for (size_t j = next++; j < jobs.size(); j = next++) {
                RunJob(jobs[j], materials, menders, folder.File("job " + std::to_string(j) + "/"));
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
}

// The samples that tavrin-clicks changed outside the spans and channels it listed.
int64_t ChangedOutsideList(const std::vector<int16_t>& mended, const std::vector<int16_t>& input,
                           const std::vector<ClickRow>& rows, int64_t dataOffset) {
    std::vector<bool> listed(input.size(), false);
    for (const ClickRow& row : rows) {
        const int64_t first = (row.offset - dataOffset) / 4;
        for (int c = 0; c < 2; ++c) {
            if (row.channel.find(c == 0 ? 'L' : 'R') == std::string::npos) {
                continue;
            }
            for (int64_t f = std::max<int64_t>(first, 0);
                 f < std::min<int64_t>(first + row.frames, input.size() / 2); ++f) {
                listed[static_cast<size_t>(2 * f + c)] = true;
            }
        }
    }
    int64_t outside = 0;
    for (size_t i = 0; i < input.size(); ++i) {
        outside += !listed[i] && mended[i] != input[i];
    }
    return outside;
}

struct Tally {
    int defects = 0, found = 0, lowered = 0, onsets = 0, onsetsFound = 0;
    double before = 0, after = 0;

    void Add(const Defect& defect, const SpanOutcome& outcome) {
        defects += 1;
        found += outcome.found;
        lowered += outcome.after * 100 <= outcome.before;
        onsets += defect.atOnset;
        onsetsFound += defect.atOnset && outcome.found;
        before += outcome.before;
        after += outcome.after;
    }
};

struct MenderScores {
    std::array<Tally, kDefectKinds> byKind{};
    Tally all;
    std::vector<Tally> byMaterial;
    std::vector<bool> ran;                // on each material's copies
    std::vector<int64_t> changedOutside;  // by material
    std::vector<double> falsePerMinute;   // by material, the programs only
};

std::string Share(int part, int whole) {
    char text[32] = "–";
    if (whole > 0) {
        std::snprintf(text, sizeof text, "%.1f %%", 100.0 * part / whole);
    }
    return text;
}

std::string Decibels(const Tally& t) {
    char text[32] = "–";
    if (t.before > 0) {
        std::snprintf(text, sizeof text, "%.1f dB",
                      10 * std::log10(std::max(t.after, 1e-3) / t.before));
    }
    return text;
}

void PrintTallies(const std::vector<Mender>& menders, const std::vector<const Tally*>& tallies,
                  const std::vector<std::string>& outside) {
    std::printf("| mender | found | lowered by 20 dB | error energy | at loud onsets found |%s\n",
                outside.empty() ? "" : " samples changed outside defects |");
    std::printf("|---|---|---|---|---|%s\n", outside.empty() ? "" : "---|");
    for (size_t m = 0; m < menders.size(); ++m) {
        if (tallies[m] == nullptr) {
            std::printf("| %s | did not run | | | |%s\n", menders[m].name.c_str(),
                        outside.empty() ? "" : " |");
            continue;
        }
        const Tally& t = *tallies[m];
        std::printf("| %s | %s | %s | %s | %s |%s\n", menders[m].name.c_str(),
                    Share(t.found, t.defects).c_str(), Share(t.lowered, t.defects).c_str(),
                    Decibels(t).c_str(), Share(t.onsetsFound, t.onsets).c_str(),
                    outside.empty() ? "" : (" " + outside[m] + " |").c_str());
    }
}

void WriteDumpHeader(std::ofstream& dump) {
    dump << "material\tdefect\tkind\tshape\tfirst_frame\tframes\tchannels\tgain_left\tgain_right"
            "\tabove_db\tat_onset\tmender\tfound\trms_error_before\trms_error_after\tchange_db"
            "\tlowered_20_db\n";
}

void WriteDumpLine(std::ofstream& dump, const Material& m, size_t index, const std::string& mender,
                   const SpanOutcome& outcome) {
    const Defect& d = m.defects[index];
    const int channels = d.span.channels == 3 ? 2 : 1;
    const double samples = static_cast<double>(d.span.frames) * channels;
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, "%.3f\t%.3f\t%.1f\t%d", d.gain[0], d.gain[1], d.aboveDb,
                  d.atOnset ? 1 : 0);
    char errors[160];
    std::snprintf(
        errors, sizeof errors, "%.2f\t%.2f\t%.1f", std::sqrt(outcome.before / samples),
        std::sqrt(outcome.after / samples),
        outcome.before > 0 ? 10 * std::log10(std::max(outcome.after, 1e-3) / outcome.before) : 0.0);
    dump << m.name << '\t' << index << '\t' << DefectKindName(d.kind) << '\t' << d.shape << '\t'
         << d.span.frame << '\t' << d.span.frames << '\t'
         << (d.span.channels == 1   ? "L"
             : d.span.channels == 2 ? "R"
                                    : "LR")
         << '\t' << numbers << '\t' << mender << '\t' << (outcome.found ? 1 : 0) << '\t' << errors
         << '\t' << (outcome.after * 100 <= outcome.before ? 1 : 0) << '\n';
}

double EnvNumber(const char* name, double otherwise) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atof(text) : otherwise;
}

}  // namespace

int main() {
    const auto started = std::chrono::steady_clock::now();
    const double minutes = EnvNumber("TAVRIN_CLICKS_BENCH_REAL_MINUTES", 1);
    const auto seedOffset = static_cast<uint64_t>(EnvNumber("TAVRIN_CLICKS_BENCH_SEED", 0));
    const char* peers = std::getenv("TAVRIN_CLICKS_BENCH_PEERS");
    const bool withPeers = peers == nullptr || std::strcmp(peers, "0") != 0;
    const char* dumpPath = std::getenv("TAVRIN_CLICKS_BENCH_DUMP");

    std::vector<Mender> menders{TavrinMender(), TavrinMender({"--thumps"})};
    if (withPeers) {
        for (Mender& peer : PeerMenders()) {
            menders.push_back(std::move(peer));
        }
    }
    menders.insert(menders.end(), ExactMenders().begin(), ExactMenders().end());

    const char* keep = std::getenv("TAVRIN_CLICKS_BENCH_KEEP");
    const TempFolder folder(keep != nullptr && *keep != '\0' ? std::optional<std::string>(keep)
                                                             : std::nullopt);
    std::vector<Material> materials;
    for (RealMaterial& real : DecodeRealMaterials(60 * minutes, folder.Path())) {
        Material m;
        m.name = real.name;
        m.clean = std::move(real.frames);
        m.damaged = m.clean;
        m.defects = PutDefects(m.damaged, materials.size() + 1 + seedOffset);
        for (const Defect& d : m.defects) {
            m.spans.push_back(d.span);
        }
        m.cleanPath = folder.File(m.name + " clean.wav");
        m.damagedPath = folder.File(m.name + " damaged.wav");
        WriteWaveFrames(m.cleanPath, m.clean);
        WriteWaveFrames(m.damagedPath, m.damaged);
        m.dataOffset = ReadWaveAudio(m.damagedPath)->dataOffset;
        m.minutes = static_cast<double>(m.clean.size() / 2) / (60 * 44100.0);
        const auto onsets = std::count_if(m.defects.begin(), m.defects.end(),
                                          [](const Defect& d) { return d.atOnset; });
        std::printf("  %-11s %.2f minutes%s of %s, %zu loud onsets: %zu defects, %td at onsets\n",
                    m.name.c_str(), m.minutes, m.minutes < minutes - 0.01 ? " (all it holds)" : "",
                    real.source.c_str(), LoudOnsets(m.clean).size(), m.defects.size(), onsets);
        materials.push_back(std::move(m));
    }
    std::fflush(stdout);

    // The slowest menders first, so that the last to finish are short.
    std::vector<Job> jobs;
    for (size_t k = menders.size(); k-- > 0;) {
        for (size_t i = 0; i < materials.size(); ++i) {
            jobs.push_back(Job{i, k, false, std::nullopt, {}});
            if (!menders[k].exact) {
                jobs.push_back(Job{i, k, true, std::nullopt, {}});
            }
        }
    }
    RunJobs(jobs, materials, menders, folder);

    std::vector<MenderScores> scores(menders.size());
    for (MenderScores& s : scores) {
        s.byMaterial.resize(materials.size());
        s.ran.assign(materials.size(), true);
        s.changedOutside.assign(materials.size(), 0);
        s.falsePerMinute.assign(materials.size(), 0);
    }
    std::vector<std::array<int64_t, 2>> outsideList(materials.size(), {0, 0});
    std::ofstream dump;
    if (dumpPath != nullptr) {
        dump.open(dumpPath);
        WriteDumpHeader(dump);
    }
    for (const Job& job : jobs) {
        MenderScores& s = scores[job.mender];
        const Material& m = materials[job.material];
        if (!job.mended) {
            s.ran[job.material] = false;
            continue;
        }
        if (job.mender == 0) {
            outsideList[job.material][job.clean] = ChangedOutsideList(
                *job.mended, job.clean ? m.clean : m.damaged, job.listed, m.dataOffset);
        }
        if (job.clean) {
            s.falsePerMinute[job.material] =
                static_cast<double>(FalseFindings(*job.mended, m.clean)) / m.minutes;
            continue;
        }
        s.changedOutside[job.material] = ChangedOutside(*job.mended, m.damaged, m.spans);
        for (size_t d = 0; d < m.defects.size(); ++d) {
            const SpanOutcome outcome = ScoreSpan(*job.mended, m.damaged, m.clean, m.spans[d]);
            s.byKind[static_cast<size_t>(m.defects[d].kind)].Add(m.defects[d], outcome);
            s.byMaterial[job.material].Add(m.defects[d], outcome);
            s.all.Add(m.defects[d], outcome);
            if (dump.is_open()) {
                WriteDumpLine(dump, m, d, menders[job.mender].name, outcome);
            }
        }
    }
    for (size_t k = 0; k < menders.size(); ++k) {
        for (size_t i = 0; i < materials.size(); ++i) {
            if (!scores[k].ran[i]) {
                std::printf("%s did not run on %s: left out of its figures\n",
                            menders[k].name.c_str(), materials[i].name.c_str());
            }
        }
    }

    std::printf(
        "\nSeeds offset by %llu. Error energy: 10 log10 of the squared error after the "
        "mending over before it, summed over the defects' spans and channels.\n",
        static_cast<unsigned long long>(seedOffset));
    const char* const kSpans[kDefectKinds] = {
        "up to 1.5 ms", "1.5 to 3 ms",         "noise bursts of 4 to 10 ms",
        "2 to 10 ms",   "10 to 40 ms returns", "bursts of small clicks"};
    for (int k = 0; k <= kDefectKinds; ++k) {
        const bool all = k == kDefectKinds;
        const Tally& counts = all ? scores[0].all : scores[0].byKind[static_cast<size_t>(k)];
        std::printf("\n%s (%s): %d defects, %d at loud onsets\n\n",
                    all ? "All kinds" : DefectKindName(static_cast<DefectKind>(k)),
                    all ? "by kind above" : kSpans[k], counts.defects, counts.onsets);
        std::vector<const Tally*> tallies;
        for (const MenderScores& s : scores) {
            tallies.push_back(all ? &s.all : &s.byKind[static_cast<size_t>(k)]);
        }
        PrintTallies(menders, tallies, {});
    }
    for (size_t i = 0; i < materials.size(); ++i) {
        std::printf("\n%s, all kinds: %d defects, %d at loud onsets\n\n", materials[i].name.c_str(),
                    scores[0].byMaterial[i].defects, scores[0].byMaterial[i].onsets);
        std::vector<const Tally*> tallies;
        std::vector<std::string> outside;
        for (const MenderScores& s : scores) {
            tallies.push_back(s.ran[i] ? &s.byMaterial[i] : nullptr);
            outside.push_back(std::to_string(s.changedOutside[i]));
        }
        PrintTallies(menders, tallies, outside);
    }

    std::printf("\nFalse findings a minute on each clean material:\n\n| mender |");
    for (const Material& m : materials) {
        std::printf(" %s |", m.name.c_str());
    }
    std::printf("\n|---|");
    for (size_t i = 0; i < materials.size(); ++i) {
        std::printf("---|");
    }
    std::printf("\n");
    for (size_t k = 0; k < menders.size(); ++k) {
        if (menders[k].exact) {
            continue;
        }
        std::printf("| %s |", menders[k].name.c_str());
        for (size_t i = 0; i < materials.size(); ++i) {
            if (scores[k].ran[i]) {
                std::printf(" %.1f |", scores[k].falsePerMinute[i]);
            } else {
                std::printf(" did not run |");
            }
        }
        std::printf("\n");
    }

    std::printf(
        "\nSamples tavrin-clicks changed outside the spans and channels it listed:\n\n"
        "| material | damaged copy | clean copy |\n|---|---|---|\n");
    for (size_t i = 0; i < materials.size(); ++i) {
        std::printf("| %s | %lld | %lld |\n", materials[i].name.c_str(),
                    static_cast<long long>(outsideList[i][0]),
                    static_cast<long long>(outsideList[i][1]));
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("\n%zu materials and %zu menders in %.0f s\n", materials.size(), menders.size(),
                seconds);
    return 0;
}
