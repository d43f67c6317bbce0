#include "platform/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/file_error.h"

namespace platform {

namespace {

[[noreturn]] void Throw(const std::string& path, int error) {
    throw FileError(FileError::CauseFromErrno(error), path, error);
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
        case File::Mode::Write:
            break;
    }
    return O_WRONLY;
}

}  // namespace

File::File(std::string path, Mode mode) : path_(std::move(path)) {
    // No O_TRUNC: the file is emptied only once the lock shows that nobody else holds it.
    const int fd = OpenRetrying(path_, FlagsOf(mode) | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        Throw(path_, errno);
    }
    fd_ = fd;
    struct stat info;
    if (::fstat(fd_, &info) != 0) {
        const int error = errno;
        Close();
        Throw(path_, error);
    }
    if (S_ISDIR(info.st_mode)) {
        Close();
        Throw(path_, EISDIR);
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
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

size_t File::Read(void* buffer, size_t count) {
    auto* bytes = static_cast<char*>(buffer);
    return Repeat(path_, count,
                  [&](size_t done) { return ::read(fd_, bytes + done, count - done); });
}

size_t File::ReadAt(int64_t offset, void* buffer, size_t count) const {
    if (offset < 0) {
        throw FileError(FileErrorCause::BadSeek, path_, EINVAL);
    }
    auto* bytes = static_cast<char*>(buffer);
    return Repeat(path_, count, [&](size_t done) {
        return ::pread(fd_, bytes + done, count - done,
                       static_cast<off_t>(offset + static_cast<int64_t>(done)));
    });
}

void File::Write(const void* buffer, size_t count) {
    const auto* bytes = static_cast<const char*>(buffer);
    const size_t written =
        Repeat(path_, count, [&](size_t done) { return ::write(fd_, bytes + done, count - done); });
    if (written < count) {
        // A write that makes no progress has nowhere left to put the bytes.
        throw FileError(FileErrorCause::DiskFull, path_, ENOSPC);
    }
}

std::optional<size_t> File::CopyRangeTo(File& to, size_t count) {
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

void File::Remove(const std::string& path) {
    // A file that a File holds cannot be deleted, as with any opener that does not share.
    const int probe = OpenRetrying(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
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
