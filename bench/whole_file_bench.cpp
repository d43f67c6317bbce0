// Every whole-file operation of the system, run through its handlers on the headless window
// system, against plain operations on the same bytes, on recordings of 1 and 60 minutes. Like is
// measured with like: an operation in this process against plain operations in this process (the
// kernel's copy, positioned reads, fsync), and Open through tavrin-drive, a whole process, against
// cp, a whole process. Each row shows the minimum, median and maximum of its runs and the ratio of
// the medians. Every run syncs first, so that none waits for the writeback of another's bytes; the
// same rows follow without that sync, with the writeback that edits leave pending. The rows with
// the page cache emptied before each run follow when the machine allows it. Last comes the peak
// memory of tavrin-drive running a whole session, which tavrin_peak_memory measures. The
// repetitions of all benchmarks are interleaved at random, so that a slow spell of the machine
// falls on system and baseline alike.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "app/column_count.h"
#include "bench_files.h"
#include "document/audio_clocks.h"
#include "plain_baselines.h"
#include "platform/file.h"
#include "res/resource_ids.h"
#include "rig/main_dialog_rig.h"
#include "support/child_process.h"
#include "view/column_buffer.h"
#include "view/column_envelope.h"
#include "view/column_renderer.h"
#include "view/pointer_areas.h"

namespace {

constexpr int kRepetitions = 15;
// Fewer runs with the page cache emptied: each reads the recording from the disk.
constexpr int kColdRepetitions = 5;
const int kMinutes[] = {1, 60};

// Every zoom-in of the benchmarks is made on the same 60 columns, so a level always shows the same
// view; the repair selects 4 columns at the deepest of them, few enough bytes for its size test.
constexpr int32_t kZoomFirst = 300;
constexpr int32_t kZoomEnd = 360;
constexpr int32_t kRepairLevel = 3;
constexpr int32_t kRepairFirst = 310;
constexpr int32_t kRepairEnd = 314;
// The silence covers the whole columns nearest to 10 s from this column on.
constexpr int32_t kSilenceFirst = 100;
constexpr double kSilenceSeconds = 10;
constexpr int kTicks = 1000;
constexpr double kTickGoalMs = 0.2;
// The y of every press and move: inside the upper panel.
constexpr int32_t kPointerY = 80;

// Where the scans of a pair read each column and how much they read there; the scan's own buffer,
// and a plain one of a column's length or the scan's piece, whichever is shorter.
struct ScanReads {
    std::vector<int64_t> columns;
    int64_t length = 0;
    std::vector<uint8_t> scanBuffer = MakeColumnBuffer();
    std::vector<uint8_t> plainBuffer;
};

// How a baseline reads a scan pair's bytes: as the scan reads them, with the access time left alone
// and each read placed by its file position in a buffer of the scan's size, or as a plain read
// does.
enum class ReadStyle { AsTheScan, Plain };

// A recording opened through the menu by a dialog of its own, whose media device plays into
// nothing, with the files of the plain operations beside it.
struct Recording {
    MainDialogRig rig;
    int32_t minutes;
    std::string path = rig.folder.File("recording.wav");
    std::string cpCopy = rig.folder.File("cp copy.wav");
    std::string blockCopy = rig.folder.File("block copy.wav");
    std::string saved = rig.folder.File("saved.wav");
    std::string driveFolder = rig.folder.File("drive");
    std::map<int32_t, ScanReads> reads;  // by zoom level
    int32_t silenceLevel = 0;
    int32_t silenceEnd = 0;
    double silencedSeconds = 0;

