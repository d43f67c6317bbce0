// The commands that silence the media device, to the letter.

#include <gtest/gtest.h>

#include "playback/mci_commands.h"
#include "support/dialog_rig.h"

namespace {

// Compares the command strings sent to the media device exactly, since the device receives them as
// text. Closing and stopping playback send the same stop and close pair, but only StopPlayback
// also moves the play cursor to -0.1.
TEST(MediaCommandsTest, CloseSendsStopThenCloseAndStopPlaybackIdlesThePlayCursor) {
    DialogRig rig;
    rig.Start();
    rig.media.Take();
    rig.dlg.m_dPlayX = 12.5;
    rig.dlg.m_bPlaying = 1;
    rig.dlg.m_nCursorCol = 12;
    rig.dlg.CloseMciDevice();
    EXPECT_EQ(rig.media.TakeCommands(),
              (std::vector<std::string>{"stop mcitest", "close mcitest"}));
    EXPECT_EQ(rig.dlg.m_dPlayX, 12.5);

    rig.dlg.StopPlayback();
    EXPECT_EQ(rig.media.TakeCommands(),
              (std::vector<std::string>{"stop mcitest", "close mcitest"}));
    EXPECT_EQ(rig.dlg.m_dPlayX, -0.1);
    // The playing flag and the cursor column keep their values; StopPlayback does not clear them.
    EXPECT_EQ(rig.dlg.m_bPlaying, 1);
    EXPECT_EQ(rig.dlg.m_nCursorCol, 12);
}

TEST(MediaCommandsTest, OpenAndSeekCommandsCarryTheirArguments) {
    // The path goes in unquoted, even with a space in it.
    EXPECT_EQ(MciOpenCommand("/home/u/My Music/qvt21937.wav"),
              "open /home/u/My Music/qvt21937.wav alias mcitest");
    EXPECT_EQ(MciSeekCommand(17272), "seek mcitest to 17272");
    EXPECT_EQ(MciSeekCommand(0), "seek mcitest to 0");
    EXPECT_STREQ(kMciPlay, "play mcitest");
}

}  // namespace
