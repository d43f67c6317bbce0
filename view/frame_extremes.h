#pragma once
// The largest and smallest raw sample of each channel in a stretch of 4-byte stereo frames, found
// with the widest vector unit the machine has, chosen when the program runs.

#include <cstdint>

struct ChannelExtremes {
    int16_t largest;
    int16_t smallest;
    bool any;  // whether the stretch held a sample of the channel at all
};

struct FrameExtremes {
    ChannelExtremes left;
    ChannelExtremes right;
};

// Examines every whole signed 16-bit little-endian word of bytes[0, length): the words at byte
// offsets 0, 4, 8, ... are left samples, those at 2, 6, 10, ... right samples. A channel without
// a whole word in the stretch has any false and its largest and smallest unspecified.
FrameExtremes FindFrameExtremes(const uint8_t* bytes, int32_t length);

// The ways of examining the words, from the plain loop to the widest vector unit; each gives the
// same result.
enum class VectorUnit {
    Plain,   // one word at a time
    Sse2,    // 16 bytes at a time: every x86-64 processor
    Avx2,    // 32 bytes at a time
    Avx512,  // 64 bytes at a time (AVX-512BW)
};

// Whether this machine can run unit.
bool MachineHas(VectorUnit unit);
// The unit FindFrameExtremes uses: the widest this machine has, unless a test chose another.
VectorUnit VectorUnitInUse();
// For tests: makes FindFrameExtremes use unit and returns true, or returns false and changes
// nothing when the machine lacks it.
bool UseVectorUnit(VectorUnit unit);
