// The copy in blocks, with and without a patch or zeroes, and the kernel's copy that may stand in
// for the block loop.

#include "document/block_copy.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "platform/file_error.h"
#include "repair/zeroing_patch.h"
#include "support/temp_folder.h"
#include "support/wave_file.h"

namespace {

// What the kernel's copy does in this test program: unless a test scripts otherwise, it passes
// every call on to the system call.
struct KernelCopyScript {
    size_t mostPerCall = SIZE_MAX;
    bool interruptsEveryOtherCall = false;
    std::optional<size_t> refusesAfter;  // bytes moved before every later call fails with refusal
    int refusal = 0;
    size_t moved = 0;  // bytes the kernel has moved in all
    int calls = 0;
};

KernelCopyScript kernelCopy;

// The kernel's copy follows script for the life of this object.
struct ScriptedKernelCopy {
    explicit ScriptedKernelCopy(const KernelCopyScript& script) { kernelCopy = script; }
    ~ScriptedKernelCopy() { kernelCopy = KernelCopyScript{}; }
};

}  // namespace

// Stands in for the C library's function in this program, so that the copy meets a kernel that
// refuses, is interrupted or moves a little at a time.
extern "C" ssize_t copy_file_range(int in, off64_t* inOffset, int out, off64_t* outOffset,
                                   size_t length, unsigned int flags) {
    KernelCopyScript& k = kernelCopy;
    ++k.calls;
    if (k.interruptsEveryOtherCall && k.calls % 2 == 1) {
        errno = EINTR;
        return -1;
    }
    size_t allowed = std::min(length, k.mostPerCall);
    if (k.refusesAfter) {
        if (k.moved >= *k.refusesAfter) {
            errno = k.refusal;
            return -1;
        }
        allowed = std::min(allowed, *k.refusesAfter - k.moved);
    }
    const long n = ::syscall(SYS_copy_file_range, in, inOffset, out, outOffset, allowed, flags);
    if (n > 0) {
        k.moved += static_cast<size_t>(n);
    }
    return n;
}

