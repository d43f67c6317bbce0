// The scan pair reads each column once: the right scan that follows a left scan shows what its
// own reads would show, whatever changed in between, and whether or not it read the file itself.

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_error.h"
#include "support/dialog_rig.h"
#include "support/wave_file.h"

namespace {

using namespace colours;

// 20000 frames of a signal whose channels differ, with a header that claims 1000 frames more, so
// that the widest view's last columns read past the file's end.
Bytes Frames(int32_t seed) {
    std::vector<int16_t> left;
    std::vector<int16_t> right;
    for (int32_t k = 0; k < 20000; ++k) {
        left.push_back(static_cast<int16_t>(((k * 7919 + seed) % 6001) * 5 - 15000));
        right.push_back(static_cast<int16_t>(((k * 104729 + seed) % 3001) * 9 - 13500));
    }
    return StereoFrames(left, right);
}

Bytes ClaimingMore(Bytes file) {
    constexpr uint32_t kClaimed = 4000;
    PutLe32(file, 4, static_cast<uint32_t>(file.size() - 8 + kClaimed));
    PutLe32(file, 40, static_cast<uint32_t>(file.size() - 44 + kClaimed));
    return file;
}

// The right channel's rows as the right scan's own reads give them, worked out from the file's
// bytes: column i reads its step bytes from 2 bytes after the left channel's column and examines
// each whole right sample that the reads delivered.
struct Rows {
    std::vector<int16_t> maxima;
    std::vector<int16_t> minima;
};

Rows RightRowsOf(const Bytes& file, const CWaveRepairDlg& dlg) {
    const int32_t step = dlg.m_nColumnStep;
    const int64_t len = std::max(step, 0);
    Rows rows;
    for (int32_t i = 0; i < kColumns; ++i) {
        const int64_t from = int64_t{dlg.m_nDataOffset} + dlg.m_nViewStart + int64_t{i} * step + 2;
        const int64_t delivered =
            std::clamp<int64_t>(static_cast<int64_t>(file.size()) - from, 0, len);
        int32_t maximum = -100000;
        int32_t minimum = 100000;
        if (delivered >= 2) {
            for (int64_t j = 0; j + 1 < delivered; j += 4) {
                const auto sample = static_cast<int16_t>(file[from + j] | file[from + j + 1] << 8);
                maximum = std::max(maximum, sample / dlg.m_nAmpDivisor);
                minimum = std::min(minimum, sample / dlg.m_nAmpDivisor);
            }
        } else {
            maximum = -74;
        }
        rows.maxima.push_back(static_cast<int16_t>(std::clamp(maximum, -74, 74)));
        rows.minima.push_back(static_cast<int16_t>(std::clamp(minimum, -74, 74)));
    }
    return rows;
}

Rows RightRowsShown(const CWaveRepairDlg& dlg) {
    return Rows{std::vector<int16_t>(dlg.m_envelope[2], dlg.m_envelope[2] + kColumns),
                std::vector<int16_t>(dlg.m_envelope[3], dlg.m_envelope[3] + kColumns)};
}

// Gives path a modification time a second later than its own, as a later write would.
void MoveModificationTime(const std::string& path) {
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    struct timespec times[2] = {info.st_atim, info.st_mtim};
    times[1].tv_sec += 1;
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

struct Opened : DialogRig {
    std::string take = folder.File("take.wav");

    Opened() {
        Start();
        WriteFileBytes(take, ClaimingMore(WaveBytes(Frames(1))));
        OpenThroughMenu(*this, take);
        // Both copies hold the file; B a version of other samples but the same length.
        WriteFileBytes(CopyB(), ClaimingMore(WaveBytes(Frames(2))));
    }

    void View(int32_t start, double fraction, int32_t divisor) {
        dlg.m_nViewStart = start;
        dlg.m_dViewFraction = fraction;
        dlg.m_nAmpDivisor = divisor;
    }
};

TEST(ScanPairTest, TheRightScanShowsWhatItsOwnReadsWouldWhateverChangedSinceTheLeftScan) {
    struct Case {
        const char* change;
        std::function<void(Opened&)> between;
    };
    const Case cases[] = {
        {"nothing", [](Opened&) {}},
        {"the view start, by one frame", [](Opened& o) { o.dlg.m_nViewStart += 4; }},
        {"the divisor", [](Opened& o) { o.dlg.m_nAmpDivisor = 10; }},
        {"the step", [](Opened& o) { o.dlg.m_dViewFraction *= 0.5; }},
        {"the data offset", [](Opened& o) { o.dlg.m_nDataOffset += 2; }},
        {"the active copy", [](Opened& o) { o.dlg.m_nActiveCopy = 1; }},
        {"the contents, rewritten",
         [](Opened& o) {
             WriteFileBytes(o.CopyA(), ClaimingMore(WaveBytes(Frames(3))));
             MoveModificationTime(o.CopyA());
         }},
        {"the file, replaced under its name",
         [](Opened& o) {
             const std::string other = o.folder.File("other.wav");
             WriteFileBytes(other, ClaimingMore(WaveBytes(Frames(4))));
             ASSERT_EQ(std::rename(other.c_str(), o.CopyA().c_str()), 0);
         }},
    };
    // The whole file with short reads at its end, a view inside it, and one of a frame a column.
    struct View {
        int32_t start;
        double fraction;
        int32_t divisor;
    };
    const View views[] = {{0, 1, 410}, {2040, 375 * 0.0016, 61}, {400, 0.16, 20}};
    for (const View& view : views) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.change) + ", view from " + std::to_string(view.start));
            Opened o;
            o.View(view.start, view.fraction, view.divisor);
            o.dlg.ScanLeftChannel();
            c.between(o);
            o.dlg.ScanRightChannel();
            const Rows shown = RightRowsShown(o.dlg);
            const Bytes active = ReadFileBytes(o.dlg.m_nActiveCopy == 0 ? o.CopyA() : o.CopyB());
            o.dlg.m_nColumnStep = o.dlg.ComputeColumnStep();
            const Rows expected = RightRowsOf(active, o.dlg);
            EXPECT_EQ(shown.maxima, expected.maxima);
            EXPECT_EQ(shown.minima, expected.minima);
        }
    }
}

