#include "view/frame_extremes.h"

#include <algorithm>
#include <atomic>
#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "samples are read in the machine's order");

namespace {

constexpr int32_t kBytesPerFrame = 4;

FrameExtremes PlainExtremes(const uint8_t* bytes, int32_t length) {
    FrameExtremes found{{INT16_MIN, INT16_MAX, false}, {INT16_MIN, INT16_MAX, false}};
    for (int32_t at = 0; at + 2 <= length; at += 2) {
        int16_t sample;
        std::memcpy(&sample, bytes + at, sizeof sample);
        ChannelExtremes& channel = at % kBytesPerFrame == 0 ? found.left : found.right;
        channel.largest = std::max(channel.largest, sample);
        channel.smallest = std::min(channel.smallest, sample);
        channel.any = true;
    }
    return found;
}

#if defined(__x86_64__) || defined(__i386__)

// Vectors of 16-bit lanes. Every load starts at a multiple of 4 bytes, so even lanes always hold
// left samples and odd lanes right ones, and the extremes of the lanes are those of the channels.
using Lanes8 = int16_t __attribute__((vector_size(16)));
using Lanes16 = int16_t __attribute__((vector_size(32)));
using Lanes32 = int16_t __attribute__((vector_size(64)));

// Keeps a vector in a register: left to itself the compiler loads it once for the maximum and
// again for the minimum, and the loads, not the comparisons, then set the pace. The asm that does
// it lies in a function of the vector's own unit, since a compiler checks the register's size
// against the unit of the function that holds the asm; inlined into its unit's scan, it costs
// nothing.
inline void KeepInRegister(Lanes8& lanes) {
    asm("" : "+v"(lanes));
}

__attribute__((target("avx2"))) inline void KeepInRegister(Lanes16& lanes) {
    asm("" : "+v"(lanes));
}

__attribute__((target("avx512bw"))) inline void KeepInRegister(Lanes32& lanes) {
    asm("" : "+v"(lanes));
}

// Widens the extremes of each lane by the lanes of the vector at bytes. Vectors go by reference:
// wider than the baseline's registers, they have no agreed way to pass by value.
template <typename Lanes>
[[gnu::always_inline]] inline void Widen(Lanes& largest, Lanes& smallest, const uint8_t* bytes) {
    Lanes lanes;
    std::memcpy(&lanes, bytes, sizeof lanes);
    KeepInRegister(lanes);
    largest = lanes > largest ? lanes : largest;
    smallest = lanes < smallest ? lanes : smallest;
}

// Widens extremes by others of the same lanes.
template <typename Lanes>
[[gnu::always_inline]] inline void Merge(Lanes& largest, Lanes& smallest, const Lanes& otherLargest,
                                         const Lanes& otherSmallest) {
    largest = otherLargest > largest ? otherLargest : largest;
    smallest = otherSmallest < smallest ? otherSmallest : smallest;
}

// Widens 16-byte extremes by every 16 bytes of wider ones, lane for lane.
template <typename Lanes>
[[gnu::always_inline]] inline void Fold(const Lanes& largest, const Lanes& smallest,
                                        Lanes8& largest8, Lanes8& smallest8) {
    for (size_t at = 0; at < sizeof(Lanes); at += sizeof(Lanes8)) {
        Lanes8 part;
        std::memcpy(&part, reinterpret_cast<const uint8_t*>(&largest) + at, sizeof part);
        largest8 = part > largest8 ? part : largest8;
        std::memcpy(&part, reinterpret_cast<const uint8_t*>(&smallest) + at, sizeof part);
        smallest8 = part < smallest8 ? part : smallest8;
    }
}

// The stretch a vector at a time, four at once while they last and then two, each widening
// extremes of its own so that no comparison waits for the one before. The last vector of whole
// frames overlaps the ones before it where the frames do not fill it: a sample seen twice changes
// no extreme. A left sample after the whole frames, which lacks its right one, is taken on its
// own.
template <typename Lanes>
[[gnu::always_inline]] inline FrameExtremes VectorExtremes(const uint8_t* bytes, int32_t length) {
    constexpr auto kWidth = static_cast<int32_t>(sizeof(Lanes));
    if (length < kWidth) {
        return PlainExtremes(bytes, length);
    }
    const int32_t frameBytes = length - length % kBytesPerFrame;
    Lanes largest;
    std::memcpy(&largest, bytes, sizeof largest);
    Lanes smallest = largest;
    Lanes largest2 = largest;
    Lanes smallest2 = largest;
    Lanes largest3 = largest;
    Lanes smallest3 = largest;
    Lanes largest4 = largest;
    Lanes smallest4 = largest;
    int32_t at = kWidth;
    for (; at + 4 * kWidth <= frameBytes; at += 4 * kWidth) {
        Widen(largest, smallest, bytes + at);
        Widen(largest2, smallest2, bytes + at + kWidth);
        Widen(largest3, smallest3, bytes + at + 2 * kWidth);
        Widen(largest4, smallest4, bytes + at + 3 * kWidth);
    }
    Merge(largest, smallest, largest3, smallest3);
    Merge(largest2, smallest2, largest4, smallest4);
    for (; at + 2 * kWidth <= frameBytes; at += 2 * kWidth) {
        Widen(largest, smallest, bytes + at);
        Widen(largest2, smallest2, bytes + at + kWidth);
    }
    for (; at < frameBytes; at += kWidth) {
        Widen(largest, smallest, bytes + std::min(at, frameBytes - kWidth));
    }
    Lanes8 largest8;
    std::memcpy(&largest8, &largest, sizeof largest8);
    Lanes8 smallest8 = largest8;
    Fold(largest, smallest, largest8, smallest8);
    Fold(largest2, smallest2, largest8, smallest8);
    FrameExtremes found{{INT16_MIN, INT16_MAX, true}, {INT16_MIN, INT16_MAX, true}};
    for (int lane = 0; lane < 8; lane += 2) {
        found.left.largest = std::max(found.left.largest, largest8[lane]);
        found.left.smallest = std::min(found.left.smallest, smallest8[lane]);
        found.right.largest = std::max(found.right.largest, largest8[lane + 1]);
        found.right.smallest = std::min(found.right.smallest, smallest8[lane + 1]);
    }
    if (length - frameBytes >= 2) {
        int16_t sample;
        std::memcpy(&sample, bytes + frameBytes, sizeof sample);
        found.left.largest = std::max(found.left.largest, sample);
        found.left.smallest = std::min(found.left.smallest, sample);
    }
    return found;
}

FrameExtremes Sse2Extremes(const uint8_t* bytes, int32_t length) {
    return VectorExtremes<Lanes8>(bytes, length);
}

__attribute__((target("avx2"))) FrameExtremes Avx2Extremes(const uint8_t* bytes, int32_t length) {
    return VectorExtremes<Lanes16>(bytes, length);
}

__attribute__((target("avx512bw"))) FrameExtremes Avx512Extremes(const uint8_t* bytes,
                                                                 int32_t length) {
    return VectorExtremes<Lanes32>(bytes, length);
}

#endif

VectorUnit WidestVectorUnit() {
    for (const VectorUnit unit : {VectorUnit::Avx512, VectorUnit::Avx2, VectorUnit::Sse2}) {
        if (MachineHas(unit)) {
            return unit;
        }
    }
    return VectorUnit::Plain;
}

std::atomic<VectorUnit>& ChosenUnit() {
    static std::atomic<VectorUnit> unit{WidestVectorUnit()};
    return unit;
}

}  // namespace

