// One mapping from a column to bytes: what the scan draws in a column is what zoom-in, the repair
// and silencing take that column for, whatever chunks lie before the audio and at every level.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "res/resource_ids.h"
#include "support/crossfade_oracle.h"
#include "support/dialog_rig.h"
#include "support/metadata_chunks.h"
#include "support/wave_file.h"

namespace {

using namespace colours;

// A million bytes of quiet audio, every sample within kQuiet of 0 and differing from its
// neighbours, with one click of three frames in both channels.
constexpr int32_t kDataBytes = 1000000;
constexpr int32_t kQuiet = 800;
constexpr int16_t kLeftClick[] = {30000, 29000, 30000};
constexpr int16_t kRightClick[] = {-30000, -29000, -30000};

Bytes Recording(const std::vector<Chunk>& before, int32_t clickFrame) {
    const size_t frames = kDataBytes / 4;
    std::vector<int16_t> left(frames);
    std::vector<int16_t> right(frames);
    for (size_t i = 0; i < frames; ++i) {
        left[i] = static_cast<int16_t>(static_cast<int32_t>(i * 37 % 1601) - kQuiet);
        right[i] = static_cast<int16_t>(static_cast<int32_t>((i * 53 + 11) % 1201) - 600);
    }
    for (size_t k = 0; k < 3; ++k) {
        left[static_cast<size_t>(clickFrame) + k] = kLeftClick[k];
        right[static_cast<size_t>(clickFrame) + k] = kRightClick[k];
    }
    return WaveBytes(StereoFrames(left, right), {}, before);
}

// The view: the data offset of column 0, the share of the data shown and bytes per column.
struct View {
    int32_t start;
    double fraction;
    int32_t step;
};

int32_t StepOf(double fraction) {
    const auto step = static_cast<int32_t>(kDataBytes * fraction * 0.0016);
    return step - step % 4;
}

// The zoom-ins that lead to levels 1 to 4, each on the columns [start, end) of the view before
// it; the view after each starts at the first byte that the scan drew in column start.
struct Selection {
    int32_t start;
    int32_t end;
};
const Selection kZoomPath[] = {{200, 400}, {100, 300}, {250, 400}, {300, 400}};

View ViewAt(int32_t level) {
    View view{0, 1.0, StepOf(1.0)};
    for (int32_t k = 0; k < level; ++k) {
        const Selection& s = kZoomPath[k];
        view.fraction = (s.end - s.start) * 0.0016 * view.fraction;
        view.start = view.start + s.start * view.step;
        view.step = StepOf(view.fraction);
    }
    return view;
}

// Drags over the panels so that the columns [start, end) turn yellow.
void Select(DialogRig& rig, int32_t start, int32_t end) {
    rig.Window().MovePointer({start + 122, 80});
    rig.Window().LeftButtonDown();
    rig.Window().MovePointer({end + 120, 80});
    rig.Window().LeftButtonUp();
    ASSERT_EQ(rig.dlg.m_nSelStart, start);
    ASSERT_EQ(rig.dlg.m_nSelEnd, end);
}

// The offset of the first byte in which two files differ, their common length when one is a
// prefix of the other, or -1 when they are equal.
int64_t FirstDifference(const Bytes& a, const Bytes& b) {
    if (a == b) {
        return -1;
    }
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) {
        ++i;
    }
    return static_cast<int64_t>(i);
}

bool Loud(int16_t envelopeValue) {
    return std::abs(envelopeValue) >= 70;
}

struct Header {
    const char* name;
    std::vector<Chunk> before;
    int32_t dataOffset;
};

// Selections of three columns at the left, in the middle and at the right of the panel; the
// click's first frame is the first frame of the selection's first column.
constexpr int32_t kPlaces[] = {4, 300, 620};

