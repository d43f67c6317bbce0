#include "platform/new_file.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/system_services.h"

namespace platform {

namespace {

// The hidden names' form: a file manager does not show them, and only they are ever removed as
// abandoned.
const char* const kHiddenPrefix = ".tavrin-save-";
constexpr int kHiddenNameTries = 100;
// The mark of a file under a hidden name. Its value is that name, so that a file that keeps a
// mark under another name, as a save killed right after its rename leaves one, is no leftover.
const char* const kMark = "user.tavrin.save";

// Marks file as a new file of ours under the hidden name path; where the file system or the
// user may not, it goes unmarked, and a killed program's file then stays.
void Mark(File& file, const std::string& path) {
    try {
        file.SetAttribute(kMark, FileNameOf(path));
    } catch (const FileError&) {
    }
}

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
    Mark(named, named.Path());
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

bool NewFile::TakeAttributesOf(const File& file) {
    try {
        const uint32_t group = file.Status().group;
        if (file_.Status().group != group) {
            file_.SetGroup(group);
        }
        // A mark that file kept is not copied, and one that the new file has stays.
        std::vector<std::string> kept = file.AttributeNames();
        kept.erase(std::remove(kept.begin(), kept.end(), kMark), kept.end());
        for (const std::string& name : file_.AttributeNames()) {
            // An ACL that the new file took from its folder's default, where file has none.
            if (name != kMark && std::find(kept.begin(), kept.end(), name) == kept.end()) {
                file_.RemoveAttribute(name);
            }
        }
        for (const std::string& name : kept) {
            const std::optional<std::string> value = file.Attribute(name);
            if (value && value != file_.Attribute(name)) {
                file_.SetAttribute(name, *value);
            }
        }
        return true;
    } catch (const FileError&) {
        return false;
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
    try {
        file_.RemoveAttribute(kMark);
    } catch (const FileError&) {
        // A mark left on the file names its hidden name, not this one: it marks no leftover.
    }
    file_.Close();
}

void NewFile::LinkUnderHiddenName() {
    for (int attempt = 0; attempt < kHiddenNameTries; ++attempt) {
        const std::string name = UnusedLookingName(folder_, kHiddenPrefix);
        Mark(file_, name);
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
            // only a plain file of ours with that one name opens. Only our mark, naming it,
            // tells a new file of ours from a file of the user's that has such a name.
            const File abandoned(path, File::Mode::Read, File::Reach::NameOnly);
            if (NamesFile(path, abandoned) && abandoned.Attribute(kMark) == FileNameOf(path)) {
                DiscardFile(path);
            }
        } catch (const FileError&) {
            // Held, not ours, or gone: it stays, or is already gone.
        }
    }
}

}  // namespace platform
