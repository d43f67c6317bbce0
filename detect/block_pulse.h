#pragma once
// A quick look at whether a damped pulse starts at a sample, on the low band of blocks
// (detect/low_band_blocks.h): the low band's errors under the music's predictor over 46 ms from
// there, against those the predictor would make of a pulse alone, of a few shapes. What the best
// one explains of the errors, and what it leaves, decide whether the candidate is worth the
// finer look at the full low band (detect/low_band_pulse.h).

#include <cstdint>

#include "detect/low_band_blocks.h"

namespace detect {

// The errors over the blocks from onset's on that a pulse takes away and that it leaves, each
// over the spread given on as many blocks.
struct BlockEvidence {
    double explained;
    double left;
};

// The blocks weighed from onset's on: 46 ms.
constexpr int64_t kBlocksWeighed = 64;

// Reads the blocks from kPredictorOrder before onset's to kBlocksWeighed after it.
BlockEvidence WeighBlocks(const LowBandBlocks& blocks, int64_t onset, double spread);

}  // namespace detect
