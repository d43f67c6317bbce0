// Open's import and the scan pair against plain operations on the same bytes, on recordings of 1
// and 60 minutes, printed as one table: each line the median of several runs, its baseline's
// median and the ratio. The repetitions of all benchmarks are interleaved at random, so that a
// slow spell of the machine falls on system and baseline alike.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/column_count.h"
#include "bench_files.h"
#include "support/dialog_rig.h"
#include "view/column_envelope.h"

namespace {

constexpr int kRepetitions = 9;
const int kMinutes[] = {1, 60};

// A recording opened through the menu by a dialog of its own, with the reads of its scan pair.
struct Recording {
    DialogRig rig;
    std::string path = rig.folder.File("recording.wav");
    std::string cpCopy = rig.folder.File("cp copy.wav");
    std::string blockCopy = rig.folder.File("block copy.wav");
    std::vector<int64_t> leftReads;   // where the left scan positions the file, column by column
    std::vector<int64_t> rightReads;  // and the right scan
    std::vector<uint8_t> columnBuffer;

    explicit Recording(int32_t minutes) {
        WriteRecording(path, minutes * 60);
        rig.Start();
        OpenThroughMenu(rig, path);
        const CWaveRepairDlg& dlg = rig.dlg;
        for (int32_t i = 0; i < kColumns; ++i) {
            const int64_t position =
                int64_t{dlg.m_nDataOffset} + dlg.m_nViewStart + int64_t{i} * dlg.m_nColumnStep;
            leftReads.push_back(position);
            rightReads.push_back(position + 2);
        }
        columnBuffer.resize(
            static_cast<size_t>(std::clamp(dlg.m_nColumnStep, 0, kColumnBufferBytes)));
        // Every destination exists before the first timed run, as working copy A does.
        CpCopy(path, cpCopy);
        PlainCopy(path, blockCopy);
    }
};

// Writes out what earlier runs left to write, outside the timing, so that no run waits for the
// writeback of another's bytes.
void WriteOutEarlierRuns(benchmark::State& state) {
    state.PauseTiming();
    ::sync();
    state.ResumeTiming();
}

Recording& RecordingOf(int32_t minutes) {
    static std::map<int32_t, std::unique_ptr<Recording>> recordings;
    std::unique_ptr<Recording>& recording = recordings[minutes];
    if (!recording) {
        recording = std::make_unique<Recording>(minutes);
    }
    return *recording;
}

void Import(benchmark::State& state) {
    Recording& r = RecordingOf(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        WriteOutEarlierRuns(state);
        r.rig.dlg.ImportSource();
    }
}

void Cp(benchmark::State& state) {
    Recording& r = RecordingOf(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        WriteOutEarlierRuns(state);
        CpCopy(r.path, r.cpCopy);
    }
}

void BlockLoop(benchmark::State& state) {
    Recording& r = RecordingOf(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        WriteOutEarlierRuns(state);
        PlainCopy(r.path, r.blockCopy);
    }
}

// Both channels at zoom level 0, as Open leaves the view: each reads at most 500000 bytes of
// every column.
void ScanPair(benchmark::State& state) {
    Recording& r = RecordingOf(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        WriteOutEarlierRuns(state);
        r.rig.dlg.ScanLeftChannel();
        r.rig.dlg.ScanRightChannel();
    }
}

void PlainColumnReads(benchmark::State& state) {
    Recording& r = RecordingOf(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        WriteOutEarlierRuns(state);
        benchmark::DoNotOptimize(PlainReads(r.path, r.leftReads, r.columnBuffer));
        benchmark::DoNotOptimize(PlainReads(r.path, r.rightReads, r.columnBuffer));
    }
}

void Register(const char* name, void (*function)(benchmark::State&)) {
    benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(name, function);
    for (const int minutes : kMinutes) {
        b->Arg(minutes);
    }
    b->Unit(benchmark::kMillisecond)
        ->MinTime(0.3)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true)
        ->UseRealTime();
}

// A line of the table: the system's operation and the plain one it is measured against.
struct Line {
    const char* operation;
    const char* system;
    const char* baselineName;
    const char* baseline;
};

const Line kLines[] = {
    {"Open's import", "import", "cp (the kernel's copy)", "cp"},
    {"Open's import", "import", "16384-byte block loop", "block loop"},
    {"scan pair, zoom level 0", "scan pair", "plain reads, same calls", "plain column reads"},
};

// Keeps the median of each benchmark at each length and prints the table at the end.
class TableReporter : public benchmark::BenchmarkReporter {
  public:
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                std::fprintf(stderr, "%s: %s\n", run.benchmark_name().c_str(),
                             run.error_message.c_str());
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                repetitions_ = run.repetitions;
                medians_[{run.run_name.function_name, std::stoi(run.run_name.args)}] =
                    run.GetAdjustedRealTime();
            }
        }
    }

    void Finalize() override {
        std::printf("medians of %lld runs, %u cores, page cache warm\n",
                    static_cast<long long>(repetitions_), std::thread::hardware_concurrency());
        std::printf("%-9s %-24s %10s   %-24s %10s %7s\n", "recording", "operation", "median",
                    "baseline", "median", "ratio");
        for (const int minutes : kMinutes) {
            for (const Line& line : kLines) {
                const auto system = medians_.find({line.system, minutes});
                const auto baseline = medians_.find({line.baseline, minutes});
                if (system == medians_.end() || baseline == medians_.end()) {
                    continue;
                }
                std::printf("%3d min   %-24s %7.1f ms   %-24s %7.1f ms %7.2f\n", minutes,
                            line.operation, system->second, line.baselineName, baseline->second,
                            system->second / baseline->second);
            }
        }
    }

  private:
    std::map<std::pair<std::string, int>, double> medians_;
    int64_t repetitions_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Register("import", Import);
    Register("cp", Cp);
    Register("block loop", BlockLoop);
    Register("scan pair", ScanPair);
    Register("plain column reads", PlainColumnReads);
    // Interleaved unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    std::string interleaved = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleaved.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
