#pragma once
// Small helpers of the file tests: whole files as text, a file's permission bits, the umask, and
// the FileError that an action throws.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/file_error.h"

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

// Runs action, which must throw FileError, and returns what it threw.
template <typename Action>
platform::FileError CaughtError(Action action) {
    try {
        action();
    } catch (const platform::FileError& error) {
        return error;
    }
    ADD_FAILURE() << "no FileError was thrown";
    return platform::FileError(platform::FileErrorCause::Generic, "");
}
