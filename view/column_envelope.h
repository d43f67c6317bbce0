#pragma once
// What one display column shows of one channel: its largest and smallest scaled sample.

#include <cstdint>

constexpr int32_t kColumnBufferBytes = 500000;
constexpr int16_t kEnvelopeLimit = 74;

struct ColumnEnvelope {
    int16_t maximum;
    int16_t minimum;
};

// Examines the sample at bytes j, j + 1 for j = 0, 4, 8, ... while j < length - 1, each divided
// by divisor toward zero, and limits the extremes to -74..74. A column with fewer than 2 bytes has
// no samples: its maximum is -74 and its minimum 74.
ColumnEnvelope ComputeColumnEnvelope(const uint8_t* bytes, int32_t length, int32_t divisor);
