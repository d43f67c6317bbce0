#pragma once
// Copies between open files in blocks of 16384 bytes through one block buffer, with an optional
// patch, or with a range written as zeroes.

#include <cstdint>
#include <functional>

namespace platform {
class File;
}

constexpr int32_t kBlockBytes = 16384;

// Called for each block before it is written: the block's file offset, the block buffer
// (kBlockBytes long) and the number of bytes read into it.
using BlockPatch = std::function<void(int32_t offset, uint8_t* block, int32_t bytesRead)>;

// Copies what follows from's position to to's, byte for byte, patching each block when a patch is
// given; without one the kernel may move the bytes where it can, with the same result. Neither
// file is emptied or closed. Returns how many bytes were copied; throws FileError when a file
// cannot be read or written.
int64_t CopyBlocks(platform::File& from, platform::File& to, const BlockPatch& patch = nullptr);

// Copies from, read from its start, to to's position up to from's end, with from's bytes
// [zeroFrom, zeroTo) written as zeroes: the bytes that the block copy gives with the zeroing patch
// of that range. Nothing is zeroed when zeroTo <= zeroFrom or when zeroFrom lies before the start
// or at or past the end. The kernel moves the bytes before and after the range where it can, the
// block loop where it refuses; only the zeroes are written from here. Neither file is emptied or
// closed; throws FileError as the block copy does.
void CopyBlocksZeroing(platform::File& from, platform::File& to, int64_t zeroFrom, int64_t zeroTo);
