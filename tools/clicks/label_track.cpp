/*
 * Formats a click as one tab-separated label line, converting its frames to seconds at a fixed
 * rate.
 */
#include "tools/clicks/label_track.h"

#include <cstdio>

#include "tools/clicks/click_table.h"

double TrackSeconds(int64_t frame) {
    // Without the cast, integer division would turn frame 22050 into 0, not 0.5.
    return static_cast<double>(frame) / kTrackFramesPerSecond;
}

std::string LabelLine(const detect::Click& click) {
    char line[128];
    std::snprintf(line, sizeof line, "%.6f\t%.6f\t%s %.1f dB %s\n", TrackSeconds(click.firstFrame),
                  TrackSeconds(click.firstFrame + click.frames), ChannelName(click.channels),
                  static_cast<double>(click.strength), DefectName(click.kind));
    return line;
}
