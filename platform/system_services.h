#pragma once
// What the system asks of the operating system: its own file name, short paths, the tick
// count, the shell and the user's music folder. Tests replace the program folder and the clock.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

class SystemServices {
  public:
    virtual ~SystemServices() = default;

    // The running program's full file name (GetModuleFileName).
    virtual std::string ModuleFileName() const;
    // The short form of path, or nothing when it cannot be had or would not fit in
    // bufferSize characters with its terminating zero (GetShortPathName).
    virtual std::optional<std::string> ShortPathName(const std::string& path,
                                                     size_t bufferSize) const;
    // Milliseconds since an arbitrary start, wrapping at 32 bits (GetTickCount).
    virtual uint32_t TickCount() const;
    // Asks the desktop to open path with its usual program; never through a shell command line.
    virtual void ShellOpen(const std::string& path);
    // The user's music folder, as the desktop names it (UserMusicFolder of user_folders.h).
    virtual std::string MusicFolder() const;
};

// Splits a full file name into its folder, with the trailing separator, and its file name, which
// the base name is without its extension.
std::string FolderOf(const std::string& fileName);
std::string FileNameOf(const std::string& fileName);
std::string BaseNameOf(const std::string& fileName);

}  // namespace platform
