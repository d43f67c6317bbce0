// Peak resident memory of tavrin-drive through a whole session on recordings of 1 and 60 minutes:
// the system holds no audio in memory, so the peak must not grow with the file.

#include <cstdio>
#include <string>

#include "bench_files.h"
#include "rig/work_folder.h"
#include "session_scenario.h"

int main() {
    WorkFolder folder;
    long peaks[2] = {};
    const int minutes[] = {1, 60};
    for (int i = 0; i < 2; ++i) {
        const std::string recording = folder.File("recording.wav");
        WriteRecording(recording, minutes[i] * 60);
        peaks[i] = SessionPeakKib(TAVRIN_DRIVE, folder.File("program"), recording,
                                  folder.File("saved.wav"));
        if (peaks[i] < 0) {
            std::printf("the session on %d min did not run as it should\n", minutes[i]);
            return 1;
        }
    }
    std::printf("peak resident memory of tavrin-drive (%s): 1 min %ld KiB, 60 min %ld KiB\n",
                kSessionSteps, peaks[0], peaks[1]);
    return 0;
}