bool MachineHas(VectorUnit unit) {
#if defined(__x86_64__) || defined(__i386__)
    // Before constructors have run, the processor's features may not have been read yet.
    __builtin_cpu_init();
    switch (unit) {
        case VectorUnit::Plain:
            return true;
        case VectorUnit::Sse2:
            return __builtin_cpu_supports("sse2");
        case VectorUnit::Avx2:
            return __builtin_cpu_supports("avx2");
        case VectorUnit::Avx512:
            return __builtin_cpu_supports("avx512bw");
    }
    return false;
#else
    return unit == VectorUnit::Plain;
#endif
}

VectorUnit VectorUnitInUse() {
    return ChosenUnit().load(std::memory_order_relaxed);
}

bool UseVectorUnit(VectorUnit unit) {
    if (!MachineHas(unit)) {
        return false;
    }
    ChosenUnit().store(unit, std::memory_order_relaxed);
    return true;
}

FrameExtremes FindFrameExtremes(const uint8_t* bytes, int32_t length) {
#if defined(__x86_64__) || defined(__i386__)
    switch (VectorUnitInUse()) {
        case VectorUnit::Plain:
            break;
        case VectorUnit::Sse2:
            return Sse2Extremes(bytes, length);
        case VectorUnit::Avx2:
            return Avx2Extremes(bytes, length);
        case VectorUnit::Avx512:
            return Avx512Extremes(bytes, length);
    }
#endif
    return PlainExtremes(bytes, length);
}
