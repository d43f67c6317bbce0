/*
 * Finds the user's music folder by trying sources in turn and taking the first that names an
 * existing folder. UserMusicFolder first runs a helper command through OutputOf, which captures
 * what it prints, then parses the desktop's configuration file with MusicFolderInUserDirs, and at
 * last falls back to the home folder or the root. IsFolder checks each candidate except the root,
 * so a stale or relative name moves the search on to the next source.
 */
#include "platform/user_folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/helper_spawn.h"

extern char** environ;

namespace platform {
namespace {

const std::string kMusicKey = "XDG_MUSIC_DIR=";
const std::string kHomeVariable = "$HOME";
// More than any folder's name; what a command prints beyond it is not read.
constexpr size_t kLongestAnswer = 8192;

bool IsFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && path[0] == '/' && ::stat(path.c_str(), &info) == 0 &&
           S_ISDIR(info.st_mode);
}

std::string HomeFolder() {
    // A HOME that is unset or relative is passed over for the user's entry in the password
    // database.
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) {
        return entry->pw_dir;
    }
    return std::string();
}

// What program prints on its standard output, its last line break taken off; none when it
// cannot be started or does not end well.
std::optional<std::string> OutputOf(std::string program, std::string argument) {
    int pipeEnds[2];
    // With close-on-exec the child keeps neither original end of the pipe. The copy that dup2
    // makes as its standard output does not carry the flag, so that one stays open.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = -1;
    const HelperSpawnAttributes attributes;
    const int started =
        posix_spawnp(&child, program.c_str(), &actions, attributes.Get(), argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);

    std::string output;
    if (started == 0) {
        char buffer[512];
        // End of file comes only when no write end is open any more, which is why this process
        // closes its own before reading.
        for (;;) {
            const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            // Output past the limit is still read but dropped, since a child facing a full pipe
            // would block and never exit. The size is tested before the append, so the result can
            // pass the limit by up to 511 bytes.
            if (output.size() < kLongestAnswer) {
                output.append(buffer, static_cast<size_t>(n));
            }
        }
    }
    ::close(pipeEnds[0]);
    if (started != 0) {
        return std::nullopt;
    }
    int status = 0;
    // Waiting comes after the pipe is drained; the other order could leave both processes waiting
    // for each other.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return std::nullopt;
        }
    }
    // A child that was killed or returned an error gives nothing, even if it printed a name first.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    if (!output.empty() && output.back() == '\n') {
        output.pop_back();
    }
    return output;
}

// The value between the double quotes of a shell assignment, its backslash escapes taken out;
// none when it is not quoted so.
std::optional<std::string> QuotedValue(const std::string& text) {
    if (text.empty() || text[0] != '"') {
        return std::nullopt;
    }
    std::string value;
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '"') {
            return value;
        }
        // The character after a backslash is taken as it is, so an escaped quote does not end the
        // value: "a\"b" gives a"b.
        if (text[i] == '\\' && i + 1 < text.size()) {
            ++i;
        }
        value += text[i];
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> MusicFolderInUserDirs(const std::string& contents,
                                                 const std::string& home) {
    std::optional<std::string> folder;
    std::istringstream lines(contents);
    for (std::string line; std::getline(lines, line);) {
        const size_t start = line.find_first_not_of(" \t");
        // The key includes the equals sign, so a longer variable name does not match, and a line
        // starting with # fails the comparison too.
        if (start == std::string::npos || line.compare(start, kMusicKey.size(), kMusicKey) != 0) {
            continue;
        }
        // A value of another form than the file's own is one that this reading cannot give.
        const std::optional<std::string> value = QuotedValue(line.substr(start + kMusicKey.size()));
        if (!value) {
            // Dropping the earlier result keeps the rule that the last assignment counts, even
            // when it cannot be used.
            folder.reset();
            continue;
        }
        const size_t afterHome = kHomeVariable.size();
        // The variable must be the whole value or be followed by a slash. With home "/h",
        // "$HOME/Music" gives "/h/Music", but "$HOMES/Music" is rejected.
        if (value->compare(0, afterHome, kHomeVariable) == 0 &&
            (value->size() == afterHome || (*value)[afterHome] == '/')) {
            folder = home + value->substr(afterHome);
        } else if (!value->empty() && (*value)[0] == '/') {
            folder = *value;
        } else {
            folder.reset();
        }
    }
    return folder;
}

std::string UserMusicFolder() {
    if (const std::optional<std::string> answer = OutputOf("xdg-user-dir", "MUSIC");
        answer && IsFolder(*answer)) {
        return *answer;
    }
    const std::string home = HomeFolder();
    std::string configFolder;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
        configFolder = config;
    } else if (!home.empty()) {
        configFolder = home + "/.config";
    }
    if (!configFolder.empty()) {
        std::ifstream file(configFolder + "/user-dirs.dirs");
        std::ostringstream contents;
        // A file that cannot be opened leaves the contents empty, which reads as no assignment.
        contents << file.rdbuf();
        if (const std::optional<std::string> music = MusicFolderInUserDirs(contents.str(), home);
            music && IsFolder(*music)) {
            return *music;
        }
    }
    return IsFolder(home) ? home : std::string("/");
}

}  // namespace platform
