#pragma once
// Where a defect was put in: the ground truth that the click benchmarks score a mending against.

#include <cstdint>

struct ExactSpan {
    int64_t frame;   // the first frame it changes
    int32_t frames;  // the frames it spans
    int channels;    // 1 left, 2 right, 3 both
};
