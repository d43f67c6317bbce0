#pragma once
// A whole-file copy onto a file the user chose, or onto a name of the program's own, which takes
// the new bytes only once the copy is whole.

#include <functional>
#include <string>

namespace platform {
class File;
}

// Whether the new file is on the disk before it takes the target's name: a saved file is to
// survive a crash whole, while a working copy is emptied at the next start in any case.
enum class SyncBeforeRename { Yes, No };

// How an existing target that a rename would take from others gets the new bytes.
enum class SharedTarget {
    // A target with other names, of another owner, or in a folder the user may not write is
    // written into itself, once the room for the new bytes is reserved: all its names show the
    // new bytes and it keeps its owner. A full disk stops the copy before a byte of it changes;
    // a failure later on leaves it part written. Any other target is replaced by a rename.
    WrittenInPlace,
    // The target is always replaced by a rename: its other names keep the old bytes.
    Replaced,
};

// A last step on the new file, open for reading and writing, once it holds the whole copy and
// before it takes the target's place.
using CopyFinish = std::function<void(platform::File& copy)>;

// Makes target a byte-for-byte copy of source, read from its position on, without ever leaving
// it half-written (apart from a target written in place): the copy goes through the block copy
// into a new file in the target's folder, unnamed where the file system allows it and hidden
// otherwise, which takes the target's name only once it is whole. Nothing of it stays when the
// copy fails, and the next copy into that folder removes what a copy that was killed left.
// When target is a symbolic link, the file at the end of its links gets the bytes and the link
// stays. A target that exists keeps its permission bits; a new one gets the bits a created file
// gets (0644 less the umask). Throws FileError when a step fails; the target is then as it was.
// Errors about the source name the source; all others name target, the name the user knows. A
// target that another opener holds, that may not be written or that is no plain file (a folder,
// a device, a pipe) is refused before anything is written, as an open for writing would refuse
// it. A finish step, when given, may change the new file before it replaces the target; its
// errors leave the target as any other error does.
void ReplaceFileWithCopy(platform::File& source, const std::string& target, SyncBeforeRename sync,
                         SharedTarget shared, const CopyFinish& finish = nullptr);

// The same from the file at the path source (links followed), always by a rename.
void ReplaceFileWithCopy(const std::string& source, const std::string& target,
                         SyncBeforeRename sync = SyncBeforeRename::Yes,
                         const CopyFinish& finish = nullptr);

// Makes the name itself a copy of the file at source, for a file of the program's own in a
// folder that others may write: whatever stands at the name (a link, another user's file, a
// file with other names) is replaced by the rename, and nothing it names is written or
// followed. A folder at the name is refused. Not synced; errors name the source or the name. A
// finish step, when given, may change the new file, or drop it by throwing, before it takes the
// name.
void ReplaceNameWithCopy(const std::string& source, const std::string& name,
                         const CopyFinish& finish = nullptr);
