#include "platform/new_file.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "platform/file_error.h"
#include "platform/file_system.h"

namespace platform {

namespace {

// The hidden names' form: a file manager does not show them, and only they are ever removed as
// abandoned.
const char* const kHiddenPrefix = ".tavrin-save-";
constexpr int kHiddenNameTries = 100;

bool IsHiddenName(const std::string& name) {
    const std::string prefix = kHiddenPrefix;
    if (name.size() != prefix.size() + kUniqueCharacters || name.rfind(prefix, 0) != 0) {
        return false;
    }
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

// Whether path still names the file open as file.
bool NamesFile(const std::string& path, const File& file) {
    const std::optional<FileStatus> named = StatusOfName(path);
    const FileStatus open = file.Status();
    return named && named->device == open.device && named->inode == open.inode;
}

File StartFile(const std::string& folder, uint32_t bits, NewFile::Naming naming,
               std::optional<std::string>& hiddenName) {
    NewFile::RemoveAbandonedIn(folder);
    if (naming == NewFile::Naming::UnnamedWherePossible) {
        if (std::optional<File> unnamed = File::CreateUnnamed(folder, bits)) {
            return std::move(*unnamed);
        }
    }
    File named = File::CreateUnique(folder, kHiddenPrefix, bits);
    hiddenName = named.Path();
    return named;
}

}  // namespace

NewFile::NewFile(const std::string& folder, uint32_t bits, Naming naming)
    : folder_(folder), file_(StartFile(folder, bits, naming, hiddenName_)) {}

NewFile::~NewFile() {
    if (!hiddenName_) {
        return;
    }
    try {
        if (NamesFile(*hiddenName_, file_)) {
            DiscardFile(*hiddenName_);
        }
    } catch (const FileError&) {
        // A name that cannot be examined is left for the next removal of abandoned files.
    }
}

void NewFile::Commit(const std::string& target) {
    if (!hiddenName_) {
        // A free name takes the file at once; a taken one is replaced through a hidden name.
        try {
            file_.LinkAs(target);
            file_.Close();
            return;
        } catch (const FileError& error) {
            if (error.OsError() != EEXIST) {
                throw;
            }
        }
        LinkUnderHiddenName();
    }
    // The lock stays on until the rename is done, so that nothing takes the hidden name for
    // abandoned in between.
    RenameFile(*hiddenName_, target);
    hiddenName_.reset();
    file_.Close();
}

void NewFile::LinkUnderHiddenName() {
    for (int attempt = 0; attempt < kHiddenNameTries; ++attempt) {
        const std::string name = UnusedLookingName(folder_, kHiddenPrefix);
        try {
            file_.LinkAs(name);
            hiddenName_ = name;
            return;
        } catch (const FileError& error) {
            if (error.OsError() != EEXIST) {
                throw;
            }
        }
    }
    throw FileError(FileErrorCause::Generic, folder_ + kHiddenPrefix, EEXIST);
}

void NewFile::RemoveAbandonedIn(const std::string& folder) noexcept {
    std::vector<std::string> candidates;
    if (DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (IsHiddenName(entry->d_name)) {
                candidates.push_back(folder + entry->d_name);
            }
        }
        ::closedir(dir);
    }
    for (const std::string& path : candidates) {
        try {
            // Opened by its name alone and locked: a writer still at work holds the lock, and
            // only a plain file of ours with that one name opens.
            const File abandoned(path, File::Mode::Read, File::Reach::NameOnly);
            if (NamesFile(path, abandoned)) {
                DiscardFile(path);
            }
        } catch (const FileError&) {
            // Held, not ours, or gone: it stays, or is already gone.
        }
    }
}

}  // namespace platform
