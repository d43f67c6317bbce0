// Where 開く and 名前を付けて保存 start: in the open file's folder, Save As proposing its name,
// else where the user last chose a file, else in the user's music folder; never in the program
// folder, where a name typed without a folder is not saved either.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "document/file_dialog_start.h"
#include "res/resource_ids.h"
#include "support/dialog_rig.h"
#include "support/scoped_variable.h"
#include "support/temp_folder.h"
#include "support/wave_file.h"
#include "support/whole_file.h"

// Beside the type, where the comparisons of the tests find them.
bool operator==(const FileDialogStart& a, const FileDialogStart& b) {
    return a.folder == b.folder && a.name == b.name;
}

std::ostream& operator<<(std::ostream& out, const FileDialogStart& start) {
    return out << "folder=\"" << start.folder << "\" name=\"" << start.name << '"';
}

namespace {

namespace fs = std::filesystem;

std::string WithoutSlash(const std::string& folder) {
    return folder.substr(0, folder.size() - 1);
}

// A home whose desktop names a music folder of its own, for the dialog's whole life.
struct MusicHome {
    MusicHome() {
        fs::create_directories(home.File(".config"));
        fs::create_directories(Music());
        std::ofstream(home.File(".config/user-dirs.dirs")) << "XDG_MUSIC_DIR=\"$HOME/Music\"\n";
    }
    std::string Music() const { return home.File("Music"); }

    TempFolder home;
    ScopedVariable homeVariable{"HOME", WithoutSlash(home.Path())};
    ScopedVariable config{"XDG_CONFIG_HOME", home.File(".config")};
};

struct Dialogs : MusicHome, DialogRig {
    Dialogs() { Start(); }

    // Where the next Open, cancelled, or Save As, cancelled, starts.
    FileDialogStart NextOpen() { return Shown(ID_FILE_OPEN); }
    FileDialogStart NextSaveAs() { return Shown(ID_FILE_SAVE_AS); }

    FileDialogStart Shown(int32_t command) {
        windows.QueueFileDialogAnswer(std::nullopt);
        Window().Command(command);
        const platform::FileDialogRequest& shown = windows.FileDialogs().back();
        EXPECT_EQ(shown.openMode, command == ID_FILE_OPEN);
        return {shown.initialFolder.value_or("(none)"), shown.initialFileName};
    }
    void Answer(int32_t command, const std::string& path) {
        windows.QueueFileDialogAnswer(path);
        Window().Command(command);
    }
};

TEST(FileDialogStart, FollowsTheOpenFileThenTheLastChosenFolderThenTheMusicFolder) {
    Dialogs d;
    TempFolder recordings;
    TempFolder elsewhere;
    const std::string take = recordings.File("take.wav");
    WriteFileBytes(take, WaveBytes(PatternBytes(20000)));
    std::ofstream(elsewhere.File("notes.wav")) << "no WAV file";
    const std::string music = d.Music();
    const std::string inRecordings = WithoutSlash(recordings.Path());
    const std::string inElsewhere = WithoutSlash(elsewhere.Path());

    EXPECT_EQ(d.NextOpen(), (FileDialogStart{music, ""})) << "the first Open";
    EXPECT_EQ(d.NextOpen(), (FileDialogStart{music, ""})) << "after a cancelled one";

    d.Answer(ID_FILE_OPEN, elsewhere.File("notes.wav"));
    ASSERT_EQ(d.dlg.m_bFileLoaded, 0) << "refused";
    EXPECT_EQ(d.NextOpen(), (FileDialogStart{inElsewhere, ""})) << "where a file was chosen";

    d.Answer(ID_FILE_OPEN, take);
    ASSERT_EQ(d.dlg.m_bFileLoaded, 1);
    EXPECT_EQ(d.NextOpen(), (FileDialogStart{inRecordings, ""})) << "the open file's folder";
    EXPECT_EQ(d.NextSaveAs(), (FileDialogStart{inRecordings, "take.wav"}));

    d.Answer(ID_FILE_OPEN, elsewhere.File("notes.wav"));
    EXPECT_EQ(d.NextOpen(), (FileDialogStart{inRecordings, ""}))
        << "a refused file leaves the open one open";

    // A name typed without a folder is saved into the folder the dialog shows.
    d.Answer(ID_FILE_SAVE_AS, "fixed5.wav");
    EXPECT_EQ(d.dlg.m_strSavePath, recordings.File("fixed5.wav"));
    EXPECT_EQ(ReadFileBytes(recordings.File("fixed5.wav")), ReadFileBytes(take));
    EXPECT_FALSE(fs::exists(d.folder.File("fixed5.wav")));
    EXPECT_EQ(d.NextSaveAs(), (FileDialogStart{inRecordings, "fixed5.wav"}))
        << "the file that 上書き保存 writes";

    d.Answer(ID_FILE_SAVE_AS, elsewhere.File("mended.wav"));
    EXPECT_EQ(d.NextOpen(), (FileDialogStart{inElsewhere, ""}));
    EXPECT_EQ(d.NextSaveAs(), (FileDialogStart{inElsewhere, "mended.wav"}));

    // Folders that are gone are passed by.
    fs::remove_all(elsewhere.Path());
    EXPECT_EQ(d.NextSaveAs(), (FileDialogStart{music, ""}));
    for (const platform::FileDialogRequest& shown : d.windows.FileDialogs()) {
        EXPECT_NE(shown.initialFolder, WithoutSlash(d.folder.Path()));
    }
}

TEST(FileDialogStart, AFileGivenAtStartIsTheOpenFileAndAFolderIsNamedWithoutItsSlash) {
    MusicHome home;
    TempFolder recordings;
    const std::string take = recordings.File("my take.wav");
    WriteFileBytes(take, WaveBytes(PatternBytes(20000)));
    RigOptions options;
    options.start = StartRequest{take, std::nullopt};
    DialogRig rig(std::move(options));
    rig.Start();
    rig.windows.QueueFileDialogAnswer(std::nullopt);
    rig.Window().Command(ID_FILE_SAVE_AS);
    ASSERT_EQ(rig.windows.FileDialogs().size(), 1u);
    EXPECT_EQ(rig.windows.FileDialogs()[0].initialFolder, WithoutSlash(recordings.Path()));
    EXPECT_EQ(rig.windows.FileDialogs()[0].initialFileName, "my take.wav");

    EXPECT_EQ(ChooseFileDialogStart(false, "/take.wav", "", [] { return "/music"; }),
              (FileDialogStart{"/", "take.wav"}))
        << "the root keeps its slash";
    EXPECT_EQ(ChooseFileDialogStart(true, "", "", [&home] { return home.Music() + "/"; }),
              (FileDialogStart{home.Music(), ""}));
}

}  // namespace
