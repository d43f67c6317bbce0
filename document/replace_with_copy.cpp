#include "document/replace_with_copy.h"

#include <cerrno>
#include <cstdint>
#include <optional>

#include "document/block_copy.h"
#include "platform/file.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/new_file.h"
#include "platform/system_services.h"

namespace {

// The bits platform::File gives a file it creates, less the umask.
constexpr uint32_t kCreatedFileBits = 0644;
// Only the owner may read the new file until it has the target's own bits.
constexpr uint32_t kPrivateBits = 0600;

// Opened for writing, but not emptied, until the copy is done: the exclusive lock refuses a
// target that another opener holds, as writing into it would, and so does a file that may not
// be written. For reading too where it may be read, which a reservation of room may need.
platform::File HoldTarget(const std::string& file) {
    try {
        return platform::File(file, platform::File::Mode::ReadWrite);
    } catch (const platform::FileError& error) {
        if (error.Cause() != platform::FileErrorCause::AccessDenied) {
            throw;
        }
    }
    return platform::File(file, platform::File::Mode::Write);
}

// Writes source over target itself. The room comes first, so that a full disk stops the copy
// before a byte of the target has changed.
void WriteInPlace(platform::File& source, platform::File& target, SyncBeforeRename sync,
                  const CopyFinish& finish) {
    target.ReserveRoom(source.Length());
    target.Truncate(CopyBlocks(source, target));
    if (finish) {
        finish(target);
    }
    if (sync == SyncBeforeRename::Yes) {
        target.Sync();
    }
    target.Close();
}

// Fills the new file with the copy and the finish, gives it bits when there are any to keep,
// and lets it take the name file.
void CopyIntoNewFile(platform::File& source, platform::NewFile& fresh, const std::string& file,
                     const std::optional<uint32_t>& bits, SyncBeforeRename sync,
                     const CopyFinish& finish) {
    platform::File& copy = fresh.Content();
    CopyBlocks(source, copy);
    if (finish) {
        finish(copy);
    }
    if (bits) {
        copy.SetPermissionBits(*bits);
    }
    // On the disk before it takes the target's name, so that a crash leaves one whole file.
    if (sync == SyncBeforeRename::Yes) {
        copy.Sync();
    }
    fresh.Commit(file);
}

void CopyOnto(platform::File& source, const std::string& target, SyncBeforeRename sync,
              SharedTarget shared, const CopyFinish& finish) {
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
    std::optional<platform::File> held;
    if (status) {
        held.emplace(HoldTarget(file));
    }
    const bool inPlace = shared == SharedTarget::WrittenInPlace;
    // Another name or another owner would be lost by a rename.
    if (held && inPlace && !platform::IsOwnPlainFile(*status)) {
        WriteInPlace(source, *held, sync, finish);
        return;
    }
    std::optional<platform::NewFile> fresh;
    try {
        fresh.emplace(platform::FolderOf(file), status ? kPrivateBits : kCreatedFileBits);
    } catch (const platform::FileError& error) {
        // A folder that the user may not write still lets a file in it that they may write
        // take the new bytes.
        if (held && inPlace && error.Cause() == platform::FileErrorCause::AccessDenied) {
            WriteInPlace(source, *held, sync, finish);
            return;
        }
        throw;
    }
    CopyIntoNewFile(source, *fresh, file,
                    status ? std::optional<uint32_t>(status->permissionBits) : std::nullopt, sync,
                    finish);
    if (held) {
        held->Close();
    }
}

void CopyOntoName(platform::File& source, const std::string& name, const CopyFinish& finish) {
    const std::optional<platform::FileStatus> status = platform::StatusOfName(name);
    if (status && status->folder) {
        throw platform::FileError(platform::FileErrorCause::AccessDenied, name, EISDIR);
    }
    // A file of ours at the name is held as a target is; anything else there is simply
    // replaced, never opened.
    std::optional<platform::File> held;
    if (status && platform::IsOwnPlainFile(*status)) {
        held.emplace(name, platform::File::Mode::Write, platform::File::Reach::NameOnly);
    }
    platform::NewFile fresh(platform::FolderOf(name), kCreatedFileBits);
    CopyIntoNewFile(source, fresh, name, std::nullopt, SyncBeforeRename::No, finish);
    if (held) {
        held->Close();
    }
}

// Runs copy, and names target in its errors unless they are about source.
template <typename Copy>
void NamingTarget(const std::string& source, const std::string& target, Copy copy) {
    try {
        copy();
    } catch (const platform::FileError& error) {
        if (error.Path() == source) {
            throw;
        }
        throw platform::FileError(error.Cause(), target, error.OsError());
    }
}

}  // namespace

void ReplaceFileWithCopy(platform::File& source, const std::string& target, SyncBeforeRename sync,
                         SharedTarget shared, const CopyFinish& finish) {
    NamingTarget(source.Path(), target, [&] { CopyOnto(source, target, sync, shared, finish); });
}

void ReplaceFileWithCopy(const std::string& source, const std::string& target,
                         SyncBeforeRename sync, const CopyFinish& finish) {
    platform::File from(source, platform::File::Mode::Read);
    ReplaceFileWithCopy(from, target, sync, SharedTarget::Replaced, finish);
    from.Close();
}

void ReplaceNameWithCopy(const std::string& source, const std::string& name,
                         const CopyFinish& finish) {
    platform::File from(source, platform::File::Mode::Read);
    NamingTarget(source, name, [&] { CopyOntoName(from, name, finish); });
    from.Close();
}
