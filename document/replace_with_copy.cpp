#include "document/replace_with_copy.h"

#include <cerrno>
#include <cstdint>
#include <optional>

#include "document/block_copy.h"
#include "platform/file.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/system_services.h"

namespace {

// A hidden name, so that a file manager does not show the file while it is being written.
const char* const kNewFilePrefix = ".tavrin-save-";
// The bits platform::File gives a file it creates, less the umask.
constexpr uint32_t kCreatedFileBits = 0644;
// Only the owner may read the new file until it has the target's own bits.
constexpr uint32_t kPrivateBits = 0600;

void CopyThenRename(const std::string& source, const std::string& target, SyncBeforeRename sync,
                    const CopyFinish& finish) {
    if (target.empty()) {
        throw platform::FileError(platform::FileErrorCause::NotFound, target, ENOENT);
    }
    const std::string file = platform::ResolveSymbolicLinks(target);
    const std::optional<platform::FileStatus> status = platform::StatusOf(file);
    if (status && !status->regular) {
        // A folder, device or pipe cannot be replaced whole, and renaming over it would take
        // its place in the file system.
        throw platform::FileError(platform::FileErrorCause::AccessDenied, file);
    }
    // Opened for writing, but not emptied, until it has been replaced: the exclusive lock refuses
    // a target that another opener holds, as writing into it would, and so does a file that may
    // not be written.
    std::optional<platform::File> held;
    if (status) {
        held.emplace(file, platform::File::Mode::Write);
    }
    const std::string copy = platform::CreateUniqueFile(platform::FolderOf(file), kNewFilePrefix,
                                                        status ? kPrivateBits : kCreatedFileBits);
    try {
        CopyFileInBlocks(source, copy);
        if (finish) {
            finish(copy);
        }
        if (status) {
            platform::SetPermissionBits(copy, status->permissionBits);
        }
        // On the disk before it takes the target's name, so that a crash leaves one whole file.
        if (sync == SyncBeforeRename::Yes) {
            platform::SyncToDisk(copy);
        }
        platform::RenameFile(copy, file);
    } catch (...) {
        platform::DiscardFile(copy);
        throw;
    }
    if (held) {
        held->Close();
    }
}

}  // namespace

void ReplaceFileWithCopy(const std::string& source, const std::string& target,
                         SyncBeforeRename sync, const CopyFinish& finish) {
    try {
        CopyThenRename(source, target, sync, finish);
    } catch (const platform::FileError& error) {
        if (error.Path() == source) {
            throw;
        }
        throw platform::FileError(error.Cause(), target, error.OsError());
    }
}
