#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {

FolderLock::FolderLock(const std::string& folder) {
    int fd;
    do {
        // Close-on-exec: a program started from this one, a help viewer for one, must not keep
        // the lock after this process has ended.
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return;
    }
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    const int error = result == 0 ? 0 : errno;
    if (result == 0) {
        fd_ = fd;
        return;
    }
    heldByAnother_ = error == EWOULDBLOCK || error == EAGAIN;
    ::close(fd);
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), heldByAnother_(other.heldByAnother_) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
        heldByAnother_ = other.heldByAnother_;
    }
    return *this;
}

}  // namespace platform
