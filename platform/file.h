#pragma once
// A file opened for exclusive use in one of three modes, or read without a lock as a sound
// device reads; every failure throws FileError.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// What tells one state of a file's contents from another: the file itself (device and inode),
// its length and the times of its last change. A write that the clock's resolution hides keeps
// the stamp; the kernel's finer times for files whose stamp was just read make that rare.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t length = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;

    bool operator==(const FileStamp& other) const {
        return device == other.device && inode == other.inode && length == other.length &&
               modifiedNs == other.modifiedNs && changedNs == other.changedNs;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

class File {
  public:
    enum class Mode {
        Read,         // an existing file, read access
        CreateWrite,  // created, or emptied if it exists; write access
        Write,        // an existing file, write access, not emptied
        ReadShared,   // an existing file, read access, no lock: others may still open it
    };

    // Opens path in mode. A file that another opener holds raises SharingViolation and is
    // left untouched: the exclusive lock is taken before a file is emptied. ReadShared takes
    // no lock and is refused by no lock.
    File(std::string path, Mode mode);
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Reads up to count bytes at the current position; returns how many were read (0 at the end).
    size_t Read(void* buffer, size_t count);
    // Reads up to count bytes at offset and leaves the position alone; returns how many were
    // read (fewer at the end). A negative offset raises BadSeek.
    size_t ReadAt(int64_t offset, void* buffer, size_t count) const;
    // Writes all count bytes at the current position.
    void Write(const void* buffer, size_t count);
    // Lets the kernel move up to count bytes from this file's position to to's, advancing both;
    // returns how many moved, fewer where this file ends or the kernel stopped copying. Returns
    // nothing when the kernel will not copy between the two files (another file system, no
    // support) before a byte of this call moved. A full destination throws with its path.
    std::optional<size_t> CopyRangeTo(File& to, size_t count);
    // Moves the position to offset bytes from the start; a negative offset raises BadSeek.
    void Seek(int64_t offset);
    int64_t Length() const;
    // The stamp of the open file's present contents.
    FileStamp Stamp() const;
    // Closes the file; a closed file may be closed again.
    void Close();

    const std::string& Path() const { return path_; }
    bool IsOpen() const { return fd_ >= 0; }

    static void Remove(const std::string& path);

  private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace platform
