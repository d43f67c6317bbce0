#pragma once
// What one display column shows of one channel: its largest and smallest scaled sample.

#include <cstdint>

constexpr int32_t kColumnBufferBytes = 500000;
constexpr int16_t kEnvelopeLimit = 74;

struct ColumnEnvelope {
    int16_t maximum;
    int16_t minimum;
};

struct FrameEnvelopes {
    ColumnEnvelope left;
    ColumnEnvelope right;
};

// Examines the sample at bytes j, j + 1 for j = 0, 4, 8, ... while j < length - 1, each divided
// by divisor toward zero, and limits the extremes to -74..74. A column with fewer than 2 bytes has
// no samples: its maximum is -74 and its minimum 74.
ColumnEnvelope ComputeColumnEnvelope(const uint8_t* bytes, int32_t length, int32_t divisor);

// Both channels of the frames at bytes in one pass: left is ComputeColumnEnvelope(bytes, length,
// divisor), right is ComputeColumnEnvelope(bytes + 2, length - 2, divisor), the envelope of the
// right samples whose two bytes lie within length.
FrameEnvelopes ComputeFrameEnvelopes(const uint8_t* bytes, int32_t length, int32_t divisor);
