// tavrin-clicks side by side with its peers, each scored the same way on the benchmark's own
// material (click_bench_material.h): ffmpeg's adeclick at its defaults and at a threshold that
// does not flood, and GWC's declicker in its batch mode, beside the crossfade and the interpolation
// on the exact spans of the clicks put in. Every program mends a copy of each file; its output is
// compared with the input and with the clean material:
// - found: clicks of which the program changed a sample in the click's channels, 2 frames either
//   side, of all, of the faint ones (at most 20 dB above the level), of the steps and of those in
//   loud passages;
// - false findings a minute on the clean material: runs of changed frames (gaps under 16 frames
//   bridged), each counted once per 66 frames (the longest click) it spans;
// - lowered by 20 dB: clicks whose RMS error against the clean signal over their span, in their
//   channels, is a tenth or less of what it was;
// - spans covered: clicks whose every sample that differs from the clean signal was changed;
// - changed outside: the samples changed more than 2 frames away from every click;
// - time and processor time beside `sox FILE -n stat`'s over the same files, and the peak memory of
// a run over six
//   minutes, one of each material.
// Then an hour of the material through tavrin-clicks, listing and mending, beside sox, and the
// copy mended by one job beside the one mended by all; and the same hour with ten clicks a
// second, mended, its processor time beside sox's; each hour run TAVRIN_CLICKS_BENCH_HOUR_RUNS
// times (3), every program once a run in turn, and its medians given.
// TAVRIN_CLICKS_BENCH_MINUTES sets the minutes of each material (2); TAVRIN_CLICKS_BENCH_SEED adds
// an offset to every seed of the material and its clicks (0), for other music and other clicks of
// the same kinds; TAVRIN_CLICKS_BENCH_HOUR=0 leaves the hour out and TAVRIN_CLICKS_BENCH_PEERS=0
// all but tavrin-clicks itself. A peer that is not installed is left out; GWC needs an X display
// (scripts/bench-clicks starts Xvfb).

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "click_bench_material.h"
#include "menders.h"
#include "span_scoring.h"
#include "support/temp_folder.h"
#include "support/wave_file.h"
#include "wave_frames.h"

