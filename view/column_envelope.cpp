#include "view/column_envelope.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "samples are read in the machine's order");

namespace {

// Frames examined by one pass of the inner loop: a fixed count, so that the compiler turns the
// whole pass into vector instructions with no scalar remainder, even at -O2.
constexpr int32_t kFramesPerPass = 1024;
constexpr int32_t kBytesPerFrame = 4;

int32_t Limit(int32_t value) {
    if (value >= 75) {
        return kEnvelopeLimit;
    }
    if (value <= -75) {
        return -kEnvelopeLimit;
    }
    return value;
}

}  // namespace

ColumnEnvelope ComputeColumnEnvelope(const uint8_t* bytes, int32_t length, int32_t divisor) {
    int32_t maximum = -100000;
    int32_t minimum = 100000;
    if (length >= 2) {
        // Division toward zero by a positive divisor keeps the order of the samples, so the
        // extremes of the scaled samples are the scaled extremes: one division each.
        int16_t largest = INT16_MIN;
        int16_t smallest = INT16_MAX;
        // The samples at j = 0, 4, 8, ... are the low words of whole 4-byte frames: loading
        // frames keeps the loads contiguous.
        const int32_t passes = length / (kFramesPerPass * kBytesPerFrame);
        for (int32_t p = 0; p < passes; ++p) {
            const uint8_t* pass = bytes + p * kFramesPerPass * kBytesPerFrame;
            for (int32_t k = 0; k < kFramesPerPass; ++k) {
                uint32_t frame;  // little-endian on disk and in the machine
                std::memcpy(&frame, pass + k * kBytesPerFrame, sizeof frame);
                const auto sample = static_cast<int16_t>(frame);
                largest = std::max(largest, sample);
                smallest = std::min(smallest, sample);
            }
        }
        // The rest one sample at a time; the last sample may lack the rest of its frame.
        for (int32_t j = passes * kFramesPerPass * kBytesPerFrame; j < length - 1;
             j += kBytesPerFrame) {
            int16_t sample;
            std::memcpy(&sample, bytes + j, sizeof sample);
            largest = std::max(largest, sample);
            smallest = std::min(smallest, sample);
        }
        maximum = largest / divisor;
        minimum = smallest / divisor;
    } else {
        maximum = -kEnvelopeLimit;
    }
    return ColumnEnvelope{static_cast<int16_t>(Limit(maximum)),
                          static_cast<int16_t>(Limit(minimum))};
}
