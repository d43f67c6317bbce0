// Peak resident memory of an Open (import and scan of both channels) at two recording lengths:
// the system holds no audio in memory, so the peak must not grow with the file.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_files.h"
#include "support/dialog_rig.h"

namespace {

// Opens a recording of seconds in a child process and returns the child's peak in KiB.
long PeakKibOfOpen(int32_t seconds) {
    const pid_t child = fork();
    if (child == 0) {
        int result = 1;
        {
            // The rig goes before the child exits, so that its folder and recording go too.
            DialogRig rig;
            const std::string recording = rig.folder.File("recording.wav");
            WriteRecording(recording, seconds);
            rig.Start();
            OpenThroughMenu(rig, recording);
            std::printf("  %5d s: data %d bytes, column step %d\n", seconds, rig.dlg.m_nDataBytes,
                        rig.dlg.m_nColumnStep);
            std::fflush(stdout);
            result = rig.dlg.m_bFileLoaded == 1 ? 0 : 1;
        }
        _exit(result);
    }
    int status = 0;
    waitpid(child, &status, 0);
    struct rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
}

}  // namespace

int main() {
    // Each child's peak is measured alone: RUSAGE_CHILDREN keeps the largest so far, so the
    // shorter recording goes first.
    const long shortPeak = PeakKibOfOpen(60);
    const long longPeak = PeakKibOfOpen(1800);
    std::printf("peak resident memory: 60 s %ld KiB, 1800 s %ld KiB\n", shortPeak, longPeak);
    return shortPeak > 0 && longPeak > 0 ? 0 : 1;
}
