/*
 * Builds the whole path with std::filesystem, taking an error code so that a failed lookup returns
 * the input instead of throwing.
 */
#include "platform/absolute_path.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::absolute(path, error);
    if (error || path.empty()) {
        return path;
    }
    return whole.lexically_normal().string();
}

}  // namespace platform