    explicit Recording(int32_t length);
};

void OpenThroughMenu(Recording& r) {
    // An earlier benchmark's edit is given up when Open asks about it.
    if (r.rig.dlg.HasUnsavedChanges()) {
        r.rig.windows.QueueMessageBoxAnswer("保存しない");
    }
    r.rig.windows.QueueFileDialogAnswer(r.path);
    r.rig.Window().Command(ID_FILE_OPEN);
    if (r.rig.dlg.m_bFileLoaded != 1 || r.rig.dlg.m_nZoomLevel != 0) {
        throw std::runtime_error("the recording did not open");
    }
}

// Drags the mouse over the upper panel so that columns [first, end) are selected.
void SelectColumns(Recording& r, int32_t first, int32_t end) {
    platform::HeadlessWindow& window = r.rig.Window();
    window.MovePointer({kFirstColumnX + first - 1, kPointerY});
    window.LeftButtonDown();
    window.MovePointer({kFirstColumnX + end - 3, kPointerY});
    window.LeftButtonUp();
    if (r.rig.dlg.m_nSelStart != first || r.rig.dlg.m_nSelEnd != end) {
        throw std::runtime_error("the drag did not select the columns");
    }
}

// Zooms back, or in on the benchmarks' columns, until the view is at level.
void ToLevel(Recording& r, int32_t level) {
    CWaveRepairDlg& dlg = r.rig.dlg;
    while (dlg.m_nZoomLevel > level) {
        r.rig.Window().Command(IDC_ZOOM_BACK);
    }
    while (dlg.m_nZoomLevel < level) {
        const int32_t before = dlg.m_nZoomLevel;
        SelectColumns(r, kZoomFirst, kZoomEnd);
        r.rig.Window().Command(IDC_ZOOM_IN);
        if (dlg.m_nZoomLevel != before + 1) {
            throw std::runtime_error("the zoom-in was undone");
        }
    }
}

// The reads of a scan pair at level, taken from the view the dialog shows there.
const ScanReads& ReadsAt(Recording& r, int32_t level) {
    auto found = r.reads.find(level);
    if (found != r.reads.end()) {
        return found->second;
    }
    ToLevel(r, level);
    const CWaveRepairDlg& dlg = r.rig.dlg;
    ScanReads reads;
    for (int32_t i = 0; i < kColumns; ++i) {
        reads.columns.push_back(int64_t{dlg.m_nDataOffset} + dlg.m_nViewStart +
                                int64_t{i} * dlg.m_nColumnStep);
    }
    reads.length = std::max(dlg.m_nColumnStep, 0);
    reads.plainBuffer.resize(
        static_cast<size_t>(std::clamp(dlg.m_nColumnStep, 0, kColumnBufferBytes)));
    return r.reads.emplace(level, std::move(reads)).first->second;
}

// Every byte of each column read once, as a scan pair needs them.
uint64_t ReadsOfPair(const std::string& path, ScanReads& reads,
                     ReadStyle style = ReadStyle::AsTheScan) {
    if (style == ReadStyle::AsTheScan) {
        return ReadAtOffsets(path, reads.columns, reads.length, kColumnBufferBytes,
                             reads.scanBuffer, AccessTime::Left, Placement::ByFilePosition);
    }
    return ReadAtOffsets(path, reads.columns, reads.length,
                         static_cast<int64_t>(reads.plainBuffer.size()), reads.plainBuffer,
                         AccessTime::Kept, Placement::Start);
}

Recording::Recording(int32_t length) : minutes(length) {
    WriteRecording(path, minutes * 60);
    rig.Start();
    OpenThroughMenu(*this);
    // The silence is made at the shallowest level where 10 s spans at least 10 columns, so that the
    // whole columns nearest to it come within half a second of it.
    for (silenceLevel = 0; silenceLevel < kRepairLevel; ++silenceLevel) {
        ToLevel(*this, silenceLevel);
        const double columns =
            std::round(kSilenceSeconds * kSoundBytesPerSecond / rig.dlg.m_nColumnStep);
        if (columns >= 10) {
            silenceEnd = kSilenceFirst + static_cast<int32_t>(columns);
            break;
        }
    }
    for (int32_t level = 0; level <= kRepairLevel; ++level) {
        ReadsAt(*this, level);
    }
    ToLevel(*this, 0);
    // Every destination exists before the first timed run, as working copy A does.
    CpCopy(path, cpCopy);
    PlainCopy(path, blockCopy);
    PlainCopy(path, saved);
}

// The recordings made so far, by length: only those that a benchmark asked for.
std::map<int64_t, std::unique_ptr<Recording>>& Recordings() {
    static std::map<int64_t, std::unique_ptr<Recording>> recordings;
    return recordings;
}

Recording& RecordingOf(int64_t minutes) {
    std::unique_ptr<Recording>& recording = Recordings()[minutes];
    if (!recording) {
        recording = std::make_unique<Recording>(static_cast<int32_t>(minutes));
    }
    return *recording;
}

Recording& RecordingOf(const benchmark::State& state) {
    return RecordingOf(state.range(0));
}

// Whether a benchmark's runs write out what earlier runs left to write, its second argument: the
// rows without it show the writeback that a user's edits leave pending.
bool Synced(const benchmark::State& state) {
    return state.range(1) != 0;
}

// Writes out what earlier runs left to write, outside the timing, so that no run waits for the
// writeback of another's bytes; nothing in the runs without the sync.
void WriteOutEarlierRuns(benchmark::State& state) {
    if (!Synced(state)) {
        return;
    }
    state.PauseTiming();
    ::sync();
    state.ResumeTiming();
}

// A run in which the dialog showed a message box (an error, a refused repair) measured something
// else: it is reported and left out.
// Any box but the unsaved-work question that OpenThroughMenu answers ends the benchmark.
void RefuseMessages(Recording& r, benchmark::State& state) {
    for (const platform::RecordedMessageBox& box : r.rig.windows.TakeMessageBoxes()) {
        if (box.answered != "保存しない") {
            state.SkipWithError(("the dialog said: " + box.text).c_str());
            return;
        }
    }
}

// Both working copies hold a whole version, so that Undo has one to bring back.
void MakeBothCopiesWhole(Recording& r) {
    if (platform::File(r.rig.CopyA(), platform::File::Mode::Read).Length() !=
        platform::File(r.rig.CopyB(), platform::File::Mode::Read).Length()) {
        r.rig.dlg.BeginNewVersion();
    }
}

// The system.

void Import(benchmark::State& state) {
    Recording& r = RecordingOf(state);
    // Open judges the file before it imports it; the import alone is measured, with its
    // judgement of the copy.
    r.rig.dlg.m_strSourcePath = r.path;
    for (auto _ : state) {
        WriteOutEarlierRuns(state);
        r.rig.dlg.ImportSource();
    }
    RefuseMessages(r, state);
}

void Open(benchmark::State& state) {
    Recording& r = RecordingOf(state);
    for (auto _ : state) {
        WriteOutEarlierRuns(state);
        OpenThroughMenu(r);
    }
    RefuseMessages(r, state);
}

void ScanPairAt(benchmark::State& state, int32_t level) {
    Recording& r = RecordingOf(state);
    ToLevel(r, level);
    for (auto _ : state) {
        WriteOutEarlierRuns(state);
        r.rig.dlg.ScanLeftChannel();
        r.rig.dlg.ScanRightChannel();
    }
    RefuseMessages(r, state);
}

void ScanPair0(benchmark::State& state) {
    ScanPairAt(state, 0);
}

void ScanPair2(benchmark::State& state) {
    ScanPairAt(state, 2);
}

// The pair's reads and examination alone, with renderers that draw nothing.
void ScanPairComputedAt(benchmark::State& state, int32_t level) {
    Recording& r = RecordingOf(state);
    ToLevel(r, level);
    NullColumnRenderer nothing;
    for (auto _ : state) {
        WriteOutEarlierRuns(state);
        r.rig.dlg.ScanChannel(0, nothing);
        r.rig.dlg.ScanChannel(1, nothing);
    }
    RefuseMessages(r, state);
}

void ScanPairComputed0(benchmark::State& state) {
    ScanPairComputedAt(state, 0);
}

void ScanPairComputed2(benchmark::State& state) {
    ScanPairComputedAt(state, 2);
}

void Repair(benchmark::State& state) {
    Recording& r = RecordingOf(state);
    ToLevel(r, kRepairLevel);
    for (auto _ : state) {
        state.PauseTiming();
        if (Synced(state)) {
            ::sync();
        }
        SelectColumns(r, kRepairFirst, kRepairEnd);
        state.ResumeTiming();
        r.rig.Window().Command(IDC_REPAIR);
    }
    // An accepted repair leaves no selection.
    if (r.rig.dlg.m_nSelStart != -1) {
        state.SkipWithError("the repair was refused");
    }
    RefuseMessages(r, state);
}

void Silence(benchmark::State& state) {
    Recording& r = RecordingOf(state);
    ToLevel(r, r.silenceLevel);
    SelectColumns(r, kSilenceFirst, r.silenceEnd);
    for (auto _ : state) {
        WriteOutEarlierRuns(state);
        r.rig.Window().Command(IDC_SILENCE);
    }
    r.silencedSeconds = (r.rig.dlg.m_nRepairTo - r.rig.dlg.m_nRepairFrom) / kSoundBytesPerSecond;
    RefuseMessages(r, state);
}

void Undo(benchmark::State& state) {
    Recording& r = RecordingOf(state);
    ToLevel(r, 0);
    MakeBothCopiesWhole(r);
    for (auto _ : state) {
        WriteOutEarlierRuns(state);
        r.rig.Window().Command(ID_UNDO);
    }
    RefuseMessages(r, state);
}

void SaveAs(benchmark::State& state) {
    Recording& r = RecordingOf(state);
    for (auto _ : state) {
        WriteOutEarlierRuns(state);
        r.rig.windows.QueueFileDialogAnswer(r.saved);
        r.rig.Window().Command(ID_FILE_SAVE_AS);
    }
    RefuseMessages(r, state);
}

void Save(benchmark::State& state) {
    Recording& r = RecordingOf(state);
    if (r.rig.dlg.m_strSavePath != r.saved) {
        r.rig.windows.QueueFileDialogAnswer(r.saved);
        r.rig.Window().Command(ID_FILE_SAVE_AS);
    }
    for (auto _ : state) {
        WriteOutEarlierRuns(state);
        r.rig.Window().Command(ID_FILE_SAVE);
    }
    RefuseMessages(r, state);
}

// The timer as it runs while the play cursor moves: the clock advances by the period before each
// tick. Where the cursor reaches the end of the view, playback starts again outside the timing.
void TimerTicks(benchmark::State& state) {
    Recording& r = RecordingOf(state);
    ToLevel(r, 0);
    r.rig.Window().Command(IDC_REWIND);
    r.rig.Window().Command(IDC_PLAY);
    for (auto _ : state) {
        for (int i = 0; i < kTicks; ++i) {
            r.rig.system.Advance(kTimerPeriodMs);
            r.rig.Window().Tick();
            if (r.rig.dlg.m_dPlayX < 0) {
                state.PauseTiming();
                r.rig.Window().Command(IDC_PLAY);
                state.ResumeTiming();
            }
        }
    }
    if (r.rig.dlg.m_bPlaying == 1) {
        r.rig.Window().Command(IDC_PLAY);
    }
    RefuseMessages(r, state);
}

// Start, Open and end of tavrin-drive, a process of its own, in a program folder of its own.
bool DriveOpens(Recording& r) {
    const Finished run = RunToEnd(Command{{TAVRIN_DRIVE, "--dir", r.driveFolder, "-"}}
                                      .WithInput("open " + r.path + "\nprint m_bFileLoaded\n")
                                      .ErrorsTo(Stream::Inherit));
    return run.status == 0 && run.out == "m_bFileLoaded=1\n";
}

void DriveOpen(benchmark::State& state) {
    Recording& r = RecordingOf(state);
    for (auto _ : state) {
        WriteOutEarlierRuns(state);
        if (!DriveOpens(r)) {
            state.SkipWithError("tavrin-drive did not open the recording");
            break;
        }
    }
}

// The baselines.

void Cp(benchmark::State& state) {
    Recording& r = RecordingOf(state);
    for (auto _ : state) {
        WriteOutEarlierRuns(state);
        CpCopy(r.path, r.cpCopy);
    }
}

void KernelCopyLoop(benchmark::State& state) {
    Recording& r = RecordingOf(state);
    for (auto _ : state) {
        WriteOutEarlierRuns(state);
        KernelCopy(r.path, r.cpCopy);
    }
}

void KernelCopyThenFsync(benchmark::State& state) {
    Recording& r = RecordingOf(state);
    for (auto _ : state) {
        WriteOutEarlierRuns(state);
        KernelCopy(r.path, r.cpCopy);
        FsyncFile(r.cpCopy);
    }
}

void BlockLoop(benchmark::State& state) {
    Recording& r = RecordingOf(state);
    for (auto _ : state) {
        WriteOutEarlierRuns(state);
        PlainCopy(r.path, r.blockCopy);
    }
}

// Each column's bytes of a scan pair read once in the working copy that the scans read, the
// active one.
void ReadsOnceAt(benchmark::State& state, int32_t level, ReadStyle style = ReadStyle::AsTheScan) {
    Recording& r = RecordingOf(state);
    ScanReads& reads = r.reads.at(level);
    const std::string active = r.rig.dlg.ActiveCopyPath();
    for (auto _ : state) {
        WriteOutEarlierRuns(state);
        benchmark::DoNotOptimize(ReadsOfPair(active, reads, style));
    }
}

void ReadsOnce0(benchmark::State& state) {
    ReadsOnceAt(state, 0);
}

void ReadsOnce2(benchmark::State& state) {
    ReadsOnceAt(state, 2);
}

// The same read plainly: the access time kept, into a buffer of the column's length.
void ReadsOncePlain0(benchmark::State& state) {
    ReadsOnceAt(state, 0, ReadStyle::Plain);
}

void ReadsOncePlain2(benchmark::State& state) {
    ReadsOnceAt(state, 2, ReadStyle::Plain);
}

// The reads of a scan pair in each working copy by turns, as one Undo after another scans them.
void ReadsByTurns(benchmark::State& state) {
    Recording& r = RecordingOf(state);
    ScanReads& reads = r.reads.at(0);
    MakeBothCopiesWhole(r);
    const std::string copies[] = {r.rig.CopyA(), r.rig.CopyB()};
    int turn = 0;
    for (auto _ : state) {
        WriteOutEarlierRuns(state);
        benchmark::DoNotOptimize(ReadsOfPair(copies[turn], reads));
        turn = 1 - turn;
    }
}

// The kernel's copy, then the reads of a scan pair at level in the copy just written, as an edit
// rescans the version it has just made.
void KernelCopyThenReadsAt(benchmark::State& state, int32_t level) {
    Recording& r = RecordingOf(state);
    ScanReads& reads = r.reads.at(level);
    for (auto _ : state) {
        WriteOutEarlierRuns(state);
        KernelCopy(r.path, r.cpCopy);
        benchmark::DoNotOptimize(ReadsOfPair(r.cpCopy, reads));
    }
}

void KernelCopyThenReads0(benchmark::State& state) {
    KernelCopyThenReadsAt(state, 0);
}

void KernelCopyThenRepairReads(benchmark::State& state) {
    KernelCopyThenReadsAt(state, kRepairLevel);
}

void KernelCopyThenSilenceReads(benchmark::State& state) {
    KernelCopyThenReadsAt(state, RecordingOf(state).silenceLevel);
}

// With the page cache emptied before each run: what Open finds when the recording has just come
// from the disk. After each run the files are read back, so that the runs with a warm cache that
// follow find them as they expect.

void WarmAgain(Recording& r) {
    for (const std::string& path : {r.path, r.rig.CopyA(), r.rig.CopyB()}) {
        ReadWhole(path);
    }
}

template <typename Run>
void Cold(benchmark::State& state, Run run) {
    Recording& r = RecordingOf(state);
    for (auto _ : state) {
        state.PauseTiming();
        if (!DropPageCache()) {
            state.SkipWithError("the page cache cannot be emptied");
            break;
        }
        state.ResumeTiming();
        if (!run(r)) {
            state.SkipWithError("the run failed");
            break;
        }
        state.PauseTiming();
        WarmAgain(r);
        state.ResumeTiming();
    }
    RefuseMessages(r, state);
}

void OpenCold(benchmark::State& state) {
    Cold(state, [](Recording& r) {
        OpenThroughMenu(r);
        return true;
    });
}

void KernelCopyThenReadsCold(benchmark::State& state) {
    Cold(state, [](Recording& r) {
        KernelCopy(r.path, r.cpCopy);
        benchmark::DoNotOptimize(ReadsOfPair(r.cpCopy, r.reads.at(0)));
        return true;
    });
}

void DriveOpenCold(benchmark::State& state) {
    Cold(state, DriveOpens);
}

void CpCold(benchmark::State& state) {
    Cold(state, [](Recording& r) {
        CpCopy(r.path, r.cpCopy);
        return true;
    });
}

double Smallest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

double Largest(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

// How a benchmark is run: each run after a sync, both with and without it, or once a run (the
// page cache emptied, which syncs).
enum class Runs { Synced, AlsoUnsynced, Cold };

// The arguments of a benchmark: the minutes of its recording, then 1 where it syncs before each
// run and 0 where it does not.
void Register(const char* name, void (*function)(benchmark::State&),
              Runs runs = Runs::AlsoUnsynced) {
    benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(name, function);
    for (const int minutes : kMinutes) {
        b->Args({minutes, 1});
        if (runs == Runs::AlsoUnsynced) {
            b->Args({minutes, 0});
        }
    }
    b->Unit(benchmark::kMillisecond)
        ->ComputeStatistics("min", Smallest)
        ->ComputeStatistics("max", Largest)
        ->ReportAggregatesOnly(true)
        ->UseRealTime();
    if (runs == Runs::Cold) {
        b->Iterations(1)->Repetitions(kColdRepetitions);
    } else {
        b->MinTime(0.3)->Repetitions(kRepetitions);
    }
}

// A line of the table: the system's operation and the plain one it is measured against, or a
// fixed goal where there is no plain operation to compare with.
struct Line {
    const char* operation;
    const char* system;
    const char* baselineName;
    const char* baseline;
    double goalMs = 0;
};

const char* const kInProcess = "in this process";
const char* const kWholeProcesses = "whole processes";
const char* const kColdCache = "page cache emptied before each run";

struct Section {
    const char* heading;
    std::vector<Line> lines;
    bool alsoUnsynced = true;  // the same rows follow, run without the sync before each run
};

const Section kSections[] = {
    {kInProcess,
     {
         {"Open (import, scans)", "open", "kernel copy, then reads once", "copy, reads 0"},
         {"Open's import", "import", "kernel copy", "kernel copy"},
         {"Open's import", "import", "16384-byte block loop", "block loop"},
         {"scan pair, zoom level 0", "scan pair 0", "its bytes read as it reads", "reads once 0"},
         {"  the same", "scan pair 0", "a plain read, atime kept", "reads once, plain 0"},
         {"  the same, drawing nothing", "scan pair computed 0", "its bytes read as it reads",
          "reads once 0"},
         {"scan pair, zoom level 2", "scan pair 2", "its bytes read as it reads", "reads once 2"},
         {"  the same", "scan pair 2", "a plain read, atime kept", "reads once, plain 2"},
         {"  the same, drawing nothing", "scan pair computed 2", "its bytes read as it reads",
          "reads once 2"},
         {"repair at level 3", "repair", "kernel copy, then reads once", "copy, repair reads"},
         {"10 s silence", "silence", "kernel copy, then reads once", "copy, silence reads"},
         {"Undo at level 0", "undo", "reads once, copies in turn", "reads by turns"},
         {"Save As", "save as", "kernel copy, then fsync", "copy, fsync"},
         {"Save", "save", "kernel copy, then fsync", "copy, fsync"},
         {"1000 timer ticks, playing", "timer ticks", "goal: 0.2 ms a tick", nullptr,
          kTicks* kTickGoalMs},
     }},
    {kWholeProcesses, {{"tavrin-drive open", "drive open", "cp", "cp"}}},
    {kColdCache,
     {
         {"Open (import, scans)", "open, cold", "kernel copy, then reads once",
          "copy, reads, cold"},
         {"tavrin-drive open, whole", "drive open, cold", "cp, whole process", "cp, cold"},
     },
     false},
};

// The minimum, median and maximum of one benchmark's runs.
struct Spread {
    double minimum = 0;
    double median = 0;
    double maximum = 0;
};

// Keeps the spread of each benchmark at each length and prints the table at the end.
class TableReporter : public benchmark::BenchmarkReporter {
  public:
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                std::fprintf(stderr, "%s: %s\n", run.benchmark_name().c_str(),
                             run.error_message.c_str());
                continue;
            }
            if (run.run_type != Run::RT_Aggregate) {
                continue;
            }
            // The arguments read "minutes/synced".
            const std::string& args = run.run_name.args;
            const size_t slash = args.find('/');
            Spread& spread = spreads_[{run.run_name.function_name, std::stoi(args),
                                       slash != std::string::npos && args[slash + 1] == '1'}];
            const double ms = run.GetAdjustedRealTime();
            if (run.aggregate_name == "median") {
                spread.median = ms;
            } else if (run.aggregate_name == "min") {
                spread.minimum = ms;
            } else if (run.aggregate_name == "max") {
                spread.maximum = ms;
            }
        }
    }

    void Finalize() override {
        std::printf(
            "%u cores; each row: the fastest, the median and the slowest run, and the\n"
            "ratio of the medians; %lld runs a row, %lld with the page cache emptied\n",
            std::thread::hardware_concurrency(), static_cast<long long>(kRepetitions),
            static_cast<long long>(kColdRepetitions));
        for (const Section& section : kSections) {
            PrintSection(section, true);
            if (section.alsoUnsynced) {
                PrintSection(section, false);
            }
        }
    }

  private:
    void PrintSection(const Section& section, bool synced) {
        bool headed = false;
        for (const int minutes : kMinutes) {
            for (const Line& line : section.lines) {
                const auto system = spreads_.find({line.system, minutes, synced});
                if (system == spreads_.end()) {
                    continue;
                }
                Spread baseline{line.goalMs, line.goalMs, line.goalMs};
                if (line.baseline) {
                    const auto found = spreads_.find({line.baseline, minutes, synced});
                    if (found == spreads_.end()) {
                        continue;
                    }
                    baseline = found->second;
                }
                if (!headed) {
                    std::printf("%s%s\n%-7s %-27s %23s   %-28s %23s %6s\n", section.heading,
                                synced ? "" : ", without the sync before each run", "length",
                                "operation", "ms: min  median  max", "baseline",
                                "ms: min  median  max", "ratio");
                    headed = true;
                }
                std::printf("%3d min %-27s %s   %-28s %s %6.2f\n", minutes, line.operation,
                            Format(system->second).c_str(), line.baselineName,
                            Format(baseline).c_str(), system->second.median / baseline.median);
            }
        }
        if (!headed && section.heading == kColdCache) {
            std::printf("%s: not measured, this process may not empty the page cache\n",
                        section.heading);
        }
    }

    static std::string Format(const Spread& s) {
        char text[64];
        std::snprintf(text, sizeof text, "%7.2f %8.2f %6.2f", s.minimum, s.median, s.maximum);
        return text;
    }

    std::map<std::tuple<std::string, int, bool>, Spread> spreads_;
};

}  // namespace

