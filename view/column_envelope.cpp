/*
 * Turns raw sample extremes into the limited maximum and minimum that a column shows. A column
 * read in pieces gathers its raw extremes through Widen and is divided only in Envelopes; the free
 * functions do both steps for bytes lying in one stretch.
 */
#include "view/column_envelope.h"

#include <algorithm>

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
    // With divisor 210, a largest of 20000 gives 95, limited to 74, and a smallest of -3000 gives
    // -14.
    return ColumnEnvelope{static_cast<int16_t>(Limit(extremes.largest / divisor)),
                          static_cast<int16_t>(Limit(extremes.smallest / divisor))};
}

void WidenChannel(ChannelExtremes& into, const ChannelExtremes& piece) {
    if (!piece.any) {
        return;
    }
    // The initial zeros are not samples: merged in, they would give samples of 500 to 900 a
    // smallest of 0.
    if (!into.any) {
        into = piece;
        return;
    }
    into.largest = std::max(into.largest, piece.largest);
    into.smallest = std::min(into.smallest, piece.smallest);
}

}  // namespace

void ColumnExtremes::Widen(const uint8_t* bytes, int32_t length) {
    // Channels are told apart by offset from bytes, so a start 2 bytes later swaps left and right.
    const FrameExtremes piece = FindFrameExtremes(bytes, length);
    WidenChannel(extremes_.left, piece.left);
    WidenChannel(extremes_.right, piece.right);
}

FrameEnvelopes ColumnExtremes::Envelopes(int32_t divisor) const {
    return FrameEnvelopes{Scaled(extremes_.left, divisor), Scaled(extremes_.right, divisor)};
}

ColumnEnvelope ComputeColumnEnvelope(const uint8_t* bytes, int32_t length, int32_t divisor) {
    // The right extremes come from the same pass and are dropped.
    return Scaled(FindFrameExtremes(bytes, length).left, divisor);
}

FrameEnvelopes ComputeFrameEnvelopes(const uint8_t* bytes, int32_t length, int32_t divisor) {
    const FrameExtremes extremes = FindFrameExtremes(bytes, length);
    return FrameEnvelopes{Scaled(extremes.left, divisor), Scaled(extremes.right, divisor)};
}
