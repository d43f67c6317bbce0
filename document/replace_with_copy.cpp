#include "document/replace_with_copy.h"

#include <algorithm>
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
// be written. For reading too where it may be read, which a finish step may need.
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

// Throws unless target is still the file at name, length bytes long: another program that cut,
// lengthened or replaced it meanwhile has changed what was written.
void ExpectStillWritten(const platform::File& target, const std::string& name, int64_t length) {
    const platform::FileStamp written = target.Stamp();
    const std::optional<platform::FileStatus> named = platform::StatusOf(name);
    if (!named || named->device != written.device || named->inode != written.inode ||
        written.length != length) {
        throw platform::FileError(platform::FileErrorCause::ChangedMeanwhile, name);
    }
}

// Writes source over target itself, the file at name. The room comes first, so that a full disk
// stops the copy before a byte of the target has changed.
void WriteInPlace(platform::File& source, platform::File& target, const std::string& name,
                  const CopyFinish& finish, const BeforeWritingInPlace& before) {
    if (before) {
        before();
    }
    // One byte past what the old bytes and the new ones need: no write of the copy reaches it,
    // so that a cut by another program while the copy runs leaves the file shorter at its end.
    const int64_t tripwire = std::max(target.Length(), source.Length()) + 1;
    target.ReserveRoom(tripwire);
    const int64_t copied = CopyBlocks(source, target);
    ExpectStillWritten(target, name, std::max(tripwire, copied));
    target.Truncate(copied);
    if (finish) {
        finish(target);
    }
    target.Sync();
    ExpectStillWritten(target, name, copied);
    target.Close();
}

// Whether a new file is on the disk, its name too, before the copy ends: a saved file is to
// survive a crash whole, while a working copy is emptied at the next start in any case.
enum class OnDisk { Yes, No };

// Fills the new file with the copy and the finish, gives it bits when there are any to keep,
// and lets it take the name file.
void CopyIntoNewFile(platform::File& source, platform::NewFile& fresh, const std::string& file,
                     const std::optional<uint32_t>& bits, OnDisk onDisk, const CopyFinish& finish) {
    platform::File& copy = fresh.Content();
    CopyBlocks(source, copy);
    if (finish) {
        finish(copy);
    }
    if (bits) {
        copy.SetPermissionBits(*bits);
    }
    if (onDisk == OnDisk::No) {
        fresh.Commit(file);
        return;
    }
    // On the disk before it takes the target's name, so that a crash leaves one whole file, and
    // its name after, so that a save that ended stays saved.
    copy.Sync();
    fresh.Commit(file);
    platform::SyncFolder(platform::FolderOf(file));
}

void CopyOnto(platform::File& source, const std::string& target, const CopyFinish& finish,
              const BeforeWritingInPlace& before) {
    if (target.empty()) {
        throw platform::FileError(platform::FileErrorCause::NotFound, target, ENOENT);
    }
    const std::string file = platform::ResolveSymbolicLinks(target);
    const std::optional<platform::FileStatus> status = platform::StatusOf(file);
    if (status && !status->regular) {
        // A folder, device or pipe cannot be replaced whole, and renaming over it would take
        // its place in the file system.
        throw platform::FileError(platform::NotPlainFileCause(*status), file);
    }
    std::optional<platform::File> held;
    if (status) {
        held.emplace(HoldTarget(file));
    }
    // Another name or another owner would be lost by a rename.
    if (held && !platform::IsOwnPlainFile(*status)) {
        WriteInPlace(source, *held, file, finish, before);
        return;
    }
    std::optional<platform::NewFile> fresh;
    try {
        fresh.emplace(platform::FolderOf(file), status ? kPrivateBits : kCreatedFileBits);
    } catch (const platform::FileError& error) {
        // A folder that the user may not write still lets a file in it that they may write
        // take the new bytes.
        if (held && error.Cause() == platform::FileErrorCause::AccessDenied) {
            WriteInPlace(source, *held, file, finish, before);
            return;
        }
        throw;
    }
    // So would a group, an ACL or an attribute that the new file cannot be given.
    if (held && !fresh->TakeAttributesOf(*held)) {
        fresh.reset();
        WriteInPlace(source, *held, file, finish, before);
        return;
    }
    CopyIntoNewFile(source, *fresh, file,
                    status ? std::optional<uint32_t>(status->permissionBits) : std::nullopt,
                    OnDisk::Yes, finish);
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
    CopyIntoNewFile(source, fresh, name, std::nullopt, OnDisk::No, finish);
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

void ReplaceFileWithCopy(platform::File& source, const std::string& target,
                         const CopyFinish& finish, const BeforeWritingInPlace& before) {
    NamingTarget(source.Path(), target, [&] { CopyOnto(source, target, finish, before); });
}

void ReplaceNameWithCopy(const std::string& source, const std::string& name,
                         const CopyFinish& finish) {
    platform::File from(source, platform::File::Mode::Read);
    NamingTarget(source, name, [&] { CopyOntoName(from, name, finish); });
    from.Close();
}
