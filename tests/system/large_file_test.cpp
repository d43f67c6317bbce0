// Files whose sizes do not fit the 32-bit offsets: longer than 2^31 - 1 bytes, or claiming so in
// their RIFF size field, or with their data chunk beyond that. They are refused at the Open with
// a message, before anything is copied, and the file shown before stays. The long files are
// sparse: a length set by ftruncate costs no disk.

#include "document/audio_data_location.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "res/resource_ids.h"
#include "support/dialog_rig.h"
#include "support/sparse_file.h"
#include "support/wave_file.h"
#include "support/writer_layouts.h"

namespace {

constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();
const std::string kTooLarge =
    "ファイルの長さ、またはヘッダーが示す長さが 2147483647 バイトを超えるため開けません";

Bytes WithRiffField(uint32_t field) {
    Bytes file = WaveBytes(PatternBytes(4000));
    PutLe32(file, 4, field);
    return file;
}

TEST(LargeFileTest, TheRealLengthAndTheRiffClaimMustBothFit) {
    struct Case {
        const char* name;
        Bytes header;
        int64_t fileLength;
        bool fits;
    };
    const Bytes canonical = WaveBytes(PatternBytes(4000));
    const int64_t length = static_cast<int64_t>(canonical.size());
    const Case cases[] = {
        {"canonical", canonical, length, true},
        {"as long as 32 bits count", canonical, kLargest, true},
        {"one byte longer, with a small RIFF size", canonical, kLargest + 1, false},
        {"four gigabytes", canonical, int64_t{1} << 32, false},
        {"RIFF total of exactly 2^31 - 1", WithRiffField(0x7FFFFFF7u), length, true},
        {"RIFF total of 2^31", WithRiffField(0x7FFFFFF8u), length, false},
        {"RIFF size of 2^31", WithRiffField(0x80000000u), length, false},
        {"RIFF size one below its largest", WithRiffField(0xFFFFFFFEu), length, false},
        // A writer streaming to a pipe leaves 0xFFFFFFFF: the file itself is what it claims.
        {"RIFF size left at 0xFFFFFFFF", WithRiffField(0xFFFFFFFFu), length, true},
        {"RIFF size left at 0xFFFFFFFF, file past 2^31 - 1", WithRiffField(0xFFFFFFFFu),
         kLargest + 1, false},
        {"no RIFF size", Bytes{'R', 'I', 'F', 'F', 0xFF, 0xFF, 0xFF}, 7, true},
    };
    for (const Case& c : cases) {
        // Only the header is held; the file runs on to its length.
        const std::optional<platform::DataChunk> data =
            platform::FindDataChunk(layouts::MemoryReader(c.header), c.fileLength, kFrameBytes);
        EXPECT_EQ(FitsThirtyTwoBitOffsets(c.fileLength,
                                          ClaimedRiffEnd(c.header.data(), c.header.size(), data)),
                  c.fits)
            << c.name;
    }
}

// Writes bytes at the start of path and sets its length to length; false when the file system
// cannot hold a file that long.
bool WriteSparse(const std::string& path, const Bytes& start, int64_t length, const Bytes& far = {},
                 int64_t farAt = 0) {
    std::vector<SparseStretch> stretches{{0, start}};
    if (!far.empty()) {
        stretches.push_back({farAt, far});
    }
    return WriteSparse(path, length, stretches);
}

int64_t LengthOf(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const int64_t length = fd < 0 ? -1 : ::lseek(fd, 0, SEEK_END);
    ::close(fd);
    return length;
}

TEST(LargeFileTest, FilesThatDoNotFitAreRefusedAtTheOpenAndTheFileShownBeforeStays) {
    // The canonical header claims 4000 bytes of audio; the file runs on far past them.
    const Bytes small = WaveBytes(PatternBytes(4000));
    // A "junk" chunk of 2^31 bytes before the data chunk, whose header lies beyond 2^31.
    Bytes junkFirst = WaveBytes({}, {}, {});
    junkFirst.resize(36);
    const Bytes junkHeader = {'j', 'u', 'n', 'k', 0, 0, 0, 0x80};
    junkFirst.insert(junkFirst.end(), junkHeader.begin(), junkHeader.end());
    PutLe32(junkFirst, 4, 4000);
    const int64_t dataChunkAt = 44 + (int64_t{1} << 31);
    const Bytes dataHeader = {'d', 'a', 't', 'a', 0xA0, 0x0F, 0, 0};
    struct Case {
        const char* name;
        Bytes start;
        int64_t length;
        Bytes far;
        int64_t farAt;
    };
    const Case cases[] = {
        {"2^31 bytes and a little more, with a small RIFF size",
         small,
         (int64_t{1} << 31) + 4096,
         {},
         0},
        {"the data chunk beyond 2^31", junkFirst, dataChunkAt + 8 + 4000, dataHeader, dataChunkAt},
        {"a RIFF size of 2^31 in a small file",
         WithRiffField(0x80000000u),
         static_cast<int64_t>(small.size()),
         {},
         0},
        {"a RIFF total one beyond 2^31 - 1",
         WithRiffField(0x7FFFFFF8u),
         static_cast<int64_t>(small.size()),
         {},
         0},
    };
    for (const Case& c : cases) {
        DialogRig rig;
        rig.Start();
        const Bytes first = WaveBytes(PatternBytes(20000));
        WriteFileBytes(rig.folder.File("first.wav"), first);
        OpenThroughMenu(rig, rig.folder.File("first.wav"));
        const std::string title = rig.Window().Title();
        const std::string big = rig.folder.File("big.wav");
        if (!WriteSparse(big, c.start, c.length, c.far, c.farAt)) {
            GTEST_SKIP() << "no file of " << c.length << " bytes can be made here";
        }
        OpenThroughMenu(rig, big);
        const std::vector<platform::RecordedMessageBox> boxes = rig.windows.TakeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        const std::string lengthLine =
            "\nbig.wav：16 ビット、2 チャンネル、44100 Hz、" + std::to_string(c.length) + " バイト";
        EXPECT_EQ(boxes[0].text.rfind(kTooLarge + lengthLine, 0), 0u) << boxes[0].text;
        EXPECT_EQ(boxes[0].caption, "ファイルエラー") << c.name;
        EXPECT_EQ(boxes[0].style, platform::kMbOk) << c.name;
        EXPECT_EQ(ReadFileBytes(rig.CopyA()), first) << c.name << ": nothing was copied";
        EXPECT_EQ(rig.dlg.m_nDataBytes, 20000) << c.name;
        EXPECT_EQ(rig.dlg.m_nDataOffset, 44) << c.name;
        EXPECT_EQ(rig.Window().Title(), title) << c.name;
        EXPECT_EQ(LengthOf(big), c.length) << c.name;
    }
}

}  // namespace
