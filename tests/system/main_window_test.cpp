// The main dialog on the headless window system: start-up state, painting, Help, About and the
// four ways of ending with their clean-up.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/icon_drawing.h"
#include "res/resource_ids.h"
#include "res/resources.h"
#include "support/dialog_rig.h"
#include "support/full_disk.h"
#include "support/temp_folder.h"
#include "support/wave_file.h"

namespace {

using platform::HeadlessWindow;

// The disabled controls are listed and the rest must be enabled, so a control added to the
// template has to start enabled or join the list. The menu is checked the same way against its
// three grayed commands.
TEST(MainWindowTest, StartUpLeavesOnlyTheFileFreeControlsAvailable) {
    DialogRig rig;
    HeadlessWindow& window = rig.Start();
    const std::vector<int32_t> disabled = {
        IDC_PLAY,      IDC_ZOOM_IN,      IDC_ZOOM_BACK,      IDC_REWIND,   IDC_PAGE_BACK10,
        IDC_PAGE_BACK, IDC_PAGE_FORWARD, IDC_PAGE_FORWARD10, IDC_AMP_DOWN, IDC_AMP_UP};
    for (const platform::ControlTemplate& control : window.Template().controls) {
        // Controls with id -1 share that id, so their state cannot be asked for one by one.
        if (control.id == -1) {
            continue;
        }
        const bool shouldBeDisabled =
            std::find(disabled.begin(), disabled.end(), control.id) != disabled.end();
        EXPECT_EQ(window.IsControlEnabled(control.id), !shouldBeDisabled) << control.id;
    }
    for (int32_t id : MainMenuTemplate().CommandIds()) {
        const bool grayed = id == ID_UNDO || id == ID_FILE_SAVE_AS || id == ID_FILE_SAVE;
        EXPECT_EQ(window.IsMenuItemEnabled(id), !grayed) << id;
    }
    EXPECT_EQ(window.Title(), "Tavrin");
    // Addresses are compared, not pixels: both sizes must be the one object that ProgramIcon()
    // returns.
    EXPECT_EQ(window.LargeIcon(), &ProgramIcon());
    EXPECT_EQ(window.SmallIcon(), &ProgramIcon());
    EXPECT_TRUE(window.TimerStarted());
    EXPECT_EQ(window.TimerId(), 1);
    EXPECT_EQ(window.TimerPeriodMs(), 100);
    EXPECT_EQ(window.MenuBarRedraws(), 0);
    EXPECT_TRUE(rig.media.Take().empty()) << "start-up sends nothing to the media device";
}

TEST(MainWindowTest, HiddenControlsAreNeverShown) {
    DialogRig rig;
    HeadlessWindow& window = rig.Start();
    // Being hidden and standing at a template x of 430 to 440 are checked separately.
    // FindControl's result is dereferenced, so each id listed here must exist in the template.
    for (int32_t id :
         {IDOK_EXIT,       IDC_FILE_SELECT, IDC_STOP,         IDC_ADDRESS_PLUS,   IDC_SILENCE,
          IDC_PAGE_BACK10, IDC_PAGE_BACK,   IDC_PAGE_FORWARD, IDC_PAGE_FORWARD10, IDC_DATA_BYTES,
          IDC_PAGE,        IDC_PAGE_OFFSET, IDC_SPARE_TEXT,   IDC_MOUSE_X,        IDC_MOUSE_Y,
          IDC_COLUMN_STEP, IDC_SPARE_D,     IDC_SPARE_REAL,   IDC_SPARE_A,        IDC_SPARE_B,
          IDC_SPARE_C}) {
        EXPECT_FALSE(window.IsControlVisible(id)) << id;
        EXPECT_GE(window.Template().FindControl(id)->rect.x, 430) << id;
        EXPECT_LE(window.Template().FindControl(id)->rect.x, 440) << id;
    }
    EXPECT_EQ(window.ControlRect(IDC_PANEL_UPPER).left, 123);
    EXPECT_EQ(window.ControlRect(IDC_PANEL_UPPER).top, 8);
    EXPECT_EQ(window.ControlRect(IDC_PANEL_LOWER).top, 165);
    // The minimized icon's place in the paint test below is worked out from this client size, so
    // the two change together.
    EXPECT_EQ(window.ClientSurface().Width(), 789);
    EXPECT_EQ(window.ClientSurface().Height(), 353);
}

// One way of ending and what it must leave. mciOpened goes into m_bMciOpened before act runs,
// ended is the dialog's result, and commands are the exact media commands in order. copiesDeleted
// stands for both working copies and also tells whether m_dPlayX is reset.
struct EndingCase {
    const char* name;
    std::function<void(HeadlessWindow&)> act;
    int mciOpened;
    int32_t ended;
    bool copiesDeleted;
    std::vector<std::string> commands;
};

TEST(MainWindowTest, EachWayOfEndingCleansUpAsItShould) {
    const std::vector<std::string> stopClose = {"stop mcitest", "close mcitest"};
    const std::vector<std::string> stopCloseClose = {"stop mcitest", "close mcitest",
                                                     "close mcitest"};
    // Two rules cross here. Exit and the close box stop and close the device and delete the
    // copies, while Enter and Escape do neither. A set m_bMciOpened adds one more close, but just
    // on the endings with result 1: exit goes from two commands to three and Enter from none to
    // one, while the close box and Escape, run with the flag set, add nothing.
    const EndingCase cases[] = {
        {"exit", [](HeadlessWindow& w) { w.Command(ID_APP_EXIT); }, 0, 1, true, stopClose},
        {"exit after a probe", [](HeadlessWindow& w) { w.Command(ID_APP_EXIT); }, 1, 1, true,
         stopCloseClose},
        {"close box", [](HeadlessWindow& w) { w.Close(); }, 1, 2, true, stopClose},
        {"enter", [](HeadlessWindow& w) { w.PressKey(platform::Key::Enter); }, 0, 1, false, {}},
        {"enter after a probe",
         [](HeadlessWindow& w) { w.PressKey(platform::Key::Enter); },
         1,
         1,
         false,
         {"close mcitest"}},
        {"escape", [](HeadlessWindow& w) { w.PressKey(platform::Key::Escape); }, 1, 2, false, {}},
    };
    for (const EndingCase& c : cases) {
        DialogRig rig;
        HeadlessWindow& window = rig.Start();
        // Anything sent during start-up is taken out first, so that the commands compared below
        // belong to the ending alone.
        rig.media.Take();
        // The flag is set by hand, so no file has to be opened or probed to reach this state.
        rig.dlg.m_bMciOpened = c.mciOpened;
        // 5.0 differs from the reset value of -0.1, so the check below can tell an ending that
        // resets the play position from one that leaves it alone.
        rig.dlg.m_dPlayX = 5.0;
        c.act(window);
        EXPECT_EQ(rig.dlg.EndedWith(), c.ended) << c.name;
        EXPECT_EQ(!std::filesystem::exists(rig.CopyA()), c.copiesDeleted) << c.name;
        EXPECT_EQ(!std::filesystem::exists(rig.CopyB()), c.copiesDeleted) << c.name;
        EXPECT_EQ(rig.media.TakeCommands(), c.commands) << c.name;
        EXPECT_EQ(rig.dlg.m_dPlayX, c.copiesDeleted ? -0.1 : 5.0) << c.name;
        EXPECT_TRUE(rig.windows.MessageBoxes().empty()) << c.name;
    }
}

TEST(MainWindowTest, EnterOnTheFocusedPlayButtonDoesNotEndTheDialog) {
    DialogRig rig;
    HeadlessWindow& window = rig.Start();
    // Start-up leaves the play button disabled, so it is enabled here before it takes the focus.
    // Without that focus Enter ends the dialog with 1, as the "enter" case above shows; 0 means it
    // is still running.
    window.EnableControl(IDC_PLAY, true);
    window.SetFocus(IDC_PLAY);
    window.PressKey(platform::Key::Enter);
    EXPECT_EQ(rig.dlg.EndedWith(), 0);
}

// 終了 and the close box end whatever became of the working copies: a copy already gone is no
// error, and a copy that cannot be deleted is told of once, in one box for both, before the end.
TEST(MainWindowTest, EndingsEndWhateverBecameOfTheWorkingCopies) {
    struct Outside {
        const char* name;
        bool aRemoved;
        bool aFolder;  // copy A replaced by a folder with a file in it, which no unlink deletes
        bool bRemoved;
    };
    const Outside changes[] = {
        {"A removed", true, false, false},
        {"both removed", true, false, true},
        {"A a folder", false, true, false},
        {"A a folder, B removed", false, true, true},
    };
    for (const Outside& c : changes) {
        for (const bool exit : {true, false}) {
            const std::string what = std::string(c.name) + (exit ? ", 終了" : ", close box");
            DialogRig rig;
            HeadlessWindow& window = rig.Start();
            // A folder cannot take the name while the file still holds it, so the file goes in
            // both cases.
            if (c.aRemoved || c.aFolder) {
                std::filesystem::remove(rig.CopyA());
            }
            // The file inside matters: an empty folder could still be removed by an rmdir or
            // std::filesystem::remove.
            if (c.aFolder) {
                std::filesystem::create_directory(rig.CopyA());
                WriteFileBytes(rig.CopyA() + "/inside", Bytes(1, 0));
            }
            if (c.bRemoved) {
                std::filesystem::remove(rig.CopyB());
            }
            exit ? window.Command(ID_APP_EXIT) : window.Close();
            EXPECT_EQ(rig.dlg.EndedWith(), exit ? platform::kIdOk : platform::kIdCancel) << what;
            // This holds in the case "A a folder" too, where copy B still exists at the ending: a
            // failure on copy A must not keep copy B from being deleted.
            EXPECT_FALSE(std::filesystem::exists(rig.CopyB())) << what;
            const std::vector<platform::RecordedMessageBox> boxes = rig.windows.TakeMessageBoxes();
            if (!c.aFolder) {
                EXPECT_TRUE(boxes.empty()) << what;
                continue;
            }
            ASSERT_EQ(boxes.size(), 1u) << what;
            EXPECT_EQ(boxes[0].caption, "Tavrin") << what;
            EXPECT_EQ(boxes[0].text,
                      "ファイル " + rig.CopyA() + " は通常のファイルではなく、フォルダーです。")
                << what;
        }
    }
}

// A program folder made read-only while the dialog runs: neither copy can be deleted, both are
// named in the one box, and the dialog ends.
TEST(MainWindowTest, EndingsEndInAProgramFolderThatBecameReadOnly) {
    for (const bool exit : {true, false}) {
        // Destruction runs in reverse order: the rig goes first, then the disk its folder lies on,
        // then the folder that holds the disk.
        TempFolder parent;
        // A mount is used because root may write in a folder whatever its permission bits say, but
        // not on a read-only file system.
        SmallTmpfs disk(parent.Path(), 64, "program");
        if (!disk.Mounted()) {
            GTEST_SKIP() << "no tmpfs can be mounted here (not root, or no right to mount)";
        }
        RigOptions options;
        options.folder = disk.Path();
        DialogRig rig(options);
        HeadlessWindow& window = rig.Start();
        // This has to follow Start, which creates the working copies in this folder and needs to
        // write there.
        ASSERT_TRUE(disk.MakeReadOnly());
        exit ? window.Command(ID_APP_EXIT) : window.Close();
        EXPECT_EQ(rig.dlg.EndedWith(), exit ? platform::kIdOk : platform::kIdCancel) << exit;
        const std::vector<platform::RecordedMessageBox> boxes = rig.windows.TakeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << exit;
        const std::string readOnly =
            " は読み取り専用のファイルシステムにあるため、書き込めません。";
        // Copy A comes first, then copy B, with a line break between them and none at the end.
        EXPECT_EQ(boxes[0].text, "ファイル " + rig.CopyA() + readOnly + "\n" + "ファイル " +
                                     rig.CopyB() + readOnly)
            << exit;
        EXPECT_TRUE(std::filesystem::exists(rig.CopyA())) << exit;
    }
}

// Copies that cannot be made leave nothing loaded: whatever needs a file stays unavailable.
TEST(MainWindowTest, WorkingCopiesThatCannotBeCreatedStopInitialisation) {
    DialogRig rig;
    // The folder must be there before Start, which is what creates the copies.
    std::filesystem::create_directory(rig.CopyA());  // a folder where the copy should be
    HeadlessWindow& window = rig.Start();
    const std::vector<platform::RecordedMessageBox> boxes = rig.windows.TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Tavrin");
    EXPECT_NE(boxes[0].text.find(rig.CopyA()), std::string::npos);
    for (int32_t id : {ID_UNDO, ID_FILE_SAVE_AS, ID_FILE_SAVE}) {
        EXPECT_FALSE(window.IsMenuItemEnabled(id)) << id;
    }
    // A normal start also leaves these commands and the play button unavailable. The stopped
    // initialisation shows in the timer that did not start and in copy B, which comes after copy A
    // and was not made.
    EXPECT_FALSE(window.IsControlEnabled(IDC_PLAY));
    EXPECT_FALSE(window.TimerStarted());
    EXPECT_FALSE(std::filesystem::exists(rig.CopyB()));
}

TEST(MainWindowTest, PaintNotesTheRepaintOrDrawsTheIconWhenMinimized) {
    DialogRig rig;
    HeadlessWindow& window = rig.Start();
    window.Expose();
    EXPECT_EQ(rig.dlg.m_bPaintSeen, 1);

    // Cleared so that the next check proves the minimized paint leaves the flag alone, and does
    // not just see the 1 from the paint before.
    rig.dlg.m_bPaintSeen = 0;
    window.SetMinimized(true);
    window.Expose();
    EXPECT_EQ(rig.dlg.m_bPaintSeen, 0);
    // (789 - 32 + 1) / 2 = 379, (353 - 32 + 1) / 2 = 161; the icon's corner pixel (1, 1) is black.
    const platform::Surface& surface = window.ClientSurface();
    // Neighbouring pixels on the icon's diagonal fix its place. Drawn one pixel further down and
    // right, its transparent corner would fall on (380, 162), which would show the dialog face
    // instead of black.
    EXPECT_EQ(surface.Pixel(379 + 1, 161 + 1), (platform::Rgb{0, 0, 0}));
    EXPECT_EQ(surface.Pixel(379 + 2, 161 + 2), (platform::Rgb{255, 255, 255}));
    EXPECT_EQ(surface.Pixel(379, 161), platform::kDialogFace) << "transparent corner";
    EXPECT_EQ(rig.dlg.OnQueryDragIcon(), &ProgramIcon());
}

TEST(MainWindowTest, HelpAsksTheShellAndAboutRunsTheVersionDialog) {
    DialogRig rig;
    HeadlessWindow& window = rig.Start();
    window.Command(ID_OPEN_HELP);
    // Just the request to the shell is compared; the test puts no tavrin.chm in the folder.
    EXPECT_EQ(rig.system.ShellOpens(), (std::vector<std::string>{rig.folder.File("tavrin.chm")}));
    window.Command(ID_APP_ABOUT);
    EXPECT_EQ(rig.windows.ModalRuns(), (std::vector<std::string>{"バージョン情報"}));
    // The version dialog has come and gone by the time Command returns: the main dialog has no
    // result yet and is the top window again.
    EXPECT_EQ(rig.dlg.EndedWith(), 0);
    EXPECT_EQ(rig.windows.TopWindow(), &window);
}

TEST(MainWindowTest, IgnoredCommandsDoNothing) {
    DialogRig rig;
    HeadlessWindow& window = rig.Start();
    rig.media.Take();
    // These three belong to hidden controls that start-up leaves enabled, so it is not a disabled
    // state that makes them do nothing.
    for (int32_t id : {IDC_FILE_SELECT, IDC_STOP, IDC_ADDRESS_PLUS}) {
        window.Command(id);
    }
    EXPECT_EQ(rig.dlg.EndedWith(), 0);
    EXPECT_TRUE(rig.media.Take().empty());
    // Four zero bytes are what copy A holds after start-up, before a file is opened.
    EXPECT_EQ(ReadFileBytes(rig.CopyA()), Bytes(4, 0));
}

}  // namespace
