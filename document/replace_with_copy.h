#pragma once
// A whole-file copy onto a file the user chose, which is replaced only once the copy is whole.

#include <functional>
#include <string>

// Whether the new file is on the disk before it takes the target's name: a saved file is to
// survive a crash whole, while a working copy is emptied at the next start in any case.
enum class SyncBeforeRename { Yes, No };
// A last step on the new file, given its path, once it holds the whole copy and before it takes
// the target's place.
using CopyFinish = std::function<void(const std::string& copy)>;

// Makes target a byte-for-byte copy of source without ever leaving it half-written: the copy
// goes through CopyFileInBlocks into a new file in the target's folder, which is then renamed
// over the target. When target is a symbolic link, the file at the end of its links is replaced
// and the link stays. A target that exists keeps its permission bits; a new one gets the bits a
// created file gets (0644 less the umask). Throws FileError when a step fails; the target is
// then as it was and the new file is gone. Errors about the source name the source; all others
// name target, the name the user knows. A target that another opener holds, that may not be
// written or that is no plain file (a folder, a device, a pipe) is refused before anything is
// written, as an open for writing would refuse it. A finish step, when given, may change the new
// file before it replaces the target; its errors leave the target as any other error does.
void ReplaceFileWithCopy(const std::string& source, const std::string& target,
                         SyncBeforeRename sync = SyncBeforeRename::Yes,
                         const CopyFinish& finish = nullptr);
