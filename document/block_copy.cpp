#include "document/block_copy.h"

#include <array>

#include "platform/file.h"

namespace {

// Bytes asked of the kernel at a time, below its cap of about 2 GiB a call.
constexpr size_t kKernelCopyBytes = size_t{1} << 30;

}  // namespace

void CopyFileInBlocks(const std::string& source, const std::string& destination,
                      const BlockPatch& patch) {
    platform::File from(source, platform::File::Mode::Read);
    CopyFileInBlocks(from, destination, patch);
}

void CopyFileInBlocks(platform::File& from, const std::string& destination,
                      const BlockPatch& patch) {
    platform::File to(destination, platform::File::Mode::CreateWrite);
    CopyBlocks(from, to, patch);
    from.Close();
    to.Close();
}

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
