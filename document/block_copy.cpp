#include "document/block_copy.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/file.h"

namespace {

// Bytes asked of the kernel at a time, below its cap of about 2 GiB a call.
constexpr size_t kKernelCopyBytes = size_t{1} << 30;

using BlockBuffer = std::array<uint8_t, kBlockBytes>;

// Moves bytes from from's position to to's until count bytes have moved or from ends, by the
// kernel while it copies and then through block; returns how many moved.
int64_t MoveBytes(platform::File& from, platform::File& to, int64_t count, BlockBuffer& block) {
    int64_t moved = 0;
    bool byKernel = true;
    while (moved < count) {
        const auto rest = static_cast<uint64_t>(count - moved);
        if (byKernel) {
            const std::optional<size_t> n = from.CopyRangeTo(
                to, static_cast<size_t>(std::min<uint64_t>(rest, kKernelCopyBytes)));
            if (!n) {
                byKernel = false;
            } else if (*n == 0) {
                break;
            } else {
                moved += static_cast<int64_t>(*n);
            }
            continue;
        }
        const size_t read =
            from.Read(block.data(), static_cast<size_t>(std::min<uint64_t>(rest, block.size())));
        if (read == 0) {
            break;
        }
        to.Write(block.data(), read);
        moved += static_cast<int64_t>(read);
    }
    return moved;
}

// Zeroes to write from: larger than a block, since a write's own cost weighs on every call. It is
// never written, so its pages stay the system's one page of zeroes and take no memory.
constexpr size_t kZeroBytes = size_t{1} << 20;
const std::array<uint8_t, kZeroBytes> kZeroes{};

void WriteZeroes(platform::File& to, int64_t count) {
    for (int64_t left = count; left > 0;) {
        const auto n = static_cast<size_t>(std::min<int64_t>(left, kZeroBytes));
        to.Write(kZeroes.data(), n);
        left -= static_cast<int64_t>(n);
    }
}

}  // namespace

int64_t CopyBlocks(platform::File& from, platform::File& to, const BlockPatch& patch) {
    int64_t copied = 0;
    if (!patch) {
        // Without a patch the kernel may move the bytes itself. Where it refuses, the block loop
        // goes on from the positions it reached; where it ends, the loop's first read finds the
        // end too, so the copy ends where the source does, whoever moved the bytes.
        while (const size_t moved = from.CopyRangeTo(to, kKernelCopyBytes).value_or(0)) {
            copied += static_cast<int64_t>(moved);
        }
    }
    std::array<uint8_t, kBlockBytes> block;
    int32_t offset = 0;
    for (;;) {
        const size_t read = from.Read(block.data(), block.size());
        if (read == 0) {
            break;
        }
        if (patch) {
            patch(offset, block.data(), static_cast<int32_t>(read));
        }
        to.Write(block.data(), read);
        offset += static_cast<int32_t>(read);
        copied += static_cast<int64_t>(read);
    }
    return copied;
}

void CopyBlocksZeroing(platform::File& from, platform::File& to, int64_t zeroFrom, int64_t zeroTo) {
    const int64_t length = from.Length();
    const bool zeroes = zeroFrom >= 0 && zeroFrom < length && zeroFrom < zeroTo;
    const int64_t first = zeroes ? zeroFrom : length;
    const int64_t end = zeroes ? std::min(zeroTo, length) : length;
    BlockBuffer block;
    // A source that ends before its length said gets no zeroes past its end.
    if (MoveBytes(from, to, first, block) == first) {
        WriteZeroes(to, end - first);
        from.Seek(end);
        MoveBytes(from, to, INT64_MAX, block);
    }
}
