#pragma once
// A whole-file copy onto a file the user chose, or onto a name of the program's own, which takes
// the new bytes only once the copy is whole.

#include <functional>
#include <string>

namespace platform {
class File;
}

// A last step on the new file, open for reading and writing, once it holds the whole copy and
// before it takes the target's place.
using CopyFinish = std::function<void(platform::File& copy)>;
// A step run before a target written in place has a byte changed.
using BeforeWritingInPlace = std::function<void()>;

// Makes target a byte-for-byte copy of source, read from its position on, that is on the disk,
// its name too, when it returns. The copy goes through the block copy into a new file in the
// target's folder, unnamed where the file system allows it and hidden otherwise, which takes the
// target's name only once it is whole, with the target's permission bits, group, extended
// attributes and ACL; a new target gets the bits a created file gets (0644 less the umask).
// Nothing of the new file stays when the copy fails, and the next copy into that folder removes
// what a copy that was killed left. When target is a symbolic link, the file at the end of its
// links gets the bytes and the link stays.
//
// A target that a rename would take from others or strip is written into itself instead: one
// with other names, of another owner, in a folder the user may not write, or with an attribute
// that the new file cannot be given (a group the user is not in). All its names then show the
// new bytes and it keeps its owner and attributes. before, when given, runs first, and what it
// throws leaves the target as it was; the room for the new bytes is reserved next, so that a
// full disk stops the copy before a byte of it changes; a failure later on leaves it part
// written. A target that another program cuts, lengthens or replaces while it is written is
// reported as changed.
//
// Throws FileError when a step fails; the target is then as it was, apart from a target written
// in place, and one whose folder failed to sync after the rename gave it the new bytes. Errors
// about the source name the source; all others name target, the name the user knows. A target
// that another opener holds, that may not be written or that is no plain file (a folder, a
// device, a pipe) is refused before anything is written, as an open for writing would refuse
// it. A finish step, when given, may change the new file (or the target written in place)
// before it is synced; its errors leave the target as any other error does.
void ReplaceFileWithCopy(platform::File& source, const std::string& target,
                         const CopyFinish& finish = nullptr,
                         const BeforeWritingInPlace& before = nullptr);

// Makes the name itself a copy of the file at source, for a file of the program's own in a
// folder that others may write: whatever stands at the name (a link, another user's file, a
// file with other names) is replaced by the rename, and nothing it names is written or
// followed. A folder at the name is refused. Not synced; errors name the source or the name. A
// finish step, when given, may change the new file, or drop it by throwing, before it takes the
// name.
void ReplaceNameWithCopy(const std::string& source, const std::string& name,
                         const CopyFinish& finish = nullptr);
