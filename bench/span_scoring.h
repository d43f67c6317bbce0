#pragma once
// How the click benchmarks score a mended copy: against the damaged copy it was made from, the
// clean signal and the exact spans of the defects put in, and, on clean material, by the runs of
// frames it changed. Samples are interleaved stereo, all three copies of one length.

#include <cstdint>
#include <vector>

#include "exact_span.h"

// How far from a span a change still counts as the span's.
constexpr int64_t kNearSpan = 2;

// Whether sample channel (0 left, 1 right) of frame differs between a and b.
inline bool Changed(const std::vector<int16_t>& a, const std::vector<int16_t>& b, int64_t frame,
                    int channel) {
    return a[2 * frame + channel] != b[2 * frame + channel];
}

struct SpanOutcome {
    // A sample of the span's channels changed, kNearSpan frames either side included.
    bool found;
    // The squared error against the clean signal over the span, in its channels, before and after.
    double before;
    double after;
    // Every sample of the span that differs from the clean signal was changed.
    bool covered;
};
SpanOutcome ScoreSpan(const std::vector<int16_t>& mended, const std::vector<int16_t>& damaged,
                      const std::vector<int16_t>& clean, const ExactSpan& span);

// The samples changed more than kNearSpan frames away from every span.
int64_t ChangedOutside(const std::vector<int16_t>& mended, const std::vector<int16_t>& damaged,
                       const std::vector<ExactSpan>& spans);

// The findings in a mended copy of clean material: runs of changed frames, gaps under 16 frames
// bridged, each run a finding for every 66 frames (the longest click) it spans.
int64_t FalseFindings(const std::vector<int16_t>& mended, const std::vector<int16_t>& clean);
