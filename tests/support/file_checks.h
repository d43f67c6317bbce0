#pragma once
// Small helpers of the file tests: text written to a file, a file's permission bits, the umask, and
// the FileError that an action throws.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "support/caught_error.h"
#include "support/whole_file.h"

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline uint32_t ModeBits(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// The process's umask, read without changing it for longer than this call.
inline uint32_t CurrentUmask() {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}
