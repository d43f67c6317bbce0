#include "document/block_copy.h"

#include <array>

#include "platform/file.h"

void CopyFileInBlocks(const std::string& source, const std::string& destination,
                      const BlockPatch& patch) {
    platform::File from(source, platform::File::Mode::Read);
    CopyFileInBlocks(from, destination, patch);
}

void CopyFileInBlocks(platform::File& from, const std::string& destination,
                      const BlockPatch& patch) {
    platform::File to(destination, platform::File::Mode::CreateWrite);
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
    }
    from.Close();
    to.Close();
}
