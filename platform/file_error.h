#pragma once
// The error every failed file operation raises: which file, and why.

#include <stdexcept>
#include <string>

namespace platform {

enum class FileErrorCause {
    Generic,
    NotFound,
    BadPath,
    AccessDenied,
    SharingViolation,
    ChangedMeanwhile,  // another program cut, lengthened or replaced the file while it was written
    DiskFull,
    BadSeek,
    HardIo,
    TooManyOpenFiles,
    // What stands at the name is no plain file: a folder, a named pipe, a device, or another
    // kind (a socket).
    Folder,
    Pipe,
    Device,
    NotPlainFile,
    ReadOnlyFileSystem,
};

class FileError : public std::runtime_error {
  public:
    FileError(FileErrorCause cause, std::string path, int osError = 0);

    FileErrorCause Cause() const { return cause_; }
    const std::string& Path() const { return path_; }
    int OsError() const { return osError_; }

    // The text of the error box: the cause in the user's words, with the file's name.
    std::string Describe() const;

    // Maps an errno value to the cause that the user is told.
    static FileErrorCause CauseFromErrno(int error);

  private:
    FileErrorCause cause_;
    std::string path_;
    int osError_;
};

}  // namespace platform
