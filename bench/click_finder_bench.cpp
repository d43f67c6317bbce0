// The click finder measured through tavrin-clicks itself: on minutes of each generated material
// with clicks put in at known places, the share found, the false findings a minute on the clean
// material, and the repair's figures for the finder's spans beside the same crossfade on the
// exact spans; then a 60-minute recording scanned beside `sox FILE -n stat`, with the peak
// memory of each child. TAVRIN_CLICKS_BENCH_MINUTES sets the minutes of each material (3).

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "repair/crossfade.h"
#include "support/child_process.h"
#include "support/click_csv.h"
#include "support/inserted_clicks.h"
#include "support/materials.h"
#include "support/temp_folder.h"
#include "support/wave_file.h"

namespace {

constexpr int64_t kHeader = 44;

void WriteWave(const std::string& path, const std::vector<int16_t>& frames) {
    std::vector<int16_t> left;
    std::vector<int16_t> right;
    for (size_t i = 0; i < frames.size(); i += 2) {
        left.push_back(frames[i]);
        right.push_back(frames[i + 1]);
    }
    WriteFileBytes(path, WaveBytes(StereoFrames(left, right)));
}

std::vector<int16_t> ReadFrames(const std::string& path) {
    const Bytes bytes = ReadFileBytes(path);
    std::vector<int16_t> frames((bytes.size() - kHeader) / 2);
    for (size_t i = 0; i < frames.size(); ++i) {
        frames[i] = static_cast<int16_t>(bytes[kHeader + 2 * i] | bytes[kHeader + 2 * i + 1] << 8);
    }
    return frames;
}

struct Finding {
    int64_t frame;
    int32_t frames;
    int channels;
};

std::vector<Finding> ParseCsv(const std::string& csv) {
    std::vector<Finding> findings;
    for (const ClickRow& row : ClickRows(csv)) {
        const int channels = row.channel == "LR" ? 3 : row.channel == "L" ? 1 : 2;
        findings.push_back(Finding{(row.offset - kHeader) / 4, row.frames, channels});
    }
    return findings;
}

bool Matches(const Finding& f, const InsertedClick& c) {
    return f.frame <= c.frame + c.frames + 1 && f.frame + f.frames + 1 >= c.frame &&
           (f.channels & c.channels) != 0;
}

// The repair's crossfade on each span in turn, in memory, as the dialog would do it.
std::vector<int16_t> Crossfaded(std::vector<int16_t> frames, const std::vector<Finding>& spans) {
    const int64_t total = static_cast<int64_t>(frames.size() / 2);
    std::vector<uint8_t> window;
    for (const Finding& s : spans) {
        const int64_t n = s.frames;
        window.assign(static_cast<size_t>(12 * n), 0);
        for (int64_t f = -n; f < 2 * n; ++f) {
            for (int c = 0; c < 2 && s.frame + f >= 0 && s.frame + f < total; ++c) {
                const auto v = static_cast<uint16_t>(frames[2 * (s.frame + f) + c]);
                window[4 * (f + n) + 2 * c] = static_cast<uint8_t>(v & 0xFF);
                window[4 * (f + n) + 2 * c + 1] = static_cast<uint8_t>(v >> 8);
            }
        }
        for (int c = 0; c < 2; ++c) {
            if (s.channels & (1 << c)) {
                CrossfadeMiddleThird(window.data(), static_cast<int32_t>(4 * n), c);
            }
        }
        for (int64_t f = 0; f < n; ++f) {
            for (int c = 0; c < 2; ++c) {
                const size_t at = static_cast<size_t>(4 * (f + n) + 2 * c);
                frames[2 * (s.frame + f) + c] =
                    static_cast<int16_t>(window[at] | window[at + 1] << 8);
            }
        }
    }
    return frames;
}

// The largest difference from the clean signal, both channels, 200 frames either side.
double PeakError(const std::vector<int16_t>& a, const std::vector<int16_t>& clean,
                 const InsertedClick& c) {
    double peak = 0;
    for (int64_t f = c.frame - 200; f < c.frame + c.frames + 200; ++f) {
        for (int ch = 0; ch < 2; ++ch) {
            peak = std::max(peak, std::abs(static_cast<double>(a[2 * f + ch]) - clean[2 * f + ch]));
        }
    }
    return peak;
}

struct RepairFigures {
    int lower = 0;
    int by20 = 0;
    int short20 = 0;  // of the clicks of 10 frames at most, those 20 dB lower
};

// Clicks of 10 frames at most, which the crossfade mends best.
constexpr int32_t kShortClick = 10;

RepairFigures Figures(const std::vector<int16_t>& after, const std::vector<int16_t>& before,
                      const std::vector<int16_t>& clean, const std::vector<InsertedClick>& clicks) {
    RepairFigures figures;
    for (const InsertedClick& c : clicks) {
        const double was = PeakError(before, clean, c);
        const double is = PeakError(after, clean, c);
        figures.lower += is < was ? 1 : 0;
        figures.by20 += is * 10 <= was ? 1 : 0;
        figures.short20 += c.frames <= kShortClick && is * 10 <= was ? 1 : 0;
    }
    return figures;
}

double Percent(int part, int whole) {
    return whole > 0 ? 100.0 * part / whole : 0;
}

struct Totals {
    int inserted = 0, found = 0, falseClean = 0, lower = 0, by20 = 0, exactLower = 0, exactBy20 = 0;
    double minutes = 0;
};

void MeasureMaterial(Material material, double minutes, const TempFolder& folder, Totals& totals) {
    const std::string name = MaterialName(material);
    const std::vector<int16_t> clean = MakeMaterial(material, 60 * minutes, 1000 + int(material));
    std::vector<int16_t> clicked = clean;
    ClickPlan plan;
    plan.count = static_cast<int>(120 * minutes);
    const std::vector<InsertedClick> clicks = InsertClicks(clicked, plan, 2000 + int(material));
    const std::string cleanPath = folder.File(name + " clean.wav");
    const std::string clickedPath = folder.File(name + " clicked.wav");
    const std::string mendedPath = folder.File(name + " mended.wav");
    WriteWave(cleanPath, clean);
    WriteWave(clickedPath, clicked);

    const size_t falseClean =
        ParseCsv(RunToEnd(Command{{TAVRIN_CLICKS_EXECUTABLE, "--csv", cleanPath}}).out).size();
    const std::vector<Finding> findings = ParseCsv(
        RunToEnd(Command{{TAVRIN_CLICKS_EXECUTABLE, "--csv", "--repair", mendedPath, clickedPath}})
            .out);

    int found = 0;
    for (const InsertedClick& c : clicks) {
        found += std::any_of(findings.begin(), findings.end(),
                             [&](const Finding& f) { return Matches(f, c); })
                     ? 1
                     : 0;
    }
    int falseClicked = 0;
    for (const Finding& f : findings) {
        falseClicked += std::none_of(clicks.begin(), clicks.end(),
                                     [&](const InsertedClick& c) { return Matches(f, c); })
                            ? 1
                            : 0;
    }
    std::vector<Finding> exact;
    for (const InsertedClick& c : clicks) {
        exact.push_back(Finding{c.frame, c.frames, c.channels});
    }
    const RepairFigures byFinder = Figures(ReadFrames(mendedPath), clicked, clean, clicks);
    const RepairFigures byExact = Figures(Crossfaded(clicked, exact), clicked, clean, clicks);
    const int n = static_cast<int>(clicks.size());
    const int shortClicks =
        static_cast<int>(std::count_if(clicks.begin(), clicks.end(), [](const InsertedClick& c) {
            return c.frames <= kShortClick;
        }));
    std::printf(
        "%-7s %5.1f min %4d clicks  found %5.1f %%  false/min clean %4.2f (in clicked %d)"
        "  repair lower %5.1f %% / exact %5.1f %%  20 dB lower %5.1f %% / exact %5.1f %%"
        "  (the %d of 10 frames at most: %5.1f %% / exact %5.1f %%)\n",
        name.c_str(), minutes, n, Percent(found, n), falseClean / minutes, falseClicked,
        Percent(byFinder.lower, n), Percent(byExact.lower, n), Percent(byFinder.by20, n),
        Percent(byExact.by20, n), shortClicks, Percent(byFinder.short20, shortClicks),
        Percent(byExact.short20, shortClicks));
    std::fflush(stdout);
    totals.inserted += n;
    totals.found += found;
    totals.falseClean += static_cast<int>(falseClean);
    totals.lower += byFinder.lower;
    totals.by20 += byFinder.by20;
    totals.exactLower += byExact.lower;
    totals.exactBy20 += byExact.by20;
    totals.minutes += minutes;
}

// An hour of audio: four minutes of the materials with their clicks, over and over.
void WriteHour(const std::string& path) {
    std::vector<int16_t> part;
    for (Material m : {Material::Speech, Material::Chords, Material::Piano, Material::Noise}) {
        std::vector<int16_t> minute = MakeMaterial(m, 60, 3000 + int(m));
        ClickPlan plan;
        plan.count = 60;
        InsertClicks(minute, plan, 4000 + int(m));
        part.insert(part.end(), minute.begin(), minute.end());
    }
    const int repeats = 15;
    Bytes header = WaveBytes({});
    const uint32_t dataBytes = static_cast<uint32_t>(part.size() * 2 * repeats);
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

}  // namespace

// Writes the hour in a child process, so that this one stays small: a child's peak memory
// counts the parent's own from before its program started.
bool WriteHourApart(const std::string& path) {
    const pid_t child = fork();
    if (child == 0) {
        WriteHour(path);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void MeasureHour(const TempFolder& folder) {
    const std::string hour = folder.File("hour.wav");
    if (!WriteHourApart(hour)) {
        std::printf("the hour of audio could not be written\n");
        return;
    }
    struct rusage self {};
    getrusage(RUSAGE_SELF, &self);
    // Both read the file from the cache: one read first, then each program in turn.
    RunToEnd(Command{{"cat", hour}}.OutputTo(Stream::Null));
    const Finished sox = RunToEnd(Command{{"sox", hour, "-n", "stat"}});
    const Finished scan = RunToEnd(Command{{TAVRIN_CLICKS_EXECUTABLE, hour}});
    const Finished mend = RunToEnd(
        Command{{TAVRIN_CLICKS_EXECUTABLE, "--repair", folder.File("hour mended.wav"), hour}});
    if (sox.status != 0) {
        std::printf("sox did not run (status %d): scripts/bench-clicks installs it\n", sox.status);
    }
    std::printf("60 minutes: tavrin-clicks %.2f s, sox -n stat %.2f s: %.2f of sox's time\n",
                scan.seconds, sox.seconds, sox.seconds > 0 ? scan.seconds / sox.seconds : 0);
    std::printf(
        "peak memory: scan %.1f MiB, scan with --repair %.1f MiB (%.2f s), sox %.1f MiB; "
        "each counts this program's own %.1f MiB\n\n",
        scan.peakKib / 1024.0, mend.peakKib / 1024.0, mend.seconds, sox.peakKib / 1024.0,
        self.ru_maxrss / 1024.0);
    std::remove(folder.File("hour mended.wav").c_str());
    std::remove(hour.c_str());
}

int main() {
    const char* text = std::getenv("TAVRIN_CLICKS_BENCH_MINUTES");
    const double minutes = text ? std::atof(text) : 3;
    TempFolder folder;
    MeasureHour(folder);
    Totals totals;
    std::printf(
        "Clicks of 1 to 60 frames, from 20 dB above the local level up to -6 dBFS, in one "
        "channel or both, two a second; default sensitivity.\n");
    for (Material m : {Material::Speech, Material::Chords, Material::Piano, Material::Noise}) {
        MeasureMaterial(m, minutes, folder, totals);
    }
    std::printf(
        "all     %5.1f min %4d clicks  found %5.1f %%  false/min clean %4.2f"
        "              repair lower %5.1f %% / exact %5.1f %%  20 dB lower %5.1f %% / "
        "exact %5.1f %%\n",
        totals.minutes, totals.inserted, Percent(totals.found, totals.inserted),
        totals.falseClean / totals.minutes, Percent(totals.lower, totals.inserted),
        Percent(totals.exactLower, totals.inserted), Percent(totals.by20, totals.inserted),
        Percent(totals.exactBy20, totals.inserted));
    return 0;
}
