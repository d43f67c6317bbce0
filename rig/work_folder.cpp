/*
 * Prepares a folder given by the caller or makes a temporary one, and stores its absolute path.
 * The constructor decides which kind it is, and the destructor removes only the temporary kind.
 */
#include "rig/work_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

WorkFolder::WorkFolder(std::optional<std::string> given) {
    if (given) {
        std::error_code error;
        std::filesystem::create_directories(*given, error);
        if (error || !std::filesystem::is_directory(*given)) {
            throw std::runtime_error("cannot use the folder " + *given);
        }
        path_ = std::filesystem::absolute(*given).string();
    } else {
        const std::string pattern =
            (std::filesystem::temp_directory_path() / "tavrin-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable copy with a closing
        // zero.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        path_ = std::filesystem::absolute(name.data()).string();
        temporary_ = true;
    }
    // File() simply appends a name to the path, so the slash must be there.
    if (path_.empty() || path_.back() != '/') {
        path_ += '/';
    }
}

WorkFolder::~WorkFolder() {
    if (temporary_) {
        // A test may have taken the owner's rights away to provoke a failure.
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        // The error code form keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ignored);
    }
}
