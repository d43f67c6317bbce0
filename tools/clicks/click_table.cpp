/*
 * Formats one defect as a line of an aligned table or of CSV; both row functions share the helpers
 * for time, offset and names, so the two forms differ only in layout.
 */
#include "tools/clicks/click_table.h"

#include <cstdio>

#include "document/audio_clocks.h"

const char* ChannelName(detect::ChannelSet channels) {
    switch (channels) {
        case detect::kLeft:
            return "L";
        case detect::kRight:
            return "R";
        case detect::kBoth:
            return "LR";
    }
    return "?";
}

const char* DefectName(detect::Defect kind) {
    return kind == detect::Defect::Thump ? "thump" : "click";
}

double WindowSeconds(int64_t frame) {
    // Four bytes make a frame. At 176,480 bytes a second, frame 441,000 comes out as 9.995 s, not
    // the 10 s that 44,100 frames a second would give.
    return static_cast<double>(4 * frame) * (1 / kWindowBytesPerSecond);
}

int64_t ClickOffset(const detect::Click& click, int32_t dataOffset) {
    // With the audio starting at byte 44, frame 100 starts at byte 444.
    return dataOffset + 4 * click.firstFrame;
}

std::string TableHeading() {
    return "    seconds  channel        offset  frames  strength   kind\n";
}

std::string TableRow(const detect::Click& click, int32_t dataOffset) {
    char row[128];
    // The field widths match the columns of TableHeading, so the two have to change together.
    std::snprintf(row, sizeof row, "%11.3f  %-7s  %12lld  %6d  %8.1f  %5s\n",
                  WindowSeconds(click.firstFrame), ChannelName(click.channels),
                  static_cast<long long>(ClickOffset(click, dataOffset)), click.frames,
                  static_cast<double>(click.strength), DefectName(click.kind));
    return row;
}

std::string CsvHeading() {
    return "seconds,channel,offset,frames,strength,kind\n";
}

std::string CsvRow(const detect::Click& click, int32_t dataOffset) {
    char row[128];
    std::snprintf(row, sizeof row, "%.3f,%s,%lld,%d,%.1f,%s\n", WindowSeconds(click.firstFrame),
                  ChannelName(click.channels),
                  static_cast<long long>(ClickOffset(click, dataOffset)), click.frames,
                  static_cast<double>(click.strength), DefectName(click.kind));
    return row;
}
