#include "view/column_envelope.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "samples are read in the machine's order");

namespace {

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
        for (int32_t j = 0; j < length - 1; j += 4) {
            int16_t sample;  // little-endian on disk and in the machine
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
