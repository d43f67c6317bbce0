#pragma once
// The file system's small pieces around whole files: status, owners and permission bits,
// symbolic links, names for new files, renaming and quiet deletion. Every failure throws
// FileError with the path and the cause, except where a function says it says nothing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/file_error.h"

struct stat;

namespace platform {

struct FileStatus {
    bool regular = false;         // a plain file: no folder, device, pipe, socket or link
    bool folder = false;          // a folder
    bool symbolicLink = false;    // a symbolic link itself, where the name is not followed
    bool pipe = false;            // a named pipe (FIFO)
    bool deviceNode = false;      // a character or block device
    uint32_t permissionBits = 0;  // the mode's permission bits, 07777 at most
    uint64_t device = 0;          // the device and inode that hold it: the same for every name
    uint64_t inode = 0;           // of one file, its hard links and the links to it
    uint64_t names = 0;           // how many names (hard links) the file has
    uint32_t owner = 0;           // the user it belongs to
    uint32_t group = 0;           // the group it belongs to
    int64_t size = 0;             // bytes
    int64_t modifiedNs = 0;       // the last change of its bytes, in ns since the epoch
    int64_t changedNs = 0;        // the last change of its bytes or its status, which no one
                                  // but the kernel sets: a modification time put back shows here
};

// What the file that path names is, links followed; none when there is no such file (nor one
// at the end of a link).
std::optional<FileStatus> StatusOf(const std::string& path);
// What stands at the name path itself, a link not followed; none when nothing does.
std::optional<FileStatus> StatusOfName(const std::string& path);
// The status that the system's own record of a file gives.
FileStatus StatusFrom(const struct stat& info);

// The cause that says what a file that is no plain file is: a folder, a pipe, a device or
// another kind.
FileErrorCause NotPlainFileCause(const FileStatus& status);

// Whether status is of a plain file of the user this program runs as, with no other name: a
// file that nobody else can have put in its place or can reach under a name of their own.
bool IsOwnPlainFile(const FileStatus& status);

// Whether users other than this one and the administrator may replace the files in folder:
// its group or others may write it and no sticky bit keeps each user to their own files, or it
// belongs to another user, who may change its bits at will. False when folder cannot be read.
bool OthersMayReplaceFilesIn(const std::string& folder) noexcept;

// The file that path names once its symbolic links are followed: path itself when it is no
// link or names nothing yet; a relative link is read from its own folder. A chain that has not
// ended after 40 links throws FileError.
std::string ResolveSymbolicLinks(const std::string& path);

constexpr size_t kUniqueCharacters = 8;
// A path in folder (ending with '/', as FolderOf of system_services.h gives it, or empty for
// the working folder) whose name is prefix followed by kUniqueCharacters letters and digits
// drawn at random: a name that no file is likely to have, for a file made with O_EXCL.
std::string UnusedLookingName(const std::string& folder, const std::string& prefix);

// Gives the file from the name to, at once: whoever opens to finds the file it named before or
// the one from named, never part of either. The name to itself is replaced: a link there goes,
// and what it named is untouched. Both names lie in one file system; a failure names to.
void RenameFile(const std::string& from, const std::string& to);

// Returns when the names in folder (ending with '/', or empty for the working folder) are on the
// disk, a rename or a link into it among them. A file system that cannot sync a folder, or a
// folder that the user may not read, keeps its names as it keeps them; any other failure
// throws, naming folder.
void SyncFolder(const std::string& folder);

// Deletes path if it can and says nothing if it cannot: for what a failed step leaves behind,
// where the step's own error is the one to report.
void DiscardFile(const std::string& path) noexcept;

}  // namespace platform