TEST(ScanPairTest, ALeftScanStoppedByAFileErrorLeavesTheRightScanToReadItself) {
    Opened o;
    o.View(0, 1, 410);
    o.dlg.ScanLeftChannel();
    o.dlg.ScanRightChannel();
    // Column 0 of the left channel now lies 2 bytes before the file's start, that of the right
    // channel at its first byte.
    o.View(-46, 1, 410);
    EXPECT_THROW(o.dlg.ScanLeftChannel(), platform::FileError);
    o.dlg.ScanRightChannel();
    const Rows expected = RightRowsOf(ReadFileBytes(o.CopyA()), o.dlg);
    EXPECT_EQ(RightRowsShown(o.dlg).maxima, expected.maxima);
    EXPECT_EQ(RightRowsShown(o.dlg).minima, expected.minima);
}

TEST(ScanPairTest, TheRightScanOfAPairDrawsTheColumnsItWasGiven) {
    Opened o;
    o.View(0, 1, 410);
    o.dlg.ScanLeftChannel();
    o.dlg.ScanRightChannel();
    const Rows pair = RightRowsShown(o.dlg);
    ASSERT_GE(o.dlg.m_nColumnStep, 8) << "drawn as segments";
    // The segment from the maximum down to the pixel above the minimum, in columns with samples.
    for (const int32_t c : {0, 300, 400}) {
        ASSERT_GT(pair.maxima[c], pair.minima[c]) << c;
        EXPECT_EQ(PanelPixel(o, false, c, 74 - pair.maxima[c]), kWhite) << c;
        EXPECT_EQ(PanelPixel(o, false, c, 75 - pair.maxima[c]), kBlue) << c;
        EXPECT_EQ(PanelPixel(o, false, c, 74 - pair.minima[c]), kBlue) << c;
        EXPECT_EQ(PanelPixel(o, false, c, 75 - pair.minima[c]), kWhite) << c;
    }
}

}  // namespace
