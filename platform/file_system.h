#pragma once
// The file system's small pieces around whole files: status and permission bits, symbolic
// links, unique names, renaming, syncing and quiet deletion. Every failure throws FileError
// with the path and the cause, except DiscardFile, which says nothing.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct FileStatus {
    bool regular = false;         // a plain file: no folder, device, pipe or socket
    uint32_t permissionBits = 0;  // the mode's permission bits, 07777 at most
    uint64_t device = 0;          // the device and inode that hold it: the same for every name
    uint64_t inode = 0;           // of one file, its hard links and the links to it
    int64_t size = 0;             // bytes
    int64_t modifiedNs = 0;       // the last change of its bytes, in ns since the epoch
};

// What the file that path names is, links followed; none when there is no such file (nor one
// at the end of a link).
std::optional<FileStatus> StatusOf(const std::string& path);

// Gives path exactly these permission bits (07777 at most), whatever the umask.
void SetPermissionBits(const std::string& path, uint32_t bits);

// The file that path names once its symbolic links are followed: path itself when it is no
// link or names nothing yet; a relative link is read from its own folder. A chain that has not
// ended after 40 links throws FileError.
std::string ResolveSymbolicLinks(const std::string& path);

// Creates a new, empty file in folder (ending with '/', as FolderOf of system_services.h gives
// it, or empty for the working folder) whose name is prefix followed by characters that make it
// a name no file had, and returns its path. Its permission bits are bits less the umask. Made
// with the file in one step, so that no other opener can take the name in between.
std::string CreateUniqueFile(const std::string& folder, const std::string& prefix, uint32_t bits);

// Gives the file from the name to, at once: whoever opens to finds the file it named before or
// the one from named, never part of either. Both names lie in one file system; a failure names
// to.
void RenameFile(const std::string& from, const std::string& to);

// Returns when what was written to path is on the disk, not only in the system's cache.
void SyncToDisk(const std::string& path);

// Deletes path if it can and says nothing if it cannot: for what a failed step leaves behind,
// where the step's own error is the one to report.
void DiscardFile(const std::string& path) noexcept;

}  // namespace platform
