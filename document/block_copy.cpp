#include "document/block_copy.h"

#include <array>

#include "platform/file.h"

void CopyFileInBlocks(const std::string& source, const std::string& destination,
                      const BlockPatch& patch) {
    // 1.
    platform::File from(source, platform::File::Mode::Read);
    platform::File to(destination, platform::File::Mode::CreateWrite);
    std::array<uint8_t, kBlockBytes> block;
    int32_t offset = 0;
    for (;;) {
        // 2.
        const size_t read = from.Read(block.data(), block.size());
        if (read == 0) {
            break;
        }
        // 3.
        if (patch) {
            patch(offset, block.data(), static_cast<int32_t>(read));
        }
        // 4.
        to.Write(block.data(), read);
        offset += static_cast<int32_t>(read);
    }
    // 5.
    from.Close();
    to.Close();
}
