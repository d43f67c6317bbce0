#include "view/column_envelope.h"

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
        for (int32_t j = 0; j < length - 1; j += 4) {
            const auto sample = static_cast<int16_t>(bytes[j] | bytes[j + 1] << 8);
            const int32_t scaled = sample / divisor;
            if (scaled > maximum) {
                maximum = scaled;
            }
            if (scaled < minimum) {
                minimum = scaled;
            }
        }
    } else {
        maximum = -kEnvelopeLimit;
    }
    return ColumnEnvelope{static_cast<int16_t>(Limit(maximum)),
                          static_cast<int16_t>(Limit(minimum))};
}