TEST(ColumnMappingTest, TheYellowColumnsAreTheBytesThatAreZoomedOntoRepairedAndSilenced) {
    const Header headers[] = {
        {"44-byte header", {}, 44},
        {"2 KB of LIST before the audio", {CommentChunk(2048)}, 44 + 2056},
        {"70 KB of iXML before the audio", {IxmlChunk(70 * 1024)}, 44 + 8 + 70 * 1024},
    };
    ASSERT_EQ(ViewAt(4).step, 4) << "one frame a column at the deepest level";
    for (const Header& header : headers) {
        for (int32_t level = 0; level <= 4; ++level) {
            for (int32_t place : kPlaces) {
                SCOPED_TRACE(std::string(header.name) + ", level " + std::to_string(level) +
                             ", column " + std::to_string(place));
                const View view = ViewAt(level);
                const int32_t clickData = view.start + place * view.step;
                const Bytes original = Recording(header.before, clickData / 4);
                DialogRig rig;
                rig.Start();
                WriteFileBytes(rig.folder.File("take.wav"), original);
                OpenThroughMenu(rig, rig.folder.File("take.wav"));
                ASSERT_EQ(rig.dlg.m_nDataOffset, header.dataOffset);

                // Each zoom-in starts the view at the first byte of the selected column.
                for (int32_t k = 0; k < level; ++k) {
                    const View before = ViewAt(k);
                    Select(rig, kZoomPath[k].start, kZoomPath[k].end);
                    rig.Window().Command(IDC_ZOOM_IN);
                    ASSERT_EQ(rig.dlg.m_nViewStart,
                              before.start + kZoomPath[k].start * before.step);
                }
                ASSERT_EQ(rig.dlg.m_nZoomLevel, level);
                ASSERT_EQ(rig.dlg.m_nViewStart, view.start);
                ASSERT_EQ(rig.dlg.m_nColumnStep, view.step);

                // The click is drawn in the first selected column (at one frame a column, in all
                // three), and nowhere beside the selection.
                const int32_t start = place;
                const int32_t end = place + 3;
                for (int32_t c = start; c < (view.step == 4 ? end : start + 1); ++c) {
                    EXPECT_TRUE(Loud(rig.dlg.m_envelope[0][c])) << c;
                    EXPECT_TRUE(Loud(rig.dlg.m_envelope[3][c])) << c;
                }
                EXPECT_FALSE(Loud(rig.dlg.m_envelope[0][start - 1]));
                EXPECT_FALSE(Loud(rig.dlg.m_envelope[0][end]));
                Select(rig, start, end);
                EXPECT_EQ(PanelPixel(rig, true, start, 0), kYellow);
                EXPECT_EQ(PanelPixel(rig, true, end - 1, 0), kYellow);
                EXPECT_EQ(PanelPixel(rig, true, end, 0), kWhite);

                // The bytes of the yellow columns, as the scan read them.
                const int32_t from = header.dataOffset + view.start + start * view.step;
                const int32_t to = header.dataOffset + view.start + end * view.step;
                rig.Window().Command(IDC_REPAIR);
                ASSERT_TRUE(rig.windows.TakeMessageBoxes().empty());
                EXPECT_EQ(rig.dlg.m_nRepairFrom, from);
                EXPECT_EQ(rig.dlg.m_nRepairTo, to);
                const Bytes repaired = ReadFileBytes(rig.CopyB());
                EXPECT_EQ(FirstDifference(repaired, Crossfaded(original, from, to, {0, 1})), -1);
                for (int32_t at = from; at < to; at += 2) {
                    ASSERT_LE(std::abs(SampleAt(repaired, at)), kQuiet) << "the click is gone";
                }

                rig.Window().Command(ID_UNDO);
                ASSERT_EQ(rig.dlg.m_nActiveCopy, 0);
                Select(rig, start, end);
                rig.Window().Command(IDC_SILENCE);
                EXPECT_EQ(FirstDifference(ReadFileBytes(rig.CopyB()), Zeroed(original, from, to)),
                          -1);
            }
        }
    }
}

}  // namespace