namespace {

constexpr double kFaintDb = 20;

// The offset added to every seed of the material and its clicks.
uint64_t seedOffset = 0;

// The runs of each hour: every program once a run, in turn, so that a slow spell of the machine
// falls on all of them alike.
int hourRuns = 3;

struct Score {
    bool ran = true;
    int clicks = 0, found = 0, faint = 0, faintFound = 0, steps = 0, stepsFound = 0, loud = 0,
        loudFound = 0, lowered = 0, covered = 0;
    int64_t changedOutside = 0, samples = 0, falseFindings = 0;
    double cleanMinutes = 0, seconds = 0, soxSeconds = 0, cpuSeconds = 0, soxCpuSeconds = 0;
    long peakKib = 0;
    std::map<std::string, double> falsePerMinute;
};

std::vector<ExactSpan> Spans(const std::vector<PlacedClick>& clicks) {
    std::vector<ExactSpan> spans;
    for (const PlacedClick& c : clicks) {
        spans.push_back(ExactSpan{c.frame, c.frames, c.channels});
    }
    return spans;
}

void ScoreClicked(const std::vector<int16_t>& out, const std::vector<int16_t>& clicked,
                  const std::vector<int16_t>& clean, const std::vector<PlacedClick>& clicks,
                  Score& score) {
    for (const PlacedClick& c : clicks) {
        const SpanOutcome outcome =
            ScoreSpan(out, clicked, clean, ExactSpan{c.frame, c.frames, c.channels});
        const bool found = outcome.found;
        const bool faint = c.aboveDb <= kFaintDb;
        const bool step = c.shape == BenchClick::Step;
        score.clicks += 1;
        score.found += found;
        score.faint += faint;
        score.faintFound += faint && found;
        score.steps += step;
        score.stepsFound += step && found;
        score.loud += c.loudPassage;
        score.loudFound += c.loudPassage && found;
        score.lowered += outcome.after * 100 <= outcome.before;
        score.covered += found && outcome.covered;
    }
    score.changedOutside += ChangedOutside(out, clicked, Spans(clicks));
    score.samples += static_cast<int64_t>(clicked.size());
}

double Percent(int64_t part, int64_t whole) {
    return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0;
}

void MeasureMaterial(BenchMaterial material, double minutes, const TempFolder& folder,
                     const std::vector<Mender>& menders, std::vector<Score>& scores) {
    const std::string name = BenchMaterialName(material);
    const auto seed = static_cast<uint64_t>(material) + 100 + seedOffset;
    const std::vector<int16_t> clean = MakeBenchMaterial(material, 60 * minutes, seed);
    std::vector<int16_t> clicked = clean;
    const std::vector<PlacedClick> clicks =
        PlaceBenchClicks(clicked, material == BenchMaterial::LoudChords, seed);
    const std::string cleanPath = folder.File(name + " clean.wav");
    const std::string clickedPath = folder.File(name + " clicked.wav");
    const std::string outPath = folder.File(name + " mended.wav");
    WriteWaveFrames(cleanPath, clean);
    WriteWaveFrames(clickedPath, clicked);
    RunProgram({"cat", cleanPath, clickedPath}, "/dev/null");
    const Finished sox = RunProgram({"sox", clickedPath, "-n", "stat"}, folder.File("sox.txt"));

    for (size_t m = 0; m < menders.size(); ++m) {
        const Mender& mender = menders[m];
        Score& score = scores[m];
        if (mender.exact) {
            ScoreClicked(MendedExactly(clicked, Spans(clicks), mender.exact), clicked, clean,
                         clicks, score);
            continue;
        }
        const std::optional<Finished> onClicked = mender.run(clickedPath, outPath, folder.Path());
        const std::optional<std::vector<int16_t>> out =
            onClicked ? ReadWaveFrames(outPath, clicked.size()) : std::nullopt;
        const std::optional<Finished> onClean = mender.run(cleanPath, outPath, folder.Path());
        const std::optional<std::vector<int16_t>> cleanOut =
            onClean ? ReadWaveFrames(outPath, clean.size()) : std::nullopt;
        if (!out || !cleanOut) {
            score.ran = false;
            continue;
        }
        ScoreClicked(*out, clicked, clean, clicks, score);
        const int64_t falseFindings = FalseFindings(*cleanOut, clean);
        score.falseFindings += falseFindings;
        score.cleanMinutes += minutes;
        score.falsePerMinute[name] = static_cast<double>(falseFindings) / minutes;
        score.seconds += onClicked->seconds;
        score.soxSeconds += sox.seconds;
        score.cpuSeconds += onClicked->cpuSeconds;
        score.soxCpuSeconds += sox.cpuSeconds;
    }
    std::remove(outPath.c_str());
    std::printf("  %-12s %3zu clicks, made and measured\n", name.c_str(), clicks.size());
    std::fflush(stdout);
}

void PrintTable(const std::vector<Mender>& menders, const std::vector<Score>& scores,
                const std::vector<BenchMaterial>& materials) {
    std::printf(
        "\n| mender | found | faint found | steps found | in loud passages found | false "
        "findings a minute (clean) | lowered by 20 dB | whole span covered | samples changed "
        "outside clicks | time / sox -n stat | processor time / sox's | peak memory "
        "|\n|---|---|---|"
        "---|---|---|---|---|---|---|---|---|\n");
    for (size_t m = 0; m < menders.size(); ++m) {
        const Score& s = scores[m];
        if (!s.ran) {
            std::printf("| %s | did not run | | | | | | | | | | |\n", menders[m].name.c_str());
            continue;
        }
        const bool program = !menders[m].exact;
        char falseText[48] = "–";
        char timeText[48] = "–";
        char cpuText[48] = "–";
        char memoryText[48] = "–";
        char foundText[4][24] = {"–", "–", "–", "–"};
        if (program) {
            std::snprintf(falseText, sizeof falseText, "%.1f",
                          s.cleanMinutes > 0 ? s.falseFindings / s.cleanMinutes : 0);
            std::snprintf(timeText, sizeof timeText, "%.2f",
                          s.soxSeconds > 0 ? s.seconds / s.soxSeconds : 0);
            std::snprintf(cpuText, sizeof cpuText, "%.2f",
                          s.soxCpuSeconds > 0 ? s.cpuSeconds / s.soxCpuSeconds : 0);
            std::snprintf(memoryText, sizeof memoryText, "%.1f MiB", s.peakKib / 1024.0);
            std::snprintf(foundText[0], 24, "%.1f %%", Percent(s.found, s.clicks));
            std::snprintf(foundText[1], 24, "%.1f %%", Percent(s.faintFound, s.faint));
            std::snprintf(foundText[2], 24, "%.1f %%", Percent(s.stepsFound, s.steps));
            std::snprintf(foundText[3], 24, "%.1f %%", Percent(s.loudFound, s.loud));
        }
        std::printf(
            "| %s | %s | %s | %s | %s | %s | %.1f %% | %s | %.3f %% | %s | %s | %s |\n",
            menders[m].name.c_str(), foundText[0], foundText[1], foundText[2], foundText[3],
            falseText, Percent(s.lowered, s.clicks),
            program ? (std::to_string(static_cast<int>(std::lround(Percent(s.covered, s.clicks)))) +
                       " %")
                          .c_str()
                    : "–",
            100.0 * static_cast<double>(s.changedOutside) /
                static_cast<double>(std::max<int64_t>(s.samples, 1)),
            timeText, cpuText, memoryText);
    }
    std::printf("\nfalse findings a minute on each clean material:\n| mender |");
    for (const BenchMaterial material : materials) {
        std::printf(" %s |", BenchMaterialName(material));
    }
    std::printf("\n|---|");
    for (size_t i = 0; i < materials.size(); ++i) {
        std::printf("---|");
    }
    std::printf("\n");
    for (size_t m = 0; m < menders.size(); ++m) {
        if (menders[m].exact || !scores[m].ran) {
            continue;
        }
        std::printf("| %s |", menders[m].name.c_str());
        for (const BenchMaterial material : materials) {
            const auto at = scores[m].falsePerMinute.find(BenchMaterialName(material));
            std::printf(" %.1f |", at != scores[m].falsePerMinute.end() ? at->second : 0.0);
        }
        std::printf("\n");
    }
}

// The peak memory of each program mending a minute of each material, measured while this process
// is still small: a child's peak counts its parent's resident size from before its program
// started.
void MeasurePeakMemory(const TempFolder& folder, const std::vector<BenchMaterial>& materials,
                       const std::vector<Mender>& menders, std::vector<Score>& scores) {
    const std::string path = folder.File("memory.wav");
    const pid_t child = fork();
    if (child == 0) {
        std::vector<int16_t> frames;
        for (const BenchMaterial m : materials) {
            std::vector<int16_t> minute =
                MakeBenchMaterial(m, 60, 500 + static_cast<uint64_t>(m) + seedOffset);
            PlaceBenchClicks(minute, m == BenchMaterial::LoudChords, 600 + seedOffset);
            frames.insert(frames.end(), minute.begin(), minute.end());
        }
        WriteWaveFrames(path, frames);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    for (size_t m = 0; m < menders.size(); ++m) {
        if (menders[m].run) {
            const std::optional<Finished> run =
                menders[m].run(path, folder.File("memory mended.wav"), folder.Path());
            scores[m].peakKib = run ? run->peakKib : 0;
        }
    }
    std::remove(folder.File("memory mended.wav").c_str());
    std::remove(path.c_str());
}

// An hour of audio: a minute of each material with its clicks, perSecond a second, over and over.
void WriteHour(const std::string& path, const std::vector<BenchMaterial>& materials,
               int perSecond) {
    std::vector<int16_t> part;
    for (const BenchMaterial m : materials) {
        std::vector<int16_t> minute =
            MakeBenchMaterial(m, 60, 300 + static_cast<uint64_t>(m) + seedOffset);
        PlaceBenchClicks(minute, m == BenchMaterial::LoudChords,
                         400 + static_cast<uint64_t>(m) + seedOffset, perSecond);
        part.insert(part.end(), minute.begin(), minute.end());
    }
    const int repeats = static_cast<int>(60 / materials.size());
    Bytes header = WaveBytes({});
    const auto dataBytes = static_cast<uint32_t>(part.size() * 2 * repeats);
    PutLe32(header, 4, 36 + dataBytes);
    PutLe32(header, 40, dataBytes);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()),
              static_cast<std::streamsize>(header.size()));
    Bytes bytes(part.size() * 2);
    for (size_t i = 0; i < part.size(); ++i) {
        const auto v = static_cast<uint16_t>(part[i]);
        bytes[2 * i] = static_cast<uint8_t>(v & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    for (int r = 0; r < repeats; ++r) {
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
}

// Writes the hour in a child process, so that this one stays small: a child's peak memory
// counts the parent's own from before its program started.
bool WriteHourApart(const std::string& path, const std::vector<BenchMaterial>& materials,
                    int perSecond = 1) {
    const pid_t child = fork();
    if (child == 0) {
        WriteHour(path, materials, perSecond);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The median of each figure over a program's runs (the upper of the middle two of an even count),
// with the first status that was not 0.
Finished Median(std::vector<Finished> runs) {
    Finished median;
    const auto middle = [&runs](auto field) {
        std::sort(runs.begin(), runs.end(),
                  [field](const Finished& a, const Finished& b) { return a.*field < b.*field; });
        return runs[runs.size() / 2].*field;
    };
    median.seconds = middle(&Finished::seconds);
    median.cpuSeconds = middle(&Finished::cpuSeconds);
    median.peakKib = middle(&Finished::peakKib);
    median.status = 0;
    for (const Finished& run : runs) {
        if (run.status != 0) {
            median.status = run.status;
            break;
        }
    }
    return median;
}

void MeasureHour(const TempFolder& folder, const std::vector<BenchMaterial>& materials) {
    const std::string hour = folder.File("hour.wav");
    if (!WriteHourApart(hour, materials)) {
        std::printf("the hour of audio could not be written\n");
        return;
    }
    struct rusage self {};
    getrusage(RUSAGE_SELF, &self);
    // All read the file from the cache: one read first, then each program in turn.
    RunProgram({"cat", hour}, "/dev/null");
    std::vector<Finished> soxRuns, scanRuns, oneRuns, mendRuns;
    for (int run = 0; run < hourRuns; ++run) {
        soxRuns.push_back(RunProgram({"sox", hour, "-n", "stat"}, folder.File("sox.txt")));
        scanRuns.push_back(RunProgram({ClicksProgram(), hour}, folder.File("hour.txt")));
        oneRuns.push_back(
            RunProgram({ClicksProgram(), "--jobs", "1", hour}, folder.File("one.txt")));
        mendRuns.push_back(
            RunProgram({ClicksProgram(), "--repair", folder.File("hour mended.wav"), hour},
                       folder.File("hour mended.txt")));
    }
    const Finished sox = Median(soxRuns);
    const Finished scan = Median(scanRuns);
    const Finished one = Median(oneRuns);
    const Finished mend = Median(mendRuns);
    RunProgram({ClicksProgram(), "--jobs", "1", "--repair", folder.File("hour one job.wav"), hour},
               "/dev/null");
    const Finished compare =
        RunProgram({"cmp", "-s", folder.File("hour mended.wav"), folder.File("hour one job.wav")},
                   "/dev/null");
    if (sox.status != 0) {
        std::printf("sox did not run (status %d): scripts/bench-clicks installs it\n", sox.status);
    }
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    const auto ratio = [&sox](const Finished& c) {
        return sox.seconds > 0 ? c.seconds / sox.seconds : 0;
    };
    std::printf(
        "60 minutes, %ld cores, the medians of %d runs taken in turn: sox -n stat %.2f s; "
        "tavrin-clicks %.2f s (%.2f of sox's time), "
        "with --jobs 1 %.2f s (%.2f), with --repair %.2f s (%.2f)\n",
        cores, hourRuns, sox.seconds, scan.seconds, ratio(scan), one.seconds, ratio(one),
        mend.seconds, ratio(mend));
    const auto cpuRatio = [&sox](const Finished& c) {
        return sox.cpuSeconds > 0 ? c.cpuSeconds / sox.cpuSeconds : 0;
    };
    std::printf(
        "processor time: sox %.2f s; tavrin-clicks %.2f s (%.2f of sox's), with --jobs 1 %.2f s "
        "(%.2f), with --repair %.2f s (%.2f)\n",
        sox.cpuSeconds, scan.cpuSeconds, cpuRatio(scan), one.cpuSeconds, cpuRatio(one),
        mend.cpuSeconds, cpuRatio(mend));
    std::printf(
        "peak memory: tavrin-clicks %.1f MiB, --jobs 1 %.1f MiB, --repair %.1f MiB, sox %.1f "
        "MiB; each counts this program's own %.1f MiB\n",
        scan.peakKib / 1024.0, one.peakKib / 1024.0, mend.peakKib / 1024.0, sox.peakKib / 1024.0,
        self.ru_maxrss / 1024.0);
    std::printf("the hour's findings with 1 job and with all: %s\n",
                ReadFileBytes(folder.File("one.txt")) == ReadFileBytes(folder.File("hour.txt"))
                    ? "the same"
                    : "DIFFERENT");
    std::printf("the hour mended by 1 job and by all: %s\n",
                compare.status == 0 ? "the same bytes" : "DIFFERENT");
    std::remove(folder.File("hour mended.wav").c_str());
    std::remove(folder.File("hour one job.wav").c_str());
    std::remove(hour.c_str());
}

// The same hour with ten clicks a second, mended beside sox: wall and processor time, peak
// memory, and the copy mended by one job beside the one mended by all.
void MeasureDenseHour(const TempFolder& folder, const std::vector<BenchMaterial>& materials) {
    constexpr int kPerSecond = 10;
    const std::string hour = folder.File("dense hour.wav");
    const std::string mended = folder.File("dense hour mended.wav");
    const std::string oneJob = folder.File("dense hour one job.wav");
    if (!WriteHourApart(hour, materials, kPerSecond)) {
        std::printf("the dense hour of audio could not be written\n");
        return;
    }
    RunProgram({"cat", hour}, "/dev/null");
    std::vector<Finished> soxRuns, mendRuns, oneRuns;
    for (int run = 0; run < hourRuns; ++run) {
        soxRuns.push_back(RunProgram({"sox", hour, "-n", "stat"}, folder.File("sox.txt")));
        mendRuns.push_back(
            RunProgram({ClicksProgram(), "--repair", mended, hour}, folder.File("dense.txt")));
        oneRuns.push_back(
            RunProgram({ClicksProgram(), "--jobs", "1", "--repair", oneJob, hour}, "/dev/null"));
    }
    const Finished sox = Median(soxRuns);
    const Finished mend = Median(mendRuns);
    const Finished one = Median(oneRuns);
    const Finished compare = RunProgram({"cmp", "-s", mended, oneJob}, "/dev/null");
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    std::printf(
        "60 minutes, %d clicks a second, the medians of %d runs taken in turn: sox -n stat %.2f s, "
        "processor %.2f s; --repair %.2f s "
        "(%.2f of sox's time), processor %.2f s (%.2f of sox's), %.1f MiB; with --jobs 1 %.2f s "
        "(%.2f), processor %.2f s (%.2f), %.1f MiB; mended by 1 job and by all: %s\n",
        kPerSecond, hourRuns, sox.seconds, sox.cpuSeconds, mend.seconds,
        ratio(mend.seconds, sox.seconds), mend.cpuSeconds, ratio(mend.cpuSeconds, sox.cpuSeconds),
        mend.peakKib / 1024.0, one.seconds, ratio(one.seconds, sox.seconds), one.cpuSeconds,
        ratio(one.cpuSeconds, sox.cpuSeconds), one.peakKib / 1024.0,
        mend.status == 0 && compare.status == 0 ? "the same bytes" : "DIFFERENT");
    std::remove(mended.c_str());
    std::remove(oneJob.c_str());
    std::remove(hour.c_str());
}

}  // namespace

int main() {
    const char* text = std::getenv("TAVRIN_CLICKS_BENCH_MINUTES");
    const double minutes = text ? std::atof(text) : 2;
    if (const char* seed = std::getenv("TAVRIN_CLICKS_BENCH_SEED")) {
        seedOffset = std::strtoull(seed, nullptr, 10);
    }
    if (const char* runs = std::getenv("TAVRIN_CLICKS_BENCH_HOUR_RUNS")) {
        hourRuns = std::max(1, std::atoi(runs));
    }
    const std::vector<BenchMaterial> materials{
        BenchMaterial::Plucks,      BenchMaterial::RoomSpeech, BenchMaterial::SoftPiano,
        BenchMaterial::HissedMusic, BenchMaterial::Percussion, BenchMaterial::LoudChords};
    TempFolder folder;
    const char* hour = std::getenv("TAVRIN_CLICKS_BENCH_HOUR");
    if (hour == nullptr || std::strcmp(hour, "0") != 0) {
        MeasureHour(folder, materials);
        MeasureDenseHour(folder, materials);
    }

    const char* peers = std::getenv("TAVRIN_CLICKS_BENCH_PEERS");
    const bool withPeers = peers == nullptr || std::strcmp(peers, "0") != 0;
    std::vector<Mender> menders{TavrinMender()};
    if (withPeers) {
        menders.push_back(TavrinMender({"--crossfade"}));
        for (Mender& peer : PeerMenders()) {
            menders.push_back(std::move(peer));
        }
    }
    menders.insert(menders.end(), ExactMenders().begin(), ExactMenders().end());
    std::vector<Score> scores(menders.size());
    MeasurePeakMemory(folder, materials, menders, scores);
    std::printf(
        "\n%.1f minutes of each material, one click a second: 1 to 50 frames, spikes, doublets, "
        "rings, steps with an exponential return and crackles, 15 to 45 dB above the level "
        "around them (loud chords: peaks of 3,000 to 16,000), in one channel or both; seeds offset "
        "by %llu\n",
        minutes, static_cast<unsigned long long>(seedOffset));
    for (const BenchMaterial material : materials) {
        MeasureMaterial(material, minutes, folder, menders, scores);
    }
    PrintTable(menders, scores, materials);
    return 0;
}
