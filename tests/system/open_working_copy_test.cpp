// File > Open of a working copy, under any name that leads to it: refused as Tavrin's own file
// before anything is read or copied, with the work shown before left as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "res/resource_ids.h"
#include "support/versions_rig.h"

namespace {

namespace fs = std::filesystem;

TEST(OpenWorkingCopyTest, EitherWorkingCopyUnderAnyNameIsRefusedAsTavrinsOwn) {
    VersionsRig r;
    // After a repair both copies hold a whole recording: B the repaired one, A the one before.
    r.Repair(ZeroBytes(5000, 70000));
    fs::create_directory(r.folder.File("elsewhere"));
    fs::create_symlink(r.CopyA(), r.folder.File("elsewhere/soft.wav"));
    fs::create_hard_link(r.CopyB(), r.folder.File("elsewhere/hard.wav"));
    const struct {
        std::string path;
        const char* copy;
    } cases[] = {
        {r.CopyA(), "qvt21937.wav"},
        {r.CopyB(), "qvt78914.wav"},
        {r.folder.File("elsewhere/soft.wav"), "qvt21937.wav"},
        {r.folder.File("elsewhere/hard.wav"), "qvt78914.wav"},
        {r.folder.File("elsewhere/../qvt78914.wav"), "qvt78914.wav"},
    };
    const Bytes copyA = ReadFileBytes(r.CopyA());
    const Bytes copyB = ReadFileBytes(r.CopyB());
    const std::vector<int16_t> envelope = r.Envelope();
    const std::string title = r.Window().Title();
    for (const auto& c : cases) {
        // The repair is given up when Open asks about it, and then kept as the refusal keeps
        // the file shown.
        r.windows.QueueMessageBoxAnswer("保存しない");
        OpenThroughMenu(r, c.path);
        const std::vector<platform::RecordedMessageBox> boxes = r.windows.TakeMessageBoxes();
        ASSERT_EQ(boxes.size(), 2u) << c.path;
        EXPECT_EQ(boxes[1].caption, "ファイルエラー");
        EXPECT_EQ(boxes[1].text, std::string("このファイルは Tavrin の作業用ファイル（") + c.copy +
                                     "）のため開けません");
        EXPECT_EQ(boxes[1].style, platform::kMbOk);
        EXPECT_EQ(ReadFileBytes(r.CopyA()), copyA) << c.path;
        EXPECT_EQ(ReadFileBytes(r.CopyB()), copyB) << c.path;
        EXPECT_EQ(r.dlg.m_nActiveCopy, 1) << c.path;
        EXPECT_EQ(r.dlg.m_strSourcePath, r.source) << c.path;
        EXPECT_EQ(r.Envelope(), envelope) << c.path;
        EXPECT_EQ(r.Window().Title(), title) << c.path;
        EXPECT_TRUE(r.Window().IsMenuItemEnabled(ID_UNDO)) << c.path;
    }
    // A copy of a working copy is a file of the user's.
    fs::copy_file(r.CopyB(), r.folder.File("elsewhere/copied.wav"));
    r.windows.QueueMessageBoxAnswer("保存しない");
    OpenThroughMenu(r, r.folder.File("elsewhere/copied.wav"));
    EXPECT_EQ(r.windows.TakeMessageBoxes().size(), 1u) << "the question alone";
    EXPECT_EQ(ReadFileBytes(r.CopyA()), copyB);
}

}  // namespace
