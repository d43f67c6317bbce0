#include "view/column_envelope.h"

#include "view/frame_extremes.h"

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

// Division toward zero by a positive divisor keeps the order of the samples, so the extremes of
// the scaled samples are the scaled extremes: one division each.
ColumnEnvelope Scaled(const ChannelExtremes& extremes, int32_t divisor) {
    if (!extremes.any) {
        return ColumnEnvelope{-kEnvelopeLimit, kEnvelopeLimit};
    }
    return ColumnEnvelope{static_cast<int16_t>(Limit(extremes.largest / divisor)),
                          static_cast<int16_t>(Limit(extremes.smallest / divisor))};
}

}  // namespace

ColumnEnvelope ComputeColumnEnvelope(const uint8_t* bytes, int32_t length, int32_t divisor) {
    return Scaled(FindFrameExtremes(bytes, length).left, divisor);
}

FrameEnvelopes ComputeFrameEnvelopes(const uint8_t* bytes, int32_t length, int32_t divisor) {
    const FrameExtremes extremes = FindFrameExtremes(bytes, length);
    return FrameEnvelopes{Scaled(extremes.left, divisor), Scaled(extremes.right, divisor)};
}
