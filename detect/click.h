#pragma once
// A click as the finder reports it.

#include <cstdint>

namespace detect {

// Which channels a click is in.
enum ChannelSet : uint8_t { kLeft = 1, kRight = 2, kBoth = 3 };

struct Click {
    int64_t firstFrame;   // the first frame of the click, counted from the first frame given
    int32_t frames;       // its length in frames
    ChannelSet channels;  // the channels it is in
    float strength;       // its largest prediction error over the music's local level, in dB
};

}  // namespace detect
