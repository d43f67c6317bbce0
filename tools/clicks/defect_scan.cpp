#include "tools/clicks/defect_scan.h"

#include "detect/burst_finder.h"
#include "detect/defect_merge.h"
#include "tools/clicks/channel_completion.h"
#include "tools/clicks/long_defect_scan.h"
#include "tools/clicks/parallel_scan.h"

std::vector<detect::Click> FindDefects(const Recording& recording, double sensitivity, int jobs,
                                       const ScanProgress& progress) {
    std::vector<detect::Click> defects =
        ScanClicksInParallel(recording, sensitivity, jobs, SegmentFramesFor(recording.frames, jobs),
                             progress)
            .clicks;
    const std::vector<detect::Click> longer = ScanLongDefects(
        recording, {{detect::Defect::Click, detect::kBurstReach, detect::FindBursts}}, jobs);
    defects.insert(defects.end(), longer.begin(), longer.end());
    return CompleteClickChannels(recording.file, AudioSpan{recording.dataOffset, recording.frames},
                                 detect::MergeDefects(defects), jobs);
}
