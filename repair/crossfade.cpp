#include "repair/crossfade.h"

#include "zoom/view_arithmetic.h"

namespace {

// A signed 16-bit little-endian sample.
int32_t SampleAt(const uint8_t* bytes) {
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | bytes[1] << 8));
}

void StoreSample(uint8_t* bytes, int32_t value) {
    bytes[0] = static_cast<uint8_t>(value & 0xFF);
    bytes[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

void CrossfadeMiddleThird(uint8_t* window, int32_t thirdBytes, int channel) {
    const int32_t length = thirdBytes;
    const int32_t c = 2 * channel;
    for (int32_t k = 0; 4 * k < length; ++k) {
        const double t = static_cast<double>(4 * k) / length;
        // The audio before the selection mirrored about its start, the audio after it about its
        // end.
        const int32_t a = SampleAt(window + (length - 4 - 4 * k + c));
        const int32_t b = SampleAt(window + (3 * length - 4 - 4 * k + c));
        // Each product is truncated toward zero on its own; the sum stays within 16 bits.
        const int32_t y = Trunc(a * (1.0 - t)) + Trunc(b * t);
        StoreSample(window + (length + 4 * k + c), y);
    }
}
