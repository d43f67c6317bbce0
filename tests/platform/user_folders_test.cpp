// The user's music folder: the desktop's own command first, then its user-dirs.dirs, then home.

#include "platform/user_folders.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/scoped_variable.h"
#include "support/temp_folder.h"

namespace platform {
namespace {

// Checks first the reading of user-dirs.dirs text, given as strings to MusicFolderInUserDirs with
// a fixed home, and then the whole choice that UserMusicFolder makes. For the second, each case
// builds a home and a folder of commands of its own, then sets HOME, XDG_CONFIG_HOME and PATH
// before the call, because the function takes no arguments and finds its answer through the
// environment. A folder that is named but does not exist passes the choice on to the next source.
TEST(MusicFolderInUserDirs, ReadsTheLastQuotedAssignmentUnderHomeOrFromTheRoot) {
    struct Case {
        const char* what;
        const char* contents;
        std::optional<std::string> folder;
    };
    // The last assignment decides even when it cannot be used: after "/a" an unquoted line gives
    // nothing, not "/a". $HOME counts just as a whole word, or "$HOMEWORK/x" would turn into
    // "/home/uWORK/x".
    const Case cases[] = {
        {"under home", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", "/home/u/Music"},
        {"among others and comments",
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "  XDG_MUSIC_DIR=\"$HOME/音楽\"\nXDG_VIDEOS_DIR=\"$HOME/Videos\"\n",
         "/home/u/音楽"},
        {"from the root", "XDG_MUSIC_DIR=\"/srv/music\"", "/srv/music"},
        {"home itself", "XDG_MUSIC_DIR=\"$HOME\"\n", "/home/u"},
        {"escaped quotes", "XDG_MUSIC_DIR=\"$HOME/My \\\"Music\\\"\"\n", "/home/u/My \"Music\""},
        {"the last counts", "XDG_MUSIC_DIR=\"/a\"\nXDG_MUSIC_DIR=\"$HOME/b\"\n", "/home/u/b"},
        {"a last one not read", "XDG_MUSIC_DIR=\"/a\"\nXDG_MUSIC_DIR=$HOME/b\n", std::nullopt},
        {"relative", "XDG_MUSIC_DIR=\"Music\"\n", std::nullopt},
        {"another variable", "XDG_MUSIC_DIR=\"$HOMEWORK/x\"\n", std::nullopt},
        {"commented out", "#XDG_MUSIC_DIR=\"/srv/music\"\n", std::nullopt},
        {"unterminated", "XDG_MUSIC_DIR=\"/srv/music\n", std::nullopt},
        {"none", "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MusicFolderInUserDirs(c.contents, "/home/u"), c.folder) << c.what;
    }
}

// Where the desktop's command stands: beside the system's, printing a folder of its own, or
// nowhere on the path.
enum class Command { System, PrintsOther, PrintsMissing, Absent };

TEST(UserMusicFolder, TakesTheDesktopsCommandThenItsUserDirsThenHomeWhereTheyNameAFolder) {
    struct Case {
        const char* what;
        bool userDirs;     // user-dirs.dirs names the music folder
        bool musicExists;  // and it exists
        Command command;
        const char* expected;  // "music", "other" or "home"
    };
    // A command that prints the other folder wins although user-dirs.dirs names music; when it
    // prints the folder gone, which is not created, music is taken after all.
    const Case cases[] = {
        {"named and there", true, true, Command::System, "music"},
        {"named but missing", true, false, Command::System, "home"},
        {"not named", false, false, Command::System, "home"},
        {"the command first", true, true, Command::PrintsOther, "other"},
        {"the command's folder missing", true, true, Command::PrintsMissing, "music"},
        {"no command", true, true, Command::Absent, "music"},
        {"no command, nothing named", false, true, Command::Absent, "home"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder home;
        TempFolder bin;
        // As the environment gives it, without a trailing '/'.
        const std::string homePath = home.Path().substr(0, home.Path().size() - 1);
        const std::string music = home.File("音楽");
        const std::string other = home.File("other");
        std::filesystem::create_directories(home.File(".config"));
        std::filesystem::create_directories(other);
        if (c.musicExists) {
            std::filesystem::create_directories(music);
        }
        if (c.userDirs) {
            // The temporary stream is destroyed at the end of the statement, so the file is
            // written out and closed before it is read.
            std::ofstream(home.File(".config/user-dirs.dirs")) << "XDG_MUSIC_DIR=\"$HOME/音楽\"\n";
        }
        std::optional<std::string> path = std::getenv("PATH");
        if (c.command == Command::PrintsOther || c.command == Command::PrintsMissing) {
            const std::string script = bin.File("xdg-user-dir");
            // Closed at the end of the statement too, as Linux refuses to run a file still open
            // for writing.
            std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' '"
                                  << (c.command == Command::PrintsOther ? other : home.File("gone"))
                                  << "'\n";
            ::chmod(script.c_str(), 0755);
            // In front of the old path, so that this script is found before the system's command.
            path = bin.Path() + ":" + path.value_or("");
        } else if (c.command == Command::Absent) {
            // The folder is empty in this case, so no command at all can be found by name.
            path = bin.Path();
        }
        const ScopedVariable homeVariable("HOME", homePath);
        const ScopedVariable config("XDG_CONFIG_HOME", home.File(".config"));
        const ScopedVariable pathVariable("PATH", path);
        // Compared as std::string, since == between two char pointers compares addresses.
        const std::string expected = std::string(c.expected) == "music"   ? music
                                     : std::string(c.expected) == "other" ? other
                                                                          : homePath;
        EXPECT_EQ(UserMusicFolder(), expected);
    }
}

}  // namespace
}  // namespace platform
