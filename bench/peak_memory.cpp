// Peak resident memory of tavrin-drive through a whole session fed on its standard input, on
// recordings of 1 and 60 minutes: the system holds no audio in memory, so the peak must not grow
// with the file. The peak is the child's own rusage; a child's peak starts at the resident size of
// the process that started it, which is why this small program, and not the benchmarks with their
// dialogs, starts tavrin-drive.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench_files.h"
#include "rig/work_folder.h"
#include "session_scenario.h"

namespace {

// This process's own peak in KiB, from the kernel's account of its memory (not its rusage, which
// may carry the peak of the process that started it).
long OwnPeakKib() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        long kib = 0;
        if (key == "VmHWM:" && status >> kib) {
            return kib;
        }
    }
    return -1;
}

}  // namespace

int main() {
    WorkFolder folder;
    std::printf("peak resident memory of tavrin-drive (%s):\n", kSessionSteps);
    int result = 0;
    for (const int minutes : {1, 60}) {
        const std::string recording = folder.File("recording.wav");
        WriteRecording(recording, minutes * 60);
        long peak = 0;
        for (int run = 0; run < 3 && peak >= 0; ++run) {
            const long kib = SessionPeakKib(TAVRIN_DRIVE, folder.File("program"), recording,
                                            folder.File("saved.wav"));
            peak = kib < 0 ? -1 : std::max(peak, kib);
        }
        if (peak < 0) {
            std::printf("%3d min   the session did not run as it should\n", minutes);
            result = 1;
        } else {
            std::printf("%3d min   %7.1f MiB (%ld KiB)\n", minutes, peak / 1024.0, peak);
        }
    }
    // Below the driver's figures, or they would only be this process's.
    std::printf("          (started from a process of %.1f MiB at most)\n", OwnPeakKib() / 1024.0);
    return result;
}
