/*
 * Makes a uniquely named folder under the system's temporary path and deletes it when the object
 * goes.
 */
#include "support/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-test-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    path_ = std::string(buffer.data()) + "/";
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Lets a folder made read-only be emptied.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}
