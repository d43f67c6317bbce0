// A second Tavrin in the same program folder: it says so in a message box and ends before it
// touches the working copies, and the first goes on as if nothing had happened.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "res/resource_ids.h"
#include "support/patterned_recording.h"
#include "support/temp_folder.h"

namespace {

const char* const kAlreadyRunning = "次のフォルダーの Tavrin はすでに起動しています。\n";
const char* const kClosing =
    "\n起動中の Tavrin の作業用ファイルを守るため、この Tavrin は終了します。";

TEST(SecondInstanceTest, EndsWithAMessageAndLeavesTheWorkingCopiesOfTheFirst) {
    PatternedRecording first(100000);
    first.Select(300, 310);
    first.Window().Command(IDC_REPAIR);
    const Bytes copyA = ReadFileBytes(first.CopyA());
    const Bytes copyB = ReadFileBytes(first.CopyB());
    ASSERT_NE(copyA, copyB);

    RigOptions options;
    options.folder = first.folder.Path();
    DialogRig second(options);
    EXPECT_EQ(second.dlg.DoModal(), platform::kIdCancel);
    const std::vector<platform::RecordedMessageBox> boxes = second.windows.TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Tavrin");
    EXPECT_EQ(boxes[0].text, kAlreadyRunning + first.folder.Path() + kClosing);
    EXPECT_EQ(boxes[0].style, platform::kMbOk | platform::kMbIconExclamation);
    EXPECT_TRUE(second.windows.ModalRuns().empty()) << "the dialog ended before its run";
    EXPECT_EQ(ReadFileBytes(first.CopyA()), copyA);
    EXPECT_EQ(ReadFileBytes(first.CopyB()), copyB);

    // The first goes on: its Undo brings back the opened file.
    EXPECT_TRUE(first.windows.MessageBoxes().empty());
    first.Window().Command(ID_UNDO);
    EXPECT_EQ(first.Active(), first.original);
    EXPECT_EQ(first.dlg.EndedWith(), 0);
}

TEST(SecondInstanceTest, ANextStartAfterTheFirstHasEndedRunsAsEver) {
    TempFolder folder;
    RigOptions options;
    options.folder = folder.Path();
    {
        PatternedRecording first(20000, options);
        // Escape: the working copies stay on disk, as after any end without Exit.
        first.Window().PressKey(platform::Key::Escape);
        ASSERT_EQ(first.dlg.EndedWith(), platform::kIdCancel);
    }
    DialogRig next(options);
    next.Start();
    EXPECT_TRUE(next.windows.MessageBoxes().empty());
    EXPECT_TRUE(next.Window().TimerStarted());
    EXPECT_EQ(ReadFileBytes(next.CopyA()), Bytes(4, 0));
    EXPECT_EQ(ReadFileBytes(next.CopyB()), Bytes(4, 0));

    // The same dialog run once more is no second Tavrin: its own earlier lock does not stop it.
    EXPECT_EQ(next.dlg.DoModal(), platform::kIdOk);
    EXPECT_TRUE(next.windows.MessageBoxes().empty());
}

}  // namespace
