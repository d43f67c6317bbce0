// Import, envelope scan and a plain copy and read of the same recording, in one run.
// TAVRIN_BENCH_SECONDS sets the recording's length (default 600 s, about 106 MB).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "bench_files.h"
#include "support/dialog_rig.h"

namespace {

int32_t RecordingSeconds() {
    const char* text = std::getenv("TAVRIN_BENCH_SECONDS");
    return text ? std::atoi(text) : 600;
}

// One recording for all benchmarks, and a dialog that has opened it.
struct Fixture {
    DialogRig rig;
    std::string recording = rig.folder.File("recording.wav");
    Fixture() {
        WriteRecording(recording, RecordingSeconds());
        rig.Start();
        OpenThroughMenu(rig, recording);
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_PlainCopy(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        PlainCopy(f.recording, f.rig.folder.File("plain copy.wav"));
    }
}

void BM_ImportSource(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        f.rig.dlg.ImportSource();
    }
}

void BM_PlainRead(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        benchmark::DoNotOptimize(PlainRead(f.recording));
    }
}

// Both channels at the widest view: each reads at most 500000 bytes of every column.
void BM_ScanBothChannels(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        f.rig.dlg.ScanLeftChannel();
        f.rig.dlg.ScanRightChannel();
    }
}

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ImportSource)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ScanBothChannels)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps each benchmark's time per iteration so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            times_[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        Ratio("import / plain copy", "BM_ImportSource", "BM_PlainCopy");
        Ratio("scan of both channels / plain read", "BM_ScanBothChannels", "BM_PlainRead");
    }

  private:
    void Ratio(const char* what, const std::string& system, const std::string& plain) {
        if (times_.count(system) && times_.count(plain) && times_[plain] > 0) {
            std::printf("%-40s %.2f\n", what, times_[system] / times_[plain]);
        }
    }
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("recording: %d s\n", RecordingSeconds());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
