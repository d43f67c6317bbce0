#include "repair/zeroing_patch.h"

#include <algorithm>

#include "document/block_copy.h"

namespace {

// Whether the block from offset holds the file byte at position; counted in 64 bits, so that the
// last block of a large file has an end.
bool Holds(int32_t blockOffset, int32_t position) {
    return blockOffset <= position && int64_t{position} < int64_t{blockOffset} + kBlockBytes;
}

void Zero(uint8_t* block, int32_t begin, int32_t end) {
    std::fill(block + begin, block + end, uint8_t{0});
}

}  // namespace

ZeroingState ZeroBlock(ZeroingState state, int32_t from, int32_t to, int32_t blockOffset,
                       uint8_t* block) {
    switch (state) {
        case ZeroingState::Before:
            if (!Holds(blockOffset, from)) {
                return ZeroingState::Before;
            }
            if (int64_t{to} < int64_t{blockOffset} + kBlockBytes) {
                if (from < to) {
                    Zero(block, from - blockOffset, to - blockOffset);
                }
                return ZeroingState::Done;
            }
            Zero(block, from - blockOffset, kBlockBytes);
            return ZeroingState::Inside;
        case ZeroingState::Inside:
            if (Holds(blockOffset, to)) {
                // Nothing when to falls on this block's first byte.
                Zero(block, 0, to - blockOffset);
                return ZeroingState::Done;
            }
            Zero(block, 0, kBlockBytes);
            return ZeroingState::Inside;
        case ZeroingState::Done:
            break;
    }
    return ZeroingState::Done;
}
