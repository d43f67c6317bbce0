#pragma once
// Every defect of a recording that tavrin-clicks lists and mends: clicks, the defects longer than
// a click, and each in every channel it is in.

#include <vector>

#include "detect/click.h"
#include "tools/clicks/recording.h"
#include "tools/clicks/scan.h"

// The clicks found in parallel (ScanClicksInParallel), the longer defects (scratches, drop-outs,
// crackle) found a chunk at a time, the two put together where they meet, and each defect found
// in one channel looked for in the other (CompleteClickChannels), and those that then meet in a
// channel one; in time order, the same for any jobs. Reads the recording by position only; throws
// FileError on a failed read. With thumps, thumps are looked for too.
std::vector<detect::Click> FindDefects(const Recording& recording, double sensitivity, int jobs,
                                       bool thumps, const ScanProgress& progress = nullptr);
