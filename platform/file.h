#pragma once
// A file opened for exclusive use in one of three modes, or read without a lock as a sound
// device reads; every failure throws FileError, and a test may plan one (file_fault_seam.h).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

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
    // Closes the file; a closed file may be closed again.
    void Close();

    const std::string& Path() const { return path_; }
    bool IsOpen() const { return fd_ >= 0; }

    static void Remove(const std::string& path);

  private:
    std::string path_;
    Mode mode_;
    int fd_ = -1;
};

}  // namespace platform
