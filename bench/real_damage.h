#pragma once
// The damage that records and tapes do, put into real recordings at known places: clicks, long
// clicks, scratches, drop-outs, thumps and crackle, each with its exact span, channels and gains,
// so that a mending can be scored against the clean recording.

#include <cstdint>
#include <string>
#include <vector>

#include "exact_span.h"

enum class DefectKind { Click, LongClick, Scratch, DropOut, Thump, Crackle };
constexpr int kDefectKinds = 6;

// What a kind is called in the benchmark's tables and dump.
const char* DefectKindName(DefectKind kind);

struct Defect {
    ExactSpan span;  // the frames it changes and its channels
    DefectKind kind;
    std::string shape;  // which of its kind's shapes: spike, ring, band noise, damped sine ...
    double gain[2];     // its size in each channel beside its size in the first; 0 where not in
    // Its peak over the clean signal's RMS level around it, in the first of its channels; for a
    // drop-out, the level the music falls to (at most -60 dB), negative.
    double aboveDb;
    bool atOnset;  // put where the music's short-term envelope jumps up sharply
};

// A frame where the envelope of the clean music jumps up sharply into a loud passage, and by how
// much, in dB.
struct Onset {
    int64_t frame;
    double jumpDb;
};
// The onsets of interleaved stereo frames, in time order, at least 12 ms apart: where the mean
// power of the next 3 ms stands 6 dB or more above that of the 20 ms before, and less than 10 dB
// below the recording's median power.
std::vector<Onset> LoudOnsets(const std::vector<int16_t>& frames);

// Puts defects into interleaved stereo frames: one every 1 to 1.5 s, at least 100 ms apart and
// 0.5 s from either end, the kinds taking turns; about a third of each kind at loud onsets, the
// rest anywhere; each in one channel or both (in both, the other's gain 0.3 to 1). Sums are
// clipped to 16 bits. The same frames and seed give the same defects.
std::vector<Defect> PutDefects(std::vector<int16_t>& frames, uint64_t seed);
