#pragma once
// The scan's one column buffer, with room to place each read where the kernel copies it fastest.

#include <cstdint>
#include <vector>

#include "view/column_envelope.h"

// The kernel's copy into user memory runs about 5 % faster when the destination lies at the same
// place within a cache line as the file position it copies from.
constexpr int32_t kCopyAlignment = 64;

inline std::vector<uint8_t> MakeColumnBuffer() {
    return std::vector<uint8_t>(static_cast<size_t>(kColumnBufferBytes + kCopyAlignment - 1));
}

// Where in buffer a read from file position should land: within its first kCopyAlignment bytes,
// at the position's own offset within a cache line.
inline uint8_t* ColumnDestination(std::vector<uint8_t>& buffer, int64_t position) {
    const auto address = reinterpret_cast<uintptr_t>(buffer.data());
    const auto shift = (static_cast<uint64_t>(position) - address) % kCopyAlignment;
    return buffer.data() + shift;
}
