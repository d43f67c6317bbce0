// Panel pixels, panel columns and snapshots read the client area from the anchors' corners.

#include <gtest/gtest.h>

#include <string>

#include "played.h"
#include "rig/work_folder.h"
#include "support/whole_file.h"

namespace {

// The anchors IDC_PANEL_UPPER and IDC_PANEL_LOWER start at these client pixels.
constexpr platform::Point kUpperOrigin{123, 8};
// The panel pixels used below, up to 624 across and 149 down, reach client pixel (747, 314).
constexpr platform::Point kLowerOrigin{123, 165};

// Start comes first, then known colours go straight onto the client surface, over whatever the
// start drew there.
class PictureTest : public testing::Test {
  protected:
    void SetUp() override {
        rig.Start();
        platform::Surface& surface = rig.Window().ClientSurface();
        // Three different channel values reveal a swapped order, and 01 a lost leading zero. The
        // lower panel has another colour at the same offset, so reading the wrong panel shows.
        surface.SetPixel(kUpperOrigin.x + 5, kUpperOrigin.y + 7, {0x01, 0xA2, 0xFF});
        surface.SetPixel(kLowerOrigin.x + 5, kLowerOrigin.y + 7, {0x10, 0x20, 0x30});
        surface.SetPixel(kLowerOrigin.x + 624, kLowerOrigin.y + 149, {0xFE, 0, 0});
        surface.SetPixel(kLowerOrigin.x + 624, kLowerOrigin.y, {0, 0xFE, 0});
    }

    MainDialogRig rig;
};

TEST_F(PictureTest, PixelsAreCountedFromTheirPanelsCorner) {
    const Played played =
        Play(rig, "pixel upper 5 7\npixel lower 5 7\npixel lower 624 149\npixel upper 0 0\n");
    EXPECT_EQ(played.status, kEveryLineRan) << played.err;
    EXPECT_EQ(played.out,
              "pixel upper 5 7 #01A2FF\n"
              "pixel lower 5 7 #102030\n"
              "pixel lower 624 149 #FE0000\n"
              "pixel upper 0 0 #C0C0C0\n");
}

TEST_F(PictureTest, AColumnListsItsPixelsFromTopToBottom) {
    const Played played = Play(rig, "column lower 624\n");
    ASSERT_EQ(played.status, kEveryLineRan) << played.err;
    std::string expected = "column lower 624 #00FE00";
    // Rows 1 to 148 keep the background; row 0 is the green pixel and row 149 the red one, which
    // makes 150 in all.
    for (int y = 1; y < 149; ++y) {
        expected += " #C0C0C0";
    }
    EXPECT_EQ(played.out, expected + " #FE0000\n");
}

TEST_F(PictureTest, ASnapshotIsTheWholeClientAreaAsPpm) {
    const WorkFolder folder;
    const std::string path = folder.Path() + "shot.ppm";
    const Played played = Play(rig, "snapshot " + path + "\n");
    ASSERT_EQ(played.status, kEveryLineRan) << played.err;
    EXPECT_EQ(played.out, "");

    const std::string bytes = FileText(path);
    const platform::Surface& surface = rig.Window().ClientSurface();
    const std::string header = "P6\n789 353\n255\n";
    ASSERT_EQ(surface.Width(), 789);
    ASSERT_EQ(surface.Height(), 353);
    // 15 bytes of header and 789 * 353 * 3 = 835551 of pixels, with no padding between rows. A
    // shorter file stops the test before the offset below is used.
    ASSERT_EQ(bytes.size(), header.size() + 789 * 353 * 3);
    EXPECT_EQ(bytes.substr(0, header.size()), header);
    // Client pixel (128, 15): (15 * 789 + 128) * 3 = 35889 bytes past the header.
    const size_t at = header.size() + ((kUpperOrigin.y + 7) * 789 + kUpperOrigin.x + 5) * 3;
    EXPECT_EQ(bytes.substr(at, 3), "\x01\xA2\xFF");
}

// The echo after the failed snapshot must print nothing: playing stops at the line that failed,
// and the error names that line.
TEST_F(PictureTest, ASnapshotThatCannotBeWrittenIsAFailure) {
    const Played played = Play(rig, "snapshot /nonexistent-folder/shot.ppm\necho never\n");
    EXPECT_EQ(played.status, kSomethingWentWrong);
    EXPECT_EQ(played.out, "");
    EXPECT_EQ(played.err.rfind("line 1: ", 0), 0u) << played.err;
}

}  // namespace