int main(int argc, char** argv) {
    Register("open", Open);
    Register("import", Import);
    Register("scan pair 0", ScanPair0);
    Register("scan pair 2", ScanPair2);
    Register("scan pair computed 0", ScanPairComputed0);
    Register("scan pair computed 2", ScanPairComputed2);
    Register("repair", Repair);
    Register("silence", Silence);
    Register("undo", Undo);
    Register("save as", SaveAs);
    Register("save", Save);
    Register("timer ticks", TimerTicks, Runs::Synced);
    Register("drive open", DriveOpen);
    Register("cp", Cp);
    Register("kernel copy", KernelCopyLoop);
    Register("copy, fsync", KernelCopyThenFsync);
    Register("block loop", BlockLoop);
    Register("reads once 0", ReadsOnce0);
    Register("reads once 2", ReadsOnce2);
    Register("reads once, plain 0", ReadsOncePlain0);
    Register("reads once, plain 2", ReadsOncePlain2);
    Register("reads by turns", ReadsByTurns);
    Register("copy, reads 0", KernelCopyThenReads0);
    Register("copy, repair reads", KernelCopyThenRepairReads);
    Register("copy, silence reads", KernelCopyThenSilenceReads);
    // Only where the page cache can be emptied; the table says so otherwise.
    if (DropPageCache()) {
        Register("open, cold", OpenCold, Runs::Cold);
        Register("copy, reads, cold", KernelCopyThenReadsCold, Runs::Cold);
        Register("drive open, cold", DriveOpenCold, Runs::Cold);
        Register("cp, cold", CpCold, Runs::Cold);
    }
    // Interleaved unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    std::string interleaved = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleaved.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [minutes, r] : Recordings()) {
        if (r->silencedSeconds > 0) {
            std::printf("%3lld min the silence spans %.2f s, at zoom level %d\n",
                        static_cast<long long>(minutes), r->silencedSeconds, r->silenceLevel);
        }
    }
    // A program of its own starts tavrin-drive, so that the driver's peak is not this one's.
    const Finished peak = RunToEnd(Command{{TAVRIN_PEAK_MEMORY}}.ErrorsTo(Stream::Inherit));
    std::fputs(peak.out.c_str(), stdout);
    benchmark::Shutdown();
    return 0;
}
