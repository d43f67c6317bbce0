#pragma once
// Whole-file copy in blocks of 16384 bytes through one block buffer, with an optional patch.

#include <cstdint>
#include <functional>
#include <string>

namespace platform {
class File;
}

constexpr int32_t kBlockBytes = 16384;

// Called for each block before it is written: the block's file offset, the block buffer
// (kBlockBytes long) and the number of bytes read into it.
using BlockPatch = std::function<void(int32_t offset, uint8_t* block, int32_t bytesRead)>;

// Copies source to destination (created, or emptied if it exists) byte for byte, patching each
// block when a patch is given; without one the kernel may move the bytes where it can, with the
// same result. Throws FileError when a file cannot be opened, read or written.
void CopyFileInBlocks(const std::string& source, const std::string& destination,
                      const BlockPatch& patch = nullptr);

// The same from a source already open for reading, read from its start; it is closed at the end.
void CopyFileInBlocks(platform::File& source, const std::string& destination,
                      const BlockPatch& patch = nullptr);

// The same between two open files: what follows from's position is written at to's, neither is
// emptied or closed. Returns how many bytes were copied.
int64_t CopyBlocks(platform::File& from, platform::File& to, const BlockPatch& patch = nullptr);
// Copies source, open for reading and read from its start, to destination (created, or emptied if
// it exists) with its bytes [zeroFrom, zeroTo) written as zeroes, up to its end: the bytes that
// the block copy gives with the zeroing patch of that range. Nothing is zeroed when zeroTo <=
// zeroFrom or when zeroFrom lies before the start or at or past the end. The kernel moves the
// bytes before and after the range where it can, the block loop where it refuses; only the zeroes
// are written from here. Closes source at the end; throws FileError as the block copy does.
void CopyFileZeroing(platform::File& source, const std::string& destination, int64_t zeroFrom,
                     int64_t zeroTo);
// The same between two open files, from read from its start and to written from its position,
// the bytes [zeroFrom, zeroTo) of from written as zeroes; neither is emptied or closed.
void CopyBlocksZeroing(platform::File& from, platform::File& to, int64_t zeroFrom, int64_t zeroTo);
