#pragma once
// A path as a file dialog gives it: whole, from the root.

#include <string>

namespace platform {

// path made absolute from the working folder, with "." and ".." steps taken out by their names
// alone and no symbolic link followed; path itself when it is absolute already and clean, or
// when the working folder cannot be read.
std::string AbsolutePath(const std::string& path);

}  // namespace platform
