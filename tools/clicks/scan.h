#pragma once
// The clicks of a recording, read from its file in one pass through a fixed buffer.

#include <cstdint>
#include <functional>
#include <vector>

#include "detect/click.h"
#include "tools/clicks/recording.h"

// Told after each buffer how many of the frames have been read.
using ScanProgress = std::function<void(int64_t framesRead, int64_t frames)>;

// The clicks of the recording's audio in time order, their frames counted from its first.
std::vector<detect::Click> ScanClicks(Recording& recording, double sensitivity,
                                      const ScanProgress& progress = nullptr);