namespace {

using Block = std::pair<int32_t, int32_t>;  // offset, bytes read

// Where got parts from want: empty when they are equal, to the last byte and in length.
std::string Parting(const Bytes& got, const Bytes& want) {
    const auto [g, w] = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
    if (g == got.end() && w == want.end()) {
        return "";
    }
    return "differs from byte " + std::to_string(g - got.begin()) + " of " +
           std::to_string(got.size()) + " bytes, " + std::to_string(want.size()) + " wanted";
}

// The lengths where blocks begin and end, and a length of several MB with a partial last block.
const size_t kLengths[] = {0, 1, 16383, 16384, 16385, 5 * 1048576 + 3};

// The ways a kernel copy may go: all at once, in trickles, refused at once or part way.
struct Kernel {
    const char* name;
    KernelCopyScript script;
};

std::vector<Kernel> Kernels() {
    const auto refusing = [](size_t after, int error) {
        KernelCopyScript script;
        script.refusesAfter = after;
        script.refusal = error;
        return script;
    };
    KernelCopyScript trickling;
    trickling.mostPerCall = 5000;
    trickling.interruptsEveryOtherCall = true;
    return {
        {"copying all", {}},
        {"5000 bytes a call, interrupted every other call", trickling},
        {"other file systems", refusing(0, EXDEV)},
        {"no such call", refusing(0, ENOSYS)},
        {"unsupported after 20001 bytes", refusing(20001, EOPNOTSUPP)},
        {"invalid after 16384 bytes", refusing(16384, EINVAL)},
        {"refused after 3 MB and 7 bytes", refusing(3 * 1048576 + 7, EXDEV)},
    };
}

// Copies the file source over destination, opened as a new version opens them; returns what the
// copy returns.
int64_t CopyFile(const std::string& source, const std::string& destination,
                 const BlockPatch& patch = nullptr) {
    platform::File from(source, platform::File::Mode::Read);
    platform::File to(destination, platform::File::Mode::CreateWrite);
    return CopyBlocks(from, to, patch);
}

TEST(BlockCopyTest, WithoutAPatchEveryKernelGivesTheBlockLoopsBytes) {
    for (const Kernel& kernel : Kernels()) {
        for (const size_t length : kLengths) {
            TempFolder folder;
            const Bytes source = PatternBytes(length, static_cast<uint32_t>(length));
            WriteFileBytes(folder.File("source"), source);
            WriteFileBytes(folder.File("copy"), PatternBytes(length + 70000, 9));
            SCOPED_TRACE(std::string(kernel.name) + ", " + std::to_string(length) + " bytes");
            ScriptedKernelCopy scripted(kernel.script);
            int64_t copied = -1;
            EXPECT_NO_THROW(copied = CopyFile(folder.File("source"), folder.File("copy")));
            EXPECT_EQ(copied, static_cast<int64_t>(length));
            EXPECT_EQ(Parting(ReadFileBytes(folder.File("copy")), source), "");
            EXPECT_EQ(kernelCopy.moved,
                      std::min(length, kernel.script.refusesAfter.value_or(length)))
                << "what the kernel moved";
        }
    }
}

TEST(BlockCopyTest, WithAPatchEveryBlockIsPatchedAtItsOffsetAndSizeInOrder) {
    // Each byte changes by its block's offset, its place in the block and the block's size, so a
    // block patched at the wrong offset or with the wrong size leaves other bytes.
    auto patchBlock = [](int32_t offset, uint8_t* block, int32_t read) {
        for (int32_t k = 0; k < read; ++k) {
            block[k] = static_cast<uint8_t>(block[k] ^ (offset / 16384 * 31 + k * 7 + read));
        }
    };
    for (const size_t length : kLengths) {
        TempFolder folder;
        const Bytes source = PatternBytes(length, static_cast<uint32_t>(length) + 1);
        WriteFileBytes(folder.File("source"), source);
        WriteFileBytes(folder.File("copy"), PatternBytes(length + 70000, 9));
        // The block loop, plainly: blocks of 16384 bytes and a shorter last one.
        Bytes expected = source;
        std::vector<Block> blocks;
        for (size_t offset = 0; offset < length; offset += 16384) {
            const auto read = static_cast<int32_t>(std::min<size_t>(16384, length - offset));
            patchBlock(static_cast<int32_t>(offset), expected.data() + offset, read);
            blocks.emplace_back(static_cast<int32_t>(offset), read);
        }
        std::vector<Block> seen;
        const int64_t copied = CopyFile(folder.File("source"), folder.File("copy"),
                                        [&](int32_t offset, uint8_t* block, int32_t read) {
                                            seen.emplace_back(offset, read);
                                            patchBlock(offset, block, read);
                                        });
        EXPECT_EQ(copied, static_cast<int64_t>(length));
        EXPECT_EQ(Parting(ReadFileBytes(folder.File("copy")), expected), "") << length;
        EXPECT_EQ(seen, blocks) << length;
    }
}

// Files of this process cannot grow beyond limit bytes for the life of this object; the signal
// that such a write raises is ignored, so that the write fails instead.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        const struct rlimit lower = {limit, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &lower);
        savedSignal_ = ::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, savedSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    struct rlimit saved_ {};
    sighandler_t savedSignal_;
};

TEST(BlockCopyTest, ADestinationWithoutRoomIsReportedWithItsPathNeverCutShort) {
    const BlockPatch patches[] = {nullptr, [](int32_t, uint8_t*, int32_t) {}};
    for (const BlockPatch& patch : patches) {
        TempFolder folder;
        WriteFileBytes(folder.File("source"), PatternBytes(300000));
        const FileSizeLimit limit(100000);
        try {
            CopyFile(folder.File("source"), folder.File("copy"), patch);
            ADD_FAILURE() << "no error " << (patch ? "with" : "without") << " a patch";
        } catch (const platform::FileError& error) {
            EXPECT_EQ(error.Cause(), platform::FileErrorCause::DiskFull);
            EXPECT_EQ(error.Path(), folder.File("copy"));
        }
    }
}

}  // namespace

