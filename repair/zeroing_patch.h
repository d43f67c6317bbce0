#pragma once
// Silencing during a block copy: the file bytes [from, to) zeroed block by block, in file order.

#include <cstdint>

// Where the copy stands against the range: not yet at from, inside the range, or past to.
enum class ZeroingState { Before, Inside, Done };

// Zeroes the part of one block buffer (kBlockBytes long, holding the file bytes from
// blockOffset) that the range [from, to) covers, given the state that the previous block left;
// returns the state for the next block. Nothing is zeroed when to <= from or when no block holds
// from; when to lies past the last block, the zeros run to its end.
ZeroingState ZeroBlock(ZeroingState state, int32_t from, int32_t to, int32_t blockOffset,
                       uint8_t* block);
