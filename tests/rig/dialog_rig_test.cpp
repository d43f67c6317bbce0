// The test rig: the clock starts where it is told and the media device plays into the recording.

#include "support/dialog_rig.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/wave_file.h"

namespace {

TEST(DialogRigTest, TheClockStartsAtTheGivenTickAndTheDevicePlaysIntoTheRecording) {
    RigOptions options;
    options.startTick = 4294967000u;
    DialogRig rig(options);
    EXPECT_EQ(rig.system.TickCount(), 4294967000u);

    const Bytes frames = PatternBytes(4000);
    WriteFileBytes(rig.folder.File("take.wav"), WaveBytes(frames));
    ASSERT_EQ(rig.media.SendString("open " + rig.folder.File("take.wav") + " alias take"), 0);
    ASSERT_EQ(rig.media.SendString("play take"), 0);
    ASSERT_TRUE(rig.recording->WaitForEnd(std::chrono::seconds(10)));
    EXPECT_EQ(rig.recording->Bytes(), frames);
    EXPECT_EQ(rig.media.SendString("close take"), 0);
}

}  // namespace
