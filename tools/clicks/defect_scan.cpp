/*
 * Runs two searches over a recording, one for short clicks and one for longer defects, then joins
 * their lists and looks for each one-channel defect in the other channel.
 */
#include "tools/clicks/defect_scan.h"

#include "detect/burst_finder.h"
#include "detect/defect_merge.h"
#include "detect/thump_finder.h"
#include "tools/clicks/channel_completion.h"
#include "tools/clicks/long_defect_scan.h"
#include "tools/clicks/parallel_scan.h"

std::vector<detect::Click> FindDefects(const Recording& recording, double sensitivity, int jobs,
                                       bool thumps, const ScanProgress& progress) {
    std::vector<detect::Click> defects =
        ScanClicksInParallel(recording, sensitivity, jobs, SegmentFramesFor(recording.frames, jobs),
                             progress)
            .clicks;
    std::vector<PositionalFinder> finders{
        {detect::Defect::Click, detect::kBurstReach, detect::FindBursts}};
    if (thumps) {
        finders.push_back({detect::Defect::Thump, detect::kThumpReach, detect::FindThumps});
    }
    const std::vector<detect::Click> longer = ScanLongDefects(recording, finders, jobs);
    // Appending leaves the two lists one after the other; the inner MergeDefects below joins
    // defects that meet, so that CompleteClickChannels judges them whole and not in pieces.
    defects.insert(defects.end(), longer.begin(), longer.end());
    // A defect taken in its other channel may meet one found there: one defect then.
    return detect::MergeDefects(
        CompleteClickChannels(recording.file, AudioSpan{recording.dataOffset, recording.frames},
                              detect::MergeDefects(defects), jobs));
}