namespace {

// The bytes of source copied with the zeroing patch of [from, to), by the block loop.
Bytes ZeroedByTheBlockLoop(const std::string& source, const std::string& scratch, int64_t from,
                           int64_t to) {
    ZeroingState state = ZeroingState::Before;
    CopyFile(source, scratch, [&](int32_t offset, uint8_t* block, int32_t) {
        state =
            ZeroBlock(state, static_cast<int32_t>(from), static_cast<int32_t>(to), offset, block);
    });
    return ReadFileBytes(scratch);
}

TEST(BlockCopyTest, AZeroedCopyHasTheZeroingPatchsBytesAndTheKernelMovesAllTheRest) {
    struct Range {
        int64_t from;
        int64_t to;
    };
    constexpr int64_t kLength = 3 * 16384 + 5;
    const Range ranges[] = {
        {100, 200},
        {16000, 40000},
        {0, 16384},
        {16383, 16385},
        {30000, kLength},
        {30000, kLength + 9000},
        {kLength - 1, 1000},
        {kLength - 1, kLength},
        {kLength, kLength + 50},
        {500, 500},
        {700, 600},
        {-10, 300},
        {0, kLength},
    };
    TempFolder folder;
    const Bytes source = PatternBytes(kLength, 77);
    WriteFileBytes(folder.File("source"), source);
    for (const Range& range : ranges) {
        const Bytes expected = ZeroedByTheBlockLoop(folder.File("source"), folder.File("reference"),
                                                    range.from, range.to);
        ASSERT_EQ(expected.size(), source.size());
        // The range's bytes inside the file, where the patch zeroes any.
        const bool zeroes = range.from >= 0 && range.from < kLength && range.from < range.to;
        const auto zeroed =
            static_cast<size_t>(zeroes ? std::min(range.to, kLength) - range.from : 0);
        for (const Kernel& kernel : Kernels()) {
            SCOPED_TRACE(std::string(kernel.name) + ", [" + std::to_string(range.from) + ", " +
                         std::to_string(range.to) + ")");
            WriteFileBytes(folder.File("copy"), PatternBytes(kLength + 70000, 9));
            ScriptedKernelCopy scripted(kernel.script);
            {
                platform::File from(folder.File("source"), platform::File::Mode::Read);
                platform::File to(folder.File("copy"), platform::File::Mode::CreateWrite);
                CopyBlocksZeroing(from, to, range.from, range.to);
            }
            EXPECT_EQ(Parting(ReadFileBytes(folder.File("copy")), expected), "");
            // The bytes that are not zeroes go by the kernel, as far as it copies.
            EXPECT_EQ(kernelCopy.moved,
                      std::min(source.size() - zeroed,
                               kernel.script.refusesAfter.value_or(source.size())));
        }
    }
}

TEST(BlockCopyTest, AZeroedCopyWithoutRoomIsReportedWithItsPath) {
    // The limit falls inside the zeroes, then inside the bytes after them.
    const std::pair<int64_t, int64_t> ranges[] = {{50000, 150000}, {20000, 30000}};
    for (const auto& [zeroFrom, zeroTo] : ranges) {
        TempFolder folder;
        WriteFileBytes(folder.File("source"), PatternBytes(300000));
        const FileSizeLimit limit(100000);
        platform::File from(folder.File("source"), platform::File::Mode::Read);
        platform::File to(folder.File("copy"), platform::File::Mode::CreateWrite);
        try {
            CopyBlocksZeroing(from, to, zeroFrom, zeroTo);
            ADD_FAILURE() << "no error with zeroes from " << zeroFrom;
        } catch (const platform::FileError& error) {
            EXPECT_EQ(error.Cause(), platform::FileErrorCause::DiskFull) << zeroFrom;
            EXPECT_EQ(error.Path(), folder.File("copy")) << zeroFrom;
        }
    }
}

}  // namespace
