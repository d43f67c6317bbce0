/*
 * Wraps bare Linux file calls so that each can be timed as a baseline. Descriptor opens a file or
 * throws, and closes it on every way out of a function; DropPageCache alone handles its descriptor
 * by hand, because being refused is an ordinary answer there and not an exception.
 */
#include "plain_baselines.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "view/column_buffer.h"

namespace {

// A descriptor closed with its scope.
class Descriptor {
  public:
    Descriptor(const std::string& path, int flags) : fd_(::open(path.c_str(), flags, 0644)) {
        if (fd_ < 0) {
            throw std::runtime_error("cannot open " + path);
        }
    }
    ~Descriptor() { ::close(fd_); }
    // A copy would close the same descriptor twice.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

void KernelCopy(const std::string& source, const std::string& destination) {
    const Descriptor in(source, O_RDONLY | O_CLOEXEC);
    const Descriptor out(destination, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC);
    for (;;) {
        // The null offsets make the kernel advance both files' own positions, so each pass resumes
        // where the last one stopped. A call may copy less than the 1 GiB asked for; only 0 means
        // the end, and an interrupted call is repeated.
        const ssize_t n =
            ::copy_file_range(in.fd(), nullptr, out.fd(), nullptr, size_t{1} << 30, 0);
        if (n == 0) {
            return;
        }
        if (n < 0 && errno != EINTR) {
            throw std::runtime_error("the kernel did not copy " + source);
        }
    }
}

void FsyncFile(const std::string& path) {
    const Descriptor file(path, O_WRONLY | O_CLOEXEC);
    if (::fsync(file.fd()) != 0) {
        throw std::runtime_error("cannot sync " + path);
    }
}

uint64_t ReadAtOffsets(const std::string& path, const std::vector<int64_t>& offsets, int64_t length,
                       int64_t piece, std::vector<uint8_t>& buffer, AccessTime accessTime,
                       Placement placement) {
    const Descriptor in(path,
                        O_RDONLY | O_CLOEXEC | (accessTime == AccessTime::Left ? O_NOATIME : 0));
    uint64_t sum = 0;
    for (const int64_t offset : offsets) {
        for (int64_t done = 0; done < length;) {
            // The last piece is cut to fit: length 10 with piece 4 asks for 4, 4 and 2 bytes.
            const auto count = static_cast<size_t>(std::min(length - done, piece));
            const int64_t position = offset + done;
            uint8_t* const destination = placement == Placement::ByFilePosition
                                             ? ColumnDestination(buffer, position)
                                             : buffer.data();
            // End of file or an error ends this offset only; the next one is still read.
            if (::pread(in.fd(), destination, count, static_cast<off_t>(position)) <= 0) {
                break;
            }
            sum += destination[0];
            done += static_cast<int64_t>(count);
        }
    }
    return sum;
}

void ReadWhole(const std::string& path) {
    const Descriptor in(path, O_RDONLY | O_CLOEXEC);
    std::vector<char> block(size_t{1} << 20);
    while (::read(in.fd(), block.data(), block.size()) > 0) {
    }
}

bool DropPageCache() {
    ::sync();
    // The sync comes first because the kernel drops only clean pages, and unwritten ones would
    // stay cached.
    const int fd = ::open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool dropped = ::write(fd, "3", 1) == 1;
    ::close(fd);
    return dropped;
}
