#pragma once
// The mending of clicks by the crossfade of the repair, in a copy of the recording.

#include <cstdint>
#include <vector>

#include "detect/click.h"

namespace platform {
class File;
}

// A window of three thirds as the repair reads it, whose middle third covers a click.
struct MendWindow {
    int64_t middle;      // the file offset of the middle third's first byte
    int32_t thirdBytes;  // the length of each third: 4 bytes a frame
    detect::ChannelSet channels;
};

// The narrowest window that covers the click: its middle third is the click's frames.
MendWindow WindowFor(const detect::Click& click, int32_t dataOffset);

// Rewrites the middle third of the window's 3 x thirdBytes bytes in the window's channels by
// the repair's crossfade, each channel from its own samples.
void Crossfade(uint8_t* window, const MendWindow& mend);

// Mends each window of file, open for reading and writing, in turn, as the repair does: the
// three thirds read from the file as the windows before have left it (bytes beyond the file as
// silence), the crossfade, and the middle third written back. Throws FileError on a failed read
// or write.
void MendFile(platform::File& file, const std::vector<MendWindow>& windows);
