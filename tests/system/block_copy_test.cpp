// Whole-file copy in blocks, with and without a patch.

#include "document/block_copy.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/file.h"
#include "platform/file_error.h"
#include "support/temp_folder.h"
#include "support/wave_file.h"

namespace {

using Block = std::pair<int32_t, int32_t>;  // offset, bytes read

TEST(BlockCopyTest, CopiesByteForByteAndShowsThePatchEveryBlock) {
    struct Case {
        size_t length;
        std::vector<Block> blocks;
    };
    const Case cases[] = {
        {0, {}},
        {100, {{0, 100}}},
        {16384 * 3, {{0, 16384}, {16384, 16384}, {32768, 16384}}},
        {16384 * 2 + 5, {{0, 16384}, {16384, 16384}, {32768, 5}}},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const Bytes source = PatternBytes(c.length, static_cast<uint32_t>(c.length));
        WriteFileBytes(folder.File("source"), source);
        std::vector<Block> seen;
        CopyFileInBlocks(
            folder.File("source"), folder.File("copy"),
            [&seen](int32_t offset, uint8_t*, int32_t read) { seen.emplace_back(offset, read); });
        EXPECT_EQ(ReadFileBytes(folder.File("copy")), source) << c.length;
        EXPECT_EQ(seen, c.blocks) << c.length;
    }
}

TEST(BlockCopyTest, WritesWhatThePatchLeftAndEmptiesALongerDestination) {
    TempFolder folder;
    const Bytes source = PatternBytes(16384 + 10);
    WriteFileBytes(folder.File("source"), source);
    WriteFileBytes(folder.File("copy"), PatternBytes(100000, 7));
    CopyFileInBlocks(folder.File("source"), folder.File("copy"),
                     [](int32_t offset, uint8_t* block, int32_t read) {
                         block[read - 1] = static_cast<uint8_t>(offset == 0 ? 0xAA : 0xBB);
                     });
    Bytes expected = source;
    expected[16383] = 0xAA;
    expected[16384 + 9] = 0xBB;
    EXPECT_EQ(ReadFileBytes(folder.File("copy")), expected);
}

TEST(BlockCopyTest, MissingSourceLeavesTheDestinationAlone) {
    TempFolder folder;
    const Bytes kept = PatternBytes(50);
    WriteFileBytes(folder.File("copy"), kept);
    try {
        CopyFileInBlocks(folder.File("missing"), folder.File("copy"));
        FAIL() << "no error";
    } catch (const platform::FileError& error) {
        EXPECT_EQ(error.Cause(), platform::FileErrorCause::NotFound);
        EXPECT_EQ(error.Path(), folder.File("missing"));
    }
    EXPECT_EQ(ReadFileBytes(folder.File("copy")), kept);
}

TEST(BlockCopyTest, DestinationHeldByAnotherOpenerKeepsItsBytes) {
    TempFolder folder;
    WriteFileBytes(folder.File("source"), PatternBytes(10));
    const Bytes kept = PatternBytes(50, 3);
    WriteFileBytes(folder.File("copy"), kept);
    platform::File holder(folder.File("copy"), platform::File::Mode::Read);
    EXPECT_THROW(CopyFileInBlocks(folder.File("source"), folder.File("copy")), platform::FileError);
    EXPECT_EQ(ReadFileBytes(folder.File("copy")), kept);
}

}  // namespace
