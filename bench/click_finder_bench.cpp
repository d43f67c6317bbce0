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
// - time beside `sox FILE -n stat` over the same files, and the peak memory of a run over six
//   minutes, one of each material.
// Then an hour of the material through tavrin-clicks, listing and mending, beside sox, and the
// copy mended by one job beside the one mended by all.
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
#include "detect/click.h"
#include "document/audio_data_location.h"
#include "platform/file.h"
#include "repair/crossfade.h"
#include "support/child_process.h"
#include "support/temp_folder.h"
#include "support/wave_file.h"
#include "tools/clicks/interpolated_mending.h"

namespace {

constexpr int64_t kNear = 2;
constexpr int64_t kBridge = 16;
constexpr int64_t kLongestClick = 66;
constexpr double kFaintDb = 20;
// GWC's declick sensitivity. adeclick's overlap-add at its defaults leaves the audio 0.2 dB
// louder and so changes nearly every sample; its overlap-save leaves alone what it does not mend.
constexpr const char* kGwcSensitivity = "5";
constexpr const char* kQuietAdeclick = "adeclick=m=s";

using Child = Finished;

// The offset added to every seed of the material and its clicks.
uint64_t seedOffset = 0;

// Runs a program found on the path, its output to a file and its errors beside it, with extra
// environment; no shell.
Child Run(const std::vector<std::string>& words, const std::string& output,
          const std::vector<std::string>& extraEnvironment = {}) {
    Command command{words, extraEnvironment};
    command.OutputTo(Stream::File, output)
        .ErrorsTo(output == "/dev/null" ? Stream::Null : Stream::File, output + ".err");
    return RunToEnd(command);
}

void WriteWave(const std::string& path, const std::vector<int16_t>& frames) {
    std::vector<int16_t> left;
    std::vector<int16_t> right;
    for (size_t i = 0; i < frames.size(); i += 2) {
        left.push_back(frames[i]);
        right.push_back(frames[i + 1]);
    }
    WriteFileBytes(path, WaveBytes(StereoFrames(left, right)));
}

// The frames of a WAV file, found by its data chunk; nothing when it cannot be read.
std::optional<std::vector<int16_t>> ReadFrames(const std::string& path, size_t expected) {
    try {
        const platform::File file(path, platform::File::Mode::ReadShared);
        const std::optional<AudioDataLayout> layout = LocateAudioData(file);
        if (!layout || static_cast<size_t>(layout->dataBytes) < 2 * expected) {
            return std::nullopt;
        }
        std::vector<uint8_t> bytes(2 * expected);
        if (file.ReadAt(layout->dataOffset, bytes.data(), bytes.size()) != bytes.size()) {
            return std::nullopt;
        }
        std::vector<int16_t> frames(expected);
        for (size_t i = 0; i < expected; ++i) {
            frames[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        }
        return frames;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A way to mend a file: a program run on a copy, or a mending of the exact spans in memory.
struct Mender {
    std::string name;
    // Writes the mended copy of in to out; nothing when it failed.
    std::function<std::optional<Child>(const std::string& in, const std::string& out,
                                       const std::string& scratch)>
        run;
    std::function<std::vector<int16_t>(std::vector<int16_t>, const std::vector<PlacedClick>&)>
        exact;
};

std::optional<Child> Checked(const Child& child) {
    return child.status == 0 ? std::optional<Child>(child) : std::nullopt;
}

Mender Tavrin(bool crossfade) {
    return Mender{
        crossfade ? "tavrin-clicks --crossfade" : "tavrin-clicks",
        [crossfade](const std::string& in, const std::string& out, const std::string& scratch) {
            std::vector<std::string> words{TAVRIN_CLICKS_EXECUTABLE, "--repair", out};
            if (crossfade) {
                words.push_back("--crossfade");
            }
            words.push_back(in);
            return Checked(Run(words, scratch + "list.txt"));
        },
        nullptr};
}

Mender Adeclick(const std::string& name, const std::string& filter) {
    return Mender{
        name,
        [filter](const std::string& in, const std::string& out, const std::string& scratch) {
            return Checked(Run({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-i", in, "-af",
                                filter, "-c:a", "pcm_s16le", "-flags", "+bitexact", out},
                               scratch + "ffmpeg.txt"));
        },
        nullptr};
}

// GWC mends in place: a copy of the input is mended, with a home and a cache of its own.
Mender Gwc() {
    return Mender{
        "GWC declick " + std::string(kGwcSensitivity),
        [](const std::string& in, const std::string& out, const std::string& scratch) {
            WriteFileBytes(out, ReadFileBytes(in));
            const std::string home = scratch + "gwc home";
            Run({"mkdir", "-p", home + "/cache"}, "/dev/null");
            return Checked(
                Run({"gtk-wave-cleaner", out, "batchs", "declick", kGwcSensitivity, "0", "end"},
                    scratch + "gwc.txt", {"HOME=" + home, "XDG_CACHE_HOME=" + home + "/cache"}));
        },
        nullptr};
}

detect::Click ExactClick(const PlacedClick& c) {
    return detect::Click{c.frame, c.frames, static_cast<detect::ChannelSet>(c.channels), 0};
}

Mender ExactInterpolation() {
    return Mender{"interpolation on exact spans", nullptr,
                  [](std::vector<int16_t> frames, const std::vector<PlacedClick>& clicks) {
                      const auto total = static_cast<int64_t>(frames.size() / 2);
                      for (const PlacedClick& c : clicks) {
                          InterpolateClick(frames.data(), 0, total, ExactClick(c));
                      }
                      return frames;
                  }};
}

// The repair's crossfade on each exact span, in memory, as the dialog would do it.
Mender ExactCrossfade() {
    return Mender{
        "crossfade on exact spans", nullptr,
        [](std::vector<int16_t> frames, const std::vector<PlacedClick>& clicks) {
            const int64_t total = static_cast<int64_t>(frames.size() / 2);
            std::vector<uint8_t> window;
            for (const PlacedClick& s : clicks) {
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
        }};
}

struct Score {
    bool ran = true;
    int clicks = 0, found = 0, faint = 0, faintFound = 0, steps = 0, stepsFound = 0, loud = 0,
        loudFound = 0, lowered = 0, covered = 0;
    int64_t changedOutside = 0, samples = 0, falseFindings = 0;
    double cleanMinutes = 0, seconds = 0, soxSeconds = 0;
    long peakKib = 0;
    std::map<std::string, double> falsePerMinute;
};

bool Changed(const std::vector<int16_t>& a, const std::vector<int16_t>& b, int64_t frame, int c) {
    return a[2 * frame + c] != b[2 * frame + c];
}

void ScoreClicked(const std::vector<int16_t>& out, const std::vector<int16_t>& clicked,
                  const std::vector<int16_t>& clean, const std::vector<PlacedClick>& clicks,
                  Score& score) {
    const auto total = static_cast<int64_t>(clicked.size() / 2);
    std::vector<bool> near(static_cast<size_t>(total), false);
    for (const PlacedClick& c : clicks) {
        bool found = false;
        for (int64_t f = std::max<int64_t>(0, c.frame - kNear);
             f < std::min(total, c.frame + c.frames + kNear); ++f) {
            near[static_cast<size_t>(f)] = true;
            for (int ch = 0; ch < 2; ++ch) {
                found = found || ((c.channels & (1 << ch)) && Changed(out, clicked, f, ch));
            }
        }
        double was = 0;
        double is = 0;
        bool covered = true;
        for (int64_t f = c.frame; f < c.frame + c.frames; ++f) {
            for (int ch = 0; ch < 2; ++ch) {
                if ((c.channels & (1 << ch)) == 0) {
                    continue;
                }
                const double truth = clean[2 * f + ch];
                was += std::pow(clicked[2 * f + ch] - truth, 2);
                is += std::pow(out[2 * f + ch] - truth, 2);
                covered = covered && (clicked[2 * f + ch] == clean[2 * f + ch] ||
                                      Changed(out, clicked, f, ch));
            }
        }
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
        score.lowered += is * 100 <= was;
        score.covered += found && covered;
    }
    for (int64_t f = 0; f < total; ++f) {
        for (int ch = 0; ch < 2; ++ch) {
            score.changedOutside += !near[static_cast<size_t>(f)] && Changed(out, clicked, f, ch);
        }
    }
    score.samples += 2 * total;
}

// The findings in mended clean material: runs of changed frames, each a finding for every
// longest click it spans.
int64_t FalseFindings(const std::vector<int16_t>& out, const std::vector<int16_t>& clean) {
    const auto total = static_cast<int64_t>(clean.size() / 2);
    int64_t findings = 0;
    int64_t runFirst = -1;
    int64_t runLast = -1;
    for (int64_t f = 0; f <= total; ++f) {
        const bool changed = f < total && (Changed(out, clean, f, 0) || Changed(out, clean, f, 1));
        if (changed && runFirst >= 0 && f - runLast <= kBridge) {
            runLast = f;
        } else if (changed || f == total) {
            if (runFirst >= 0) {
                findings += (runLast - runFirst + kLongestClick) / kLongestClick;
            }
            runFirst = changed ? f : -1;
            runLast = f;
        }
    }
    return findings;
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
    WriteWave(cleanPath, clean);
    WriteWave(clickedPath, clicked);
    Run({"cat", cleanPath, clickedPath}, "/dev/null");
    const Child sox = Run({"sox", clickedPath, "-n", "stat"}, folder.File("sox.txt"));

    for (size_t m = 0; m < menders.size(); ++m) {
        const Mender& mender = menders[m];
        Score& score = scores[m];
        if (mender.exact) {
            ScoreClicked(mender.exact(clicked, clicks), clicked, clean, clicks, score);
            continue;
        }
        const std::optional<Child> onClicked = mender.run(clickedPath, outPath, folder.Path());
        const std::optional<std::vector<int16_t>> out =
            onClicked ? ReadFrames(outPath, clicked.size()) : std::nullopt;
        const std::optional<Child> onClean = mender.run(cleanPath, outPath, folder.Path());
        const std::optional<std::vector<int16_t>> cleanOut =
            onClean ? ReadFrames(outPath, clean.size()) : std::nullopt;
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
        "outside clicks | time / sox -n stat | peak memory |\n|---|---|---|---|---|---|---|---|---|"
        "---|---|\n");
    for (size_t m = 0; m < menders.size(); ++m) {
        const Score& s = scores[m];
        if (!s.ran) {
            std::printf("| %s | did not run | | | | | | | | | |\n", menders[m].name.c_str());
            continue;
        }
        const bool program = !menders[m].exact;
        char falseText[48] = "–";
        char timeText[48] = "–";
        char memoryText[48] = "–";
        char foundText[4][24] = {"–", "–", "–", "–"};
        if (program) {
            std::snprintf(falseText, sizeof falseText, "%.1f",
                          s.cleanMinutes > 0 ? s.falseFindings / s.cleanMinutes : 0);
            std::snprintf(timeText, sizeof timeText, "%.2f",
                          s.soxSeconds > 0 ? s.seconds / s.soxSeconds : 0);
            std::snprintf(memoryText, sizeof memoryText, "%.1f MiB", s.peakKib / 1024.0);
            std::snprintf(foundText[0], 24, "%.1f %%", Percent(s.found, s.clicks));
            std::snprintf(foundText[1], 24, "%.1f %%", Percent(s.faintFound, s.faint));
            std::snprintf(foundText[2], 24, "%.1f %%", Percent(s.stepsFound, s.steps));
            std::snprintf(foundText[3], 24, "%.1f %%", Percent(s.loudFound, s.loud));
        }
        std::printf(
            "| %s | %s | %s | %s | %s | %s | %.1f %% | %s | %.3f %% | %s | %s |\n",
            menders[m].name.c_str(), foundText[0], foundText[1], foundText[2], foundText[3],
            falseText, Percent(s.lowered, s.clicks),
            program ? (std::to_string(static_cast<int>(std::lround(Percent(s.covered, s.clicks)))) +
                       " %")
                          .c_str()
                    : "–",
            100.0 * static_cast<double>(s.changedOutside) /
                static_cast<double>(std::max<int64_t>(s.samples, 1)),
            timeText, memoryText);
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
        WriteWave(path, frames);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    for (size_t m = 0; m < menders.size(); ++m) {
        if (menders[m].run) {
            const std::optional<Child> run =
                menders[m].run(path, folder.File("memory mended.wav"), folder.Path());
            scores[m].peakKib = run ? run->peakKib : 0;
        }
    }
    std::remove(folder.File("memory mended.wav").c_str());
    std::remove(path.c_str());
}

// An hour of audio: a minute of each material with its clicks, over and over.
void WriteHour(const std::string& path, const std::vector<BenchMaterial>& materials) {
    std::vector<int16_t> part;
    for (const BenchMaterial m : materials) {
        std::vector<int16_t> minute =
            MakeBenchMaterial(m, 60, 300 + static_cast<uint64_t>(m) + seedOffset);
        PlaceBenchClicks(minute, m == BenchMaterial::LoudChords,
                         400 + static_cast<uint64_t>(m) + seedOffset);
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
bool WriteHourApart(const std::string& path, const std::vector<BenchMaterial>& materials) {
    const pid_t child = fork();
    if (child == 0) {
        WriteHour(path, materials);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
    Run({"cat", hour}, "/dev/null");
    const Child sox = Run({"sox", hour, "-n", "stat"}, folder.File("sox.txt"));
    const Child scan = Run({TAVRIN_CLICKS_EXECUTABLE, hour}, folder.File("hour.txt"));
    const Child one = Run({TAVRIN_CLICKS_EXECUTABLE, "--jobs", "1", hour}, folder.File("one.txt"));
    const Child mend =
        Run({TAVRIN_CLICKS_EXECUTABLE, "--repair", folder.File("hour mended.wav"), hour},
            folder.File("hour mended.txt"));
    Run({TAVRIN_CLICKS_EXECUTABLE, "--jobs", "1", "--repair", folder.File("hour one job.wav"),
         hour},
        "/dev/null");
    const Child compare =
        Run({"cmp", "-s", folder.File("hour mended.wav"), folder.File("hour one job.wav")},
            "/dev/null");
    if (sox.status != 0) {
        std::printf("sox did not run (status %d): scripts/bench-clicks installs it\n", sox.status);
    }
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    const auto ratio = [&sox](const Child& c) {
        return sox.seconds > 0 ? c.seconds / sox.seconds : 0;
    };
    std::printf(
        "60 minutes, %ld cores: sox -n stat %.2f s; tavrin-clicks %.2f s (%.2f of sox's time), "
        "with --jobs 1 %.2f s (%.2f), with --repair %.2f s (%.2f)\n",
        cores, sox.seconds, scan.seconds, ratio(scan), one.seconds, ratio(one), mend.seconds,
        ratio(mend));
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

}  // namespace

int main() {
    const char* text = std::getenv("TAVRIN_CLICKS_BENCH_MINUTES");
    const double minutes = text ? std::atof(text) : 2;
    if (const char* seed = std::getenv("TAVRIN_CLICKS_BENCH_SEED")) {
        seedOffset = std::strtoull(seed, nullptr, 10);
    }
    const std::vector<BenchMaterial> materials{
        BenchMaterial::Plucks,      BenchMaterial::RoomSpeech, BenchMaterial::SoftPiano,
        BenchMaterial::HissedMusic, BenchMaterial::Percussion, BenchMaterial::LoudChords};
    TempFolder folder;
    const char* hour = std::getenv("TAVRIN_CLICKS_BENCH_HOUR");
    if (hour == nullptr || std::strcmp(hour, "0") != 0) {
        MeasureHour(folder, materials);
    }

    const char* peers = std::getenv("TAVRIN_CLICKS_BENCH_PEERS");
    const bool withPeers = peers == nullptr || std::strcmp(peers, "0") != 0;
    std::vector<Mender> menders{Tavrin(false)};
    if (withPeers) {
        menders.push_back(Tavrin(true));
    }
    if (!withPeers) {
    } else if (OnPath("ffmpeg")) {
        menders.push_back(Adeclick("adeclick (default)", "adeclick"));
        menders.push_back(Adeclick(std::string(kQuietAdeclick), kQuietAdeclick));
    } else {
        std::printf("ffmpeg is not installed: adeclick is left out\n");
    }
    if (!withPeers) {
    } else if (OnPath("gtk-wave-cleaner") && std::getenv("DISPLAY") != nullptr) {
        menders.push_back(Gwc());
    } else {
        std::printf("GWC is not installed or there is no display: it is left out\n");
    }
    if (withPeers) {
        menders.push_back(ExactCrossfade());
    }
    menders.push_back(ExactInterpolation());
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
