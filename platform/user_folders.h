#pragma once
// The user's own folders, as the desktop names them: where a file dialog starts when no file
// says where.

#include <optional>
#include <string>

namespace platform {

// The user's music folder: what `xdg-user-dir MUSIC` prints, when that command exists and names
// a folder; else XDG_MUSIC_DIR of $XDG_CONFIG_HOME/user-dirs.dirs (~/.config by default), when
// it names a folder; else the home folder; "/" when not even that can be found.
std::string UserMusicFolder();

// XDG_MUSIC_DIR as a user-dirs.dirs file of these contents gives it, "$HOME" replaced by home:
// the last assignment counts, as the shell that reads the file takes it; none when no line
// assigns it, or its value is neither absolute nor under $HOME.
std::optional<std::string> MusicFolderInUserDirs(const std::string& contents,
                                                 const std::string& home);

}  // namespace platform
