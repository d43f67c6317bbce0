// The zeroing patch of a silence, block by block.

#include "repair/zeroing_patch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/block_copy.h"
#include "support/wave_file.h"

namespace {

using State = ZeroingState;

// The bytes with [from, to) zeroed where it lies in them.
Bytes Zeroed(Bytes bytes, int64_t from, int64_t to) {
    for (int64_t i = std::max<int64_t>(from, 0); i < to && i < static_cast<int64_t>(bytes.size());
         ++i) {
        bytes[i] = 0;
    }
    return bytes;
}

TEST(ZeroingPatchTest, ZeroesExactlyTheRangeBlockByBlock) {
    struct Case {
        const char* what;
        int32_t from;
        int32_t to;
        // The state after each block: B before, I inside, D done.
        std::string states;
    };
    // Four blocks, at 0, 16384, 32768 and 49152, the last one 848 bytes long.
    const Case cases[] = {
        {"across three blocks", 16000, 40000, "IIDD"},
        {"ending on a block boundary", 10000, 32768, "IIDD"},
        {"inside one block", 20000, 20100, "BDDD"},
        {"longer than a block", 100, 49160, "IIID"},
        {"past the end", 45000, 70000, "BBII"},
        {"empty", 300, 300, "DDDD"},
        {"reversed", 500, 400, "DDDD"},
        {"from past the end", 60000, 61000, "BBBD"},
        {"from past the last block", 70000, 71000, "BBBB"},
    };
    Bytes file(50000);
    for (size_t i = 0; i < file.size(); ++i) {
        file[i] = static_cast<uint8_t>(1 + i % 251);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The block copy: each block read into the block buffer, patched, and its bytes kept.
        Bytes copy;
        std::string states;
        State state = State::Before;
        for (size_t offset = 0; offset < file.size(); offset += kBlockBytes) {
            std::vector<uint8_t> block(kBlockBytes, 0xEE);
            const size_t read = std::min<size_t>(kBlockBytes, file.size() - offset);
            std::copy_n(file.begin() + offset, read, block.begin());
            state = ZeroBlock(state, c.from, c.to, static_cast<int32_t>(offset), block.data());
            states += state == State::Before ? 'B' : state == State::Inside ? 'I' : 'D';
            copy.insert(copy.end(), block.begin(), block.begin() + read);
        }
        EXPECT_EQ(copy, Zeroed(file, c.from, c.to));
        EXPECT_EQ(states, c.states);
    }
}

}  // namespace
