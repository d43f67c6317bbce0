#pragma once
// Where a test makes one step of the file layer fail as a failing disk would: before each open,
// read, write, sync, reservation, truncation, attribute given, link and rename, the file layer
// asks the installed seam for an error. With none installed, which is always so in the program,
// the question costs one atomic load.

#include <optional>
#include <string>

#include "platform/file.h"

namespace platform {

enum class FileStep {
    Open,       // opening the file, in any mode
    Read,       // Read, ReadAt, and a kernel copy out of the file
    Write,      // Write, and a kernel copy into the file
    Sync,       // Sync, and SyncFolder (path: the folder)
    Reserve,    // ReserveRoom
    Truncate,   // Truncate
    Attribute,  // SetGroup and SetAttribute: the group, an extended attribute or the ACL
    Link,       // LinkAs (path: the new name)
    Rename,     // RenameFile (path: the name that takes the file)
};

class FileFaultSeam {
  public:
    virtual ~FileFaultSeam() = default;
    // The errno that step on path, a file opened (or being opened) in mode, is to fail with as
    // the kernel's own failure would; 0 lets the step go on. A step on a folder's names or on
    // the folder itself (a rename, a folder's sync) has no mode.
    virtual int FailureFor(FileStep step, const std::string& path,
                           std::optional<File::Mode> mode) = 0;
};

// Installs seam (nullptr: none) and returns the seam it replaces. When it returns, no step is
// still asking the replaced one, so that may be destroyed.
FileFaultSeam* InstallFileFaultSeam(FileFaultSeam* seam);

// What the file layer asks before each step: the installed seam's answer, or 0 when there is
// none.
int PlannedFileFailure(FileStep step, const std::string& path, std::optional<File::Mode> mode);

}  // namespace platform
