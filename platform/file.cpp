#include "platform/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <utility>

#include "platform/file_error.h"
#include "platform/file_fault_seam.h"
#include "platform/file_system.h"

namespace platform {

namespace {

[[noreturn]] void Throw(const std::string& path, int error) {
    throw FileError(FileError::CauseFromErrno(error), path, error);
}

// A failure that a test planned for this step throws what the kernel's own would.
void FailIfPlanned(FileStep step, const std::string& path, std::optional<File::Mode> mode) {
    if (const int error = PlannedFileFailure(step, path, mode); error != 0) {
        Throw(path, error);
    }
}

int OpenRetrying(const std::string& path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Repeats transfer(done), a read or write of the bytes after the first done, until count bytes
// have moved or a call moves none; a signal repeats the call, any other failure throws.
template <typename Transfer>
size_t Repeat(const std::string& path, size_t count, Transfer transfer) {
    size_t done = 0;
    while (done < count) {
        const ssize_t n = transfer(done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            Throw(path, errno);
        }
        if (n == 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    return done;
}

// The kernel's ways of saying that it will not copy between two files, which a copy in user
// space still can.
bool KernelRefusesCopy(int error) {
    return error == EXDEV || error == ENOSYS || error == EOPNOTSUPP || error == EINVAL ||
           error == EBADF || error == ETXTBSY || error == EPERM || error == EOVERFLOW;
}

// Whether error says that the destination of a copy has no room for more bytes.
bool IsOutOfRoom(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

int LockExclusive(int fd) {
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result != 0 ? errno : 0;
}

// Another opener's lock is a sharing violation, whatever errno spelling flock chose.
FileErrorCause LockFailureCause(int error) {
    return error == EWOULDBLOCK || error == EAGAIN ? FileErrorCause::SharingViolation
                                                   : FileError::CauseFromErrno(error);
}

int FlagsOf(File::Mode mode) {
    switch (mode) {
        case File::Mode::Read:
        case File::Mode::ReadShared:
            return O_RDONLY;
        case File::Mode::CreateWrite:
            return O_WRONLY | O_CREAT;
        case File::Mode::ReadWrite:
            return O_RDWR;
        case File::Mode::Write:
            break;
    }
    return O_WRONLY;
}

// Removes what stands at the name path unless it is a plain file of this user's with no other
// name, so that a file of our own can be made there. Only the name goes: a link's target and a
// hard link's other names keep their bytes. A folder is refused rather than emptied.
void ClearNameForOwnFile(const std::string& path) {
    const std::optional<FileStatus> status = StatusOfName(path);
    if (!status || IsOwnPlainFile(*status)) {
        return;
    }
    if (status->folder) {
        throw FileError(FileErrorCause::AccessDenied, path, EISDIR);
    }
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        Throw(path, errno);
    }
}

// Whether name still names the file open as fd: nobody has removed or replaced it meanwhile.
bool NamesTheOpenFile(const std::string& name, int fd) {
    struct stat named;
    struct stat open;
    return ::lstat(name.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

constexpr int kUniqueNameTries = 100;

// ENOSPC when the free space of the file system that holds fd is too small for the bytes of a
// file of length bytes that it does not hold yet, else 0; one that cannot tell is left to say so
// when it is written.
int RoomWithoutReservation(int fd, int64_t length) {
    struct stat info;
    struct statvfs disk;
    if (::fstat(fd, &info) != 0 || ::fstatvfs(fd, &disk) != 0) {
        return 0;
    }
    constexpr int64_t kStatBlockBytes = 512;
    const int64_t lacking = length - static_cast<int64_t>(info.st_blocks) * kStatBlockBytes;
    const auto free = static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize;
    return lacking > 0 && static_cast<uint64_t>(lacking) > free ? ENOSPC : 0;
}

}  // namespace

File::File(std::string path, Mode mode, Reach reach) : path_(std::move(path)), mode_(mode) {
    FailIfPlanned(FileStep::Open, path_, mode_);
    // A pipe cannot keep the open waiting for its other end: what was opened is looked at, and
    // only a plain file is kept, in blocking mode again.
    int flags = FlagsOf(mode) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (reach == Reach::NameOnly) {
        flags |= O_NOFOLLOW;
        if (mode == Mode::CreateWrite) {
            ClearNameForOwnFile(path_);
        }
    }
    // No O_TRUNC: the file is emptied only once the lock shows that nobody else holds it.
    const int fd = OpenRetrying(path_, flags, 0644);
    if (fd < 0) {
        const int error = errno;
        // A link at the name, a folder or a pipe without a reader is refused as no file of ours.
        if (reach == Reach::NameOnly && (error == ELOOP || error == ENXIO || error == EISDIR)) {
            throw FileError(FileErrorCause::AccessDenied, path_, error);
        }
        // A pipe without a reader, a socket or a device without its driver: say which.
        if (error == ENXIO || error == ENODEV) {
            if (const std::optional<FileStatus> status = StatusOf(path_);
                status && !status->regular) {
                throw FileError(NotPlainFileCause(*status), path_, error);
            }
        }
        Throw(path_, error);
    }
    fd_ = fd;
    struct stat info;
    if (::fstat(fd_, &info) != 0) {
        const int error = errno;
        Close();
        Throw(path_, error);
    }
    // Checked on the file opened, so that nothing put at the name since is read or written.
    const FileStatus opened = StatusFrom(info);
    if (reach == Reach::NameOnly && !IsOwnPlainFile(opened)) {
        Close();
        throw FileError(FileErrorCause::AccessDenied, path_, EPERM);
    }
    if (!opened.regular) {
        Close();
        throw FileError(NotPlainFileCause(opened), path_, opened.folder ? EISDIR : 0);
    }
    int kept = ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK;
    if (reach == Reach::NameOnly) {
        // Nobody looks at when our own files were last read, and keeping it up costs every
        // read a look at the clock. The owner may always ask this, as IsOwnPlainFile made sure.
        kept |= O_NOATIME;
    }
    if (::fcntl(fd_, F_SETFL, kept) != 0) {
        const int error = errno;
        Close();
        Throw(path_, error);
    }
    if (mode == Mode::ReadShared) {
        return;
    }
    if (const int error = LockExclusive(fd_); error != 0) {
        Close();
        throw FileError(LockFailureCause(error), path_, error);
    }
    if (mode == Mode::CreateWrite && ::ftruncate(fd_, 0) != 0) {
        const int error = errno;
        Close();
        Throw(path_, error);
    }
}

File::~File() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

File::File(File&& other) noexcept
    : path_(std::move(other.path_)), mode_(other.mode_), fd_(std::exchange(other.fd_, -1)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        path_ = std::move(other.path_);
        mode_ = other.mode_;
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

size_t File::Read(void* buffer, size_t count) {
    FailIfPlanned(FileStep::Read, path_, mode_);
    auto* bytes = static_cast<char*>(buffer);
    return Repeat(path_, count,
                  [&](size_t done) { return ::read(fd_, bytes + done, count - done); });
}

size_t File::ReadAt(int64_t offset, void* buffer, size_t count) const {
    if (offset < 0) {
        throw FileError(FileErrorCause::BadSeek, path_, EINVAL);
    }
    FailIfPlanned(FileStep::Read, path_, mode_);
    auto* bytes = static_cast<char*>(buffer);
    return Repeat(path_, count, [&](size_t done) {
        return ::pread(fd_, bytes + done, count - done,
                       static_cast<off_t>(offset + static_cast<int64_t>(done)));
    });
}

void File::Write(const void* buffer, size_t count) {
    FailIfPlanned(FileStep::Write, path_, mode_);
    const auto* bytes = static_cast<const char*>(buffer);
    const size_t written =
        Repeat(path_, count, [&](size_t done) { return ::write(fd_, bytes + done, count - done); });
    if (written < count) {
        // A write that makes no progress has nowhere left to put the bytes.
        throw FileError(FileErrorCause::DiskFull, path_, ENOSPC);
    }
}

std::optional<size_t> File::CopyRangeTo(File& to, size_t count) {
    FailIfPlanned(FileStep::Read, path_, mode_);
    FailIfPlanned(FileStep::Write, to.path_, to.mode_);
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::copy_file_range(fd_, nullptr, to.fd_, nullptr, count - done, 0);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n == 0) {
            break;
        }
        const int error = errno;
        if (error == EINTR) {
            continue;
        }
        if (KernelRefusesCopy(error)) {
            // What moved before the refusal counts; the next call refuses at once.
            if (done > 0) {
                break;
            }
            return std::nullopt;
        }
        Throw(IsOutOfRoom(error) ? to.path_ : path_, error);
    }
    return done;
}

void File::Seek(int64_t offset) {
    if (offset < 0) {
        throw FileError(FileErrorCause::BadSeek, path_, EINVAL);
    }
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
        const int error = errno;
        if (error == EINVAL || error == EOVERFLOW) {
            throw FileError(FileErrorCause::BadSeek, path_, error);
        }
        Throw(path_, error);
    }
}

int64_t File::Length() const {
    struct stat info;
    if (::fstat(fd_, &info) != 0) {
        Throw(path_, errno);
    }
    return static_cast<int64_t>(info.st_size);
}

FileStamp File::Stamp() const {
    struct stat info;
    if (::fstat(fd_, &info) != 0) {
        Throw(path_, errno);
    }
    constexpr int64_t kNsPerSecond = 1000000000;
    return FileStamp{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
                     static_cast<int64_t>(info.st_size),
                     int64_t{info.st_mtim.tv_sec} * kNsPerSecond + info.st_mtim.tv_nsec,
                     int64_t{info.st_ctim.tv_sec} * kNsPerSecond + info.st_ctim.tv_nsec};
}

void File::Close() {
    if (fd_ < 0) {
        return;
    }
    // The descriptor is gone whatever close() says; only a lost write is worth reporting.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 && errno == EIO) {
        throw FileError(FileErrorCause::HardIo, path_, EIO);
    }
}

void File::SetPermissionBits(uint32_t bits) {
    if (::fchmod(fd_, static_cast<mode_t>(bits & 07777)) != 0) {
        Throw(path_, errno);
    }
}

void File::SetGroup(uint32_t group) {
    FailIfPlanned(FileStep::Attribute, path_, mode_);
    if (::fchown(fd_, static_cast<uid_t>(-1), static_cast<gid_t>(group)) != 0) {
        Throw(path_, errno);
    }
}

std::vector<std::string> File::AttributeNames() const {
    for (;;) {
        const ssize_t size = ::flistxattr(fd_, nullptr, 0);
        if (size < 0) {
            if (errno == ENOTSUP) {
                return {};
            }
            Throw(path_, errno);
        }
        std::string list(static_cast<size_t>(size), '\0');
        const ssize_t listed = ::flistxattr(fd_, list.data(), list.size());
        // An attribute added since the size was asked makes the list longer: ask again.
        if (listed < 0 && errno == ERANGE) {
            continue;
        }
        if (listed < 0) {
            Throw(path_, errno);
        }
        std::vector<std::string> names;
        for (size_t start = 0; start < static_cast<size_t>(listed);) {
            const size_t end = list.find('\0', start);
            names.push_back(list.substr(start, end - start));
            start = end + 1;
        }
        return names;
    }
}

std::optional<std::string> File::Attribute(const std::string& name) const {
    for (;;) {
        const ssize_t size = ::fgetxattr(fd_, name.c_str(), nullptr, 0);
        if (size < 0) {
            if (errno == ENODATA || errno == ENOTSUP) {
                return std::nullopt;
            }
            Throw(path_, errno);
        }
        std::string value(static_cast<size_t>(size), '\0');
        const ssize_t read = ::fgetxattr(fd_, name.c_str(), value.data(), value.size());
        if (read < 0 && errno == ERANGE) {
            continue;
        }
        if (read < 0 && errno == ENODATA) {
            return std::nullopt;
        }
        if (read < 0) {
            Throw(path_, errno);
        }
        value.resize(static_cast<size_t>(read));
        return value;
    }
}

void File::SetAttribute(const std::string& name, const std::string& value) {
    FailIfPlanned(FileStep::Attribute, path_, mode_);
    if (::fsetxattr(fd_, name.c_str(), value.data(), value.size(), 0) != 0) {
        Throw(path_, errno);
    }
}

void File::RemoveAttribute(const std::string& name) {
    if (::fremovexattr(fd_, name.c_str()) != 0 && errno != ENODATA) {
        Throw(path_, errno);
    }
}

void File::ReserveRoom(int64_t length) {
    if (length <= 0) {
        return;
    }
    const int64_t before = Length();
    // fallocate itself, not posix_fallocate: where the file system reserves nothing, the C
    // library's stand-in would write into the file a byte a block, and fails where the file
    // may not be read.
    int error = PlannedFileFailure(FileStep::Reserve, path_, mode_);
    while (error == 0 && ::fallocate(fd_, 0, 0, static_cast<off_t>(length)) != 0) {
        error = errno == EINTR ? 0 : errno;
    }
    if (error == EOPNOTSUPP) {
        error = RoomWithoutReservation(fd_, length);
        if (error == 0 && before < length && ::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
            error = errno;
        }
    }
    if (error == 0) {
        return;
    }
    // A reservation that stopped part way may have lengthened the file; the bytes it held
    // before are untouched.
    if (Length() != before) {
        ::ftruncate(fd_, static_cast<off_t>(before));
    }
    Throw(path_, error);
}

void File::Truncate(int64_t length) {
    FailIfPlanned(FileStep::Truncate, path_, mode_);
    int result;
    do {
        result = ::ftruncate(fd_, static_cast<off_t>(length));
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        Throw(path_, errno);
    }
}

void File::Sync() {
    FailIfPlanned(FileStep::Sync, path_, mode_);
    if (::fsync(fd_) != 0) {
        Throw(path_, errno);
    }
}

FileStatus File::Status() const {
    struct stat info;
    if (::fstat(fd_, &info) != 0) {
        Throw(path_, errno);
    }
    return StatusFrom(info);
}

std::optional<File> File::CreateUnnamed(const std::string& folder, uint32_t bits) {
    const int fd = OpenRetrying(folder.empty() ? "." : folder, O_TMPFILE | O_RDWR | O_CLOEXEC,
                                static_cast<mode_t>(bits & 07777));
    if (fd < 0) {
        const int error = errno;
        // A kernel that knows no unnamed files takes the flags for a folder opened for writing.
        if (error == EOPNOTSUPP || error == EISDIR) {
            return std::nullopt;
        }
        Throw(folder, error);
    }
    File file(folder, fd);
    if (const int error = LockExclusive(fd); error != 0) {
        throw FileError(LockFailureCause(error), folder, error);
    }
    return file;
}

File File::CreateUnique(const std::string& folder, const std::string& prefix, uint32_t bits) {
    for (int attempt = 0; attempt < kUniqueNameTries; ++attempt) {
        std::string name = UnusedLookingName(folder, prefix);
        // O_EXCL: the name is ours only if this call made the file, never what a link names.
        const int fd = OpenRetrying(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                                    static_cast<mode_t>(bits & 07777));
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            Throw(name, errno);
        }
        File file(std::move(name), fd);
        // Whoever removes abandoned files takes the lock before the name: a name that is still
        // ours once the lock is ours stays ours.
        if (LockExclusive(fd) == 0 && NamesTheOpenFile(file.path_, fd)) {
            return file;
        }
    }
    Throw(folder + prefix, EEXIST);
}

void File::LinkAs(const std::string& path) {
    FailIfPlanned(FileStep::Link, path, mode_);
    // The descriptor's entry in /proc links the file in without a privilege; where /proc is
    // missing, linking by the descriptor itself needs one.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        const int error = errno;
        const bool withoutProc = error == ENOENT && ::access("/proc/self/fd", F_OK) != 0;
        if (!withoutProc || ::linkat(fd_, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) != 0) {
            Throw(path, withoutProc ? errno : error);
        }
    }
    path_ = path;
}

void File::Remove(const std::string& path) {
    // A file that a File holds cannot be deleted, as with any opener that does not share. The
    // name itself goes: a link is neither opened nor followed.
    const int probe = OpenRetrying(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (probe >= 0) {
        const int error = LockExclusive(probe);
        ::close(probe);
        if (error == EWOULDBLOCK || error == EAGAIN) {
            throw FileError(FileErrorCause::SharingViolation, path, error);
        }
    }
    if (::unlink(path.c_str()) != 0) {
        Throw(path, errno);
    }
}

}  // namespace platform
