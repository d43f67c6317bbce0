#pragma once
// The crossfade that a repair writes, worked out by the tests on a copy of the file's bytes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "support/wave_file.h"

// Sample of the frame half at byte offset at, little-endian; 0 outside the bytes.
inline int32_t SampleOf(const Bytes& bytes, int64_t at) {
    if (at < 0 || at + 1 >= static_cast<int64_t>(bytes.size())) {
        return 0;
    }
    return static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8);
}

// The file after the crossfade of the selection [from, to) in the given channels: frame k becomes
// T(A x (1 - t)) + T(B x t), t = 4k / L, A = x[-1 - k], B = x[2N - 1 - k]. Samples outside the
// file read as 0 and are not written.
inline Bytes Crossfaded(const Bytes& before, int64_t from, int64_t to,
                        const std::vector<int>& channels) {
    Bytes after = before;
    const int64_t length = to - from;
    const int64_t frames = length / 4;
    for (int channel : channels) {
        const auto x = [&](int64_t i) { return SampleOf(before, from + 4 * i + 2 * channel); };
        for (int64_t k = 0; k < frames; ++k) {
            const double t = static_cast<double>(4 * k) / static_cast<double>(length);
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

// The bytes with [from, to) zeroed where it lies in them.
inline Bytes Zeroed(Bytes bytes, int64_t from, int64_t to) {
    for (int64_t i = std::max<int64_t>(from, 0); i < to && i < static_cast<int64_t>(bytes.size());
         ++i) {
        bytes[i] = 0;
    }
    return bytes;
}
