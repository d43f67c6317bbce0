#pragma once
// A click as the finder reports it.

#include <cstdint>

namespace detect {

// Which channels a click is in.
enum ChannelSet : uint8_t { kLeft = 1, kRight = 2, kBoth = 3 };

// What a defect is, which decides how it is mended: a click (or a scratch, a drop-out) is
// replaced by an estimate of the music it hid; a thump is a pulse added to the music, which is
// separated from it and taken away.
enum class Defect : uint8_t { Click, Thump };

struct Click {
    int64_t firstFrame;   // the first frame of the click, counted from the first frame given
    int32_t frames;       // its length in frames
    ChannelSet channels;  // the channels it is in
    float strength;       // its largest prediction error over the music's local level, in dB
    Defect kind = Defect::Click;
};

}  // namespace detect
