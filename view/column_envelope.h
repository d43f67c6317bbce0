#pragma once
// What one display column shows of one channel: its largest and smallest scaled sample.

#include <cstdint>

#include "view/frame_extremes.h"

// The most that one read of a scan delivers: a longer column is read in pieces of this many
// bytes, a whole number of frames each.
constexpr int32_t kColumnBufferBytes = 500000;
static_assert(kColumnBufferBytes % 4 == 0, "a piece of a column holds whole frames");
constexpr int16_t kEnvelopeLimit = 74;

struct ColumnEnvelope {
    int16_t maximum;
    int16_t minimum;
};

struct FrameEnvelopes {
    ColumnEnvelope left;
    ColumnEnvelope right;
};

// The extremes of a column read in pieces: each piece starts a whole number of frames after the
// column's start, and widens the extremes by its frames as FindFrameExtremes examines them.
class ColumnExtremes {
  public:
    void Widen(const uint8_t* bytes, int32_t length);
    // The envelopes of the samples at even and at odd words of the pieces, as
    // ComputeFrameEnvelopes gives them for one piece.
    FrameEnvelopes Envelopes(int32_t divisor) const;

  private:
    FrameExtremes extremes_{{0, 0, false}, {0, 0, false}};
};

// Examines the sample at bytes j, j + 1 for j = 0, 4, 8, ... while j < length - 1, each divided
// by divisor toward zero, and limits the extremes to -74..74. A column with fewer than 2 bytes has
// no samples: its maximum is -74 and its minimum 74.
ColumnEnvelope ComputeColumnEnvelope(const uint8_t* bytes, int32_t length, int32_t divisor);

// Both channels of the frames at bytes in one pass: left is ComputeColumnEnvelope(bytes, length,
// divisor), right is ComputeColumnEnvelope(bytes + 2, length - 2, divisor), the envelope of the
// right samples whose two bytes lie within length.
FrameEnvelopes ComputeFrameEnvelopes(const uint8_t* bytes, int32_t length, int32_t divisor);
