/*
 * Works out on a copy of a file's bytes what a crossfade or a silence should leave there. Samples
 * are read from the untouched input and written to the copy, one channel at a time, four bytes to
 * a stereo frame.
 */
#include "support/crossfade_oracle.h"

#include <algorithm>
#include <cmath>

int32_t SampleAt(const Bytes& bytes, int64_t at) {
    if (at < 0 || at + 1 >= static_cast<int64_t>(bytes.size())) {
        return 0;
    }
    return static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8);
}

Bytes Crossfaded(const Bytes& before, int64_t from, int64_t to, const std::vector<int>& channels) {
    Bytes after = before;
    const int64_t length = to - from;
    const int64_t frames = length / 4;
    for (int channel : channels) {
        const auto x = [&](int64_t i) { return SampleAt(before, from + 4 * i + 2 * channel); };
        for (int64_t k = 0; k < frames; ++k) {
            const double t = static_cast<double>(4 * k) / static_cast<double>(length);
            // The two sources mirror the selection's edges and lie outside it. With 16 bytes, N is
            // 4, and frame 1 mixes x[-2] at 0.75 with x[6] at 0.25.
            const double a = x(-1 - k);
            const double b = x(2 * frames - 1 - k);
            const auto y = static_cast<int32_t>(std::trunc(a * (1.0 - t)) + std::trunc(b * t));
            const int64_t at = from + 4 * k + 2 * channel;
            if (at + 1 < static_cast<int64_t>(after.size())) {
                after[at] = static_cast<uint8_t>(y & 0xFF);
                after[at + 1] = static_cast<uint8_t>((y >> 8) & 0xFF);
            }
        }
    }
    return after;
}

Bytes Zeroed(Bytes bytes, int64_t from, int64_t to) {
    for (int64_t i = std::max<int64_t>(from, 0); i < to && i < static_cast<int64_t>(bytes.size());
         ++i) {
        bytes[i] = 0;
    }
    return bytes;
}
