/*
 * Wraps the POSIX calls on names and folders, and throws a failed call's errno as a FileError
 * through Throw, except in the two noexcept functions. StatusOf and StatusOfName differ only in
 * whether a last link is followed, and both fill their result through StatusFrom. For replacing a
 * file, UnusedLookingName proposes a name, RenameFile puts the finished file in place, and
 * SyncFolder must come after it to make the new name last. RenameFile and SyncFolder ask the fault
 * seam before they touch the disk.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <vector>

#include "platform/file_error.h"
#include "platform/file_fault_seam.h"
#include "platform/system_services.h"

namespace platform {

namespace {

// As many links as the kernel itself follows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

[[noreturn]] void Throw(const std::string& path, int error) {
    throw FileError(FileError::CauseFromErrno(error), path, error);
}

std::string ReadLink(const std::string& path) {
    // The link's length from lstat may be 0 on some file systems, so the buffer grows until the
    // whole target fits.
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0) {
            Throw(path, errno);
        }
        // readlink cuts a long target without an error, so a result that fills the buffer may be
        // incomplete: a target of exactly 256 bytes is read again with 512. It adds no terminating
        // null either, hence the explicit length.
        if (static_cast<size_t>(n) < buffer.size()) {
            return std::string(buffer.data(), static_cast<size_t>(n));
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Characters for unique names that every file system takes and no shell treats specially.
char UniqueCharacter() {
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // One generator for each thread, so that drawing needs no lock.
    thread_local std::mt19937 generator{std::random_device{}()};
    // sizeof counts the terminating null: 37 for 36 characters, so the highest index is 35, the
    // '9'.
    std::uniform_int_distribution<size_t> pick(0, sizeof kAlphabet - 2);
    return kAlphabet[pick(generator)];
}

}  // namespace

FileStatus StatusFrom(const struct stat& info) {
    FileStatus status;
    status.regular = S_ISREG(info.st_mode);
    status.folder = S_ISDIR(info.st_mode);
    status.symbolicLink = S_ISLNK(info.st_mode);
    status.pipe = S_ISFIFO(info.st_mode);
    status.deviceNode = S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode);
    status.permissionBits = static_cast<uint32_t>(info.st_mode & 07777);
    status.device = static_cast<uint64_t>(info.st_dev);
    status.inode = static_cast<uint64_t>(info.st_ino);
    status.names = static_cast<uint64_t>(info.st_nlink);
    status.owner = static_cast<uint32_t>(info.st_uid);
    status.group = static_cast<uint32_t>(info.st_gid);
    status.size = static_cast<int64_t>(info.st_size);
    // The seconds are widened to 64 bits before the multiplication; 1 s and 500000000 ns give
    // 1500000000.
    status.modifiedNs = int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
    status.changedNs = int64_t{info.st_ctim.tv_sec} * 1000000000 + info.st_ctim.tv_nsec;
    return status;
}

std::optional<FileStatus> StatusOf(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        // Only ENOENT counts as absence. A path that leads through a plain file gives ENOTDIR and
        // throws, though its cause is NotFound as well.
        if (errno == ENOENT) {
            return std::nullopt;
        }
        Throw(path, errno);
    }
    return StatusFrom(info);
}

std::optional<FileStatus> StatusOfName(const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        Throw(path, errno);
    }
    return StatusFrom(info);
}

FileErrorCause NotPlainFileCause(const FileStatus& status) {
    // A socket or an unfollowed link sets none of these three flags and gets the last cause.
    return status.folder       ? FileErrorCause::Folder
           : status.pipe       ? FileErrorCause::Pipe
           : status.deviceNode ? FileErrorCause::Device
                               : FileErrorCause::NotPlainFile;
}

bool IsOwnPlainFile(const FileStatus& status) {
    return status.regular && status.names == 1 && status.owner == ::geteuid();
}

bool OthersMayReplaceFilesIn(const std::string& folder) noexcept {
    struct stat info;
    if (::stat(folder.empty() ? "." : folder.c_str(), &info) != 0) {
        return false;
    }
    // A folder of root's with mode 1777 gives false, since its sticky bit is set; one of this
    // user's own with mode 0775 gives true through its group bit.
    const bool othersWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    const bool sticky = (info.st_mode & S_ISVTX) != 0;
    const bool anotherOwner = info.st_uid != ::geteuid() && info.st_uid != 0;
    return (othersWrite && !sticky) || anotherOwner;
}

std::string ResolveSymbolicLinks(const std::string& path) {
    std::string current = path;
    for (int links = 0;; ++links) {
        struct stat info;
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno == ENOENT) {
                return current;
            }
            Throw(current, errno);
        }
        if (!S_ISLNK(info.st_mode)) {
            return current;
        }
        // links counts the links already followed, so 40 are followed and a 41st throws. The error
        // names the path first asked for, not the link reached.
        if (links == kMaxLinks) {
            Throw(path, ELOOP);
        }
        const std::string target = ReadLink(current);
        // A relative target replaces the link's last part: a link a/b to c leads to a/c.
        current = !target.empty() && target[0] == '/' ? target : FolderOf(current) + target;
    }
}

std::string UnusedLookingName(const std::string& folder, const std::string& prefix) {
    std::string name = folder + prefix;
    for (size_t i = 0; i < kUniqueCharacters; ++i) {
        name += UniqueCharacter();
    }
    return name;
}

void RenameFile(const std::string& from, const std::string& to) {
    // Asked before the rename, so a planned failure leaves both names as they were.
    if (const int error = PlannedFileFailure(FileStep::Rename, to, std::nullopt); error != 0) {
        Throw(to, error);
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        Throw(to, errno);
    }
}

void SyncFolder(const std::string& folder) {
    if (const int error = PlannedFileFailure(FileStep::Sync, folder, std::nullopt); error != 0) {
        Throw(folder, error);
    }
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // EACCES: a folder that the user may write but not read cannot be opened to be synced.
    if (fd < 0 && errno == EACCES) {
        return;
    }
    if (fd < 0) {
        Throw(folder, errno);
    }
    const int result = ::fsync(fd);
    // Saved at once, because close may overwrite errno.
    const int error = errno;
    ::close(fd);
    // EINVAL: a file system that has no way to sync a folder.
    if (result != 0 && error != EINVAL) {
        Throw(folder, error);
    }
}

// A failing unlink changes errno, so a caller must save its own error before calling this.
void DiscardFile(const std::string& path) noexcept {
    ::unlink(path.c_str());
}

}  // namespace platform
