/*
 * Turns an optional folder name into a path ending in a slash. The flag temporary_ tells the
 * destructor whether the folder was made here and has to be deleted.
 */
#include "tools/drive/program_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

ProgramFolder::ProgramFolder(std::optional<std::string> given) {
    if (given) {
        std::error_code error;
        std::filesystem::create_directories(*given, error);
        if (error || !std::filesystem::is_directory(*given)) {
            throw std::runtime_error("cannot use the folder " + *given);
        }
        // Absolute, as the program's own file name always is.
        path_ = std::filesystem::absolute(*given).string();
    } else {
        const std::string pattern =
            (std::filesystem::temp_directory_path() / "tavrin-drive-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's, so it needs a writable copy that ends in a
        // zero.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        path_ = name.data();
        temporary_ = true;
    }
    if (path_.empty() || path_.back() != '/') {
        path_ += '/';
    }
}

ProgramFolder::~ProgramFolder() {
    if (temporary_) {
        // With an error code remove_all reports failure without a filesystem exception, which must
        // not leave a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}
