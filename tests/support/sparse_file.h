#pragma once
// Long files that cost no disk: a length set by ftruncate, with a few stretches of bytes written.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/wave_file.h"

struct SparseStretch {
    int64_t at;
    Bytes bytes;
};

// Writes each stretch at its place in path and sets the length to length; false when the file
// system cannot hold a file that long.
inline bool WriteSparse(const std::string& path, int64_t length,
                        const std::vector<SparseStretch>& stretches) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    bool done = true;
    for (const SparseStretch& stretch : stretches) {
        done = done && ::pwrite(fd, stretch.bytes.data(), stretch.bytes.size(), stretch.at) ==
                           static_cast<ssize_t>(stretch.bytes.size());
    }
    done = done && ::ftruncate(fd, length) == 0;
    ::close(fd);
    return done;
}
