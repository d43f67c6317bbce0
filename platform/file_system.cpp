#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <vector>

#include "platform/file_error.h"
#include "platform/system_services.h"

namespace platform {

namespace {

// As many links as the kernel itself follows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;
constexpr int kUniqueNameTries = 100;
constexpr int kUniqueCharacters = 8;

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
        if (static_cast<size_t>(n) < buffer.size()) {
            return std::string(buffer.data(), static_cast<size_t>(n));
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Characters for unique names that every file system takes and no shell treats specially.
char UniqueCharacter() {
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof kAlphabet - 2);
    return kAlphabet[pick(generator)];
}

}  // namespace

std::optional<FileStatus> StatusOf(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        Throw(path, errno);
    }
    FileStatus status;
    status.regular = S_ISREG(info.st_mode);
    status.permissionBits = static_cast<uint32_t>(info.st_mode & 07777);
    status.device = static_cast<uint64_t>(info.st_dev);
    status.inode = static_cast<uint64_t>(info.st_ino);
    status.size = static_cast<int64_t>(info.st_size);
    status.modifiedNs = int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
    return status;
}

void SetPermissionBits(const std::string& path, uint32_t bits) {
    if (::chmod(path.c_str(), static_cast<mode_t>(bits & 07777)) != 0) {
        Throw(path, errno);
    }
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
        if (links == kMaxLinks) {
            Throw(path, ELOOP);
        }
        const std::string target = ReadLink(current);
        current = !target.empty() && target[0] == '/' ? target : FolderOf(current) + target;
    }
}

std::string CreateUniqueFile(const std::string& folder, const std::string& prefix, uint32_t bits) {
    const std::string start = folder + prefix;
    for (int attempt = 0; attempt < kUniqueNameTries; ++attempt) {
        std::string name = start;
        for (int i = 0; i < kUniqueCharacters; ++i) {
            name += UniqueCharacter();
        }
        int fd;
        do {
            // O_EXCL: the name is ours only if this call made the file.
            fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                        static_cast<mode_t>(bits & 07777));
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST) {
            Throw(name, errno);
        }
    }
    Throw(start, EEXIST);
}

void RenameFile(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        Throw(to, errno);
    }
}

void SyncToDisk(const std::string& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        Throw(path, errno);
    }
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (result != 0) {
        Throw(path, error);
    }
}

void DiscardFile(const std::string& path) noexcept {
    ::unlink(path.c_str());
}

}  // namespace platform
