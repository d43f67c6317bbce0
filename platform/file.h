#pragma once
// A file opened for exclusive use in one of three modes, or read without a lock as a sound
// device reads, and the new files of a whole-file replacement; every failure throws FileError, and
// a test may plan one (file_fault_seam.h).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"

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
        ReadWrite,    // an existing file, read and write access, not emptied
    };

    // Which file a path opens.
    enum class Reach {
        // The file at the end of its links: a file the user chose, wherever it lies.
        FollowLinks,
        // The name itself, for the program's own files in a folder that others may write: only
        // a plain file of this user's with no other name is opened. A link, another user's file,
        // a file with other names, a pipe or a device raises AccessDenied untouched; except that
        // CreateWrite first removes whatever such thing stands at the name (a folder excepted)
        // and makes a new file there.
        NameOnly,
    };

    // Opens path in mode. A file that another opener holds raises SharingViolation and is
    // left untouched: the exclusive lock is taken before a file is emptied. ReadShared takes
    // no lock and is refused by no lock. Only a plain file is opened: a folder, a pipe, a device
    // or a socket raises the cause that says which (NotPlainFileCause), at once, without
    // waiting for a pipe's other end.
    File(std::string path, Mode mode, Reach reach = Reach::FollowLinks);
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
    // What the open file is: its kind, bits, owner and names, wherever its name now points.
    FileStatus Status() const;
    // The stamp of the open file's present contents.
    FileStamp Stamp() const;
    // Closes the file; a closed file may be closed again.
    void Close();

    const std::string& Path() const { return path_; }
    bool IsOpen() const { return fd_ >= 0; }

    // Gives the file exactly these permission bits (07777 at most), whatever the umask.
    void SetPermissionBits(uint32_t bits);
    // Gives the file to group, as the owner may for a group they are in.
    void SetGroup(uint32_t group);
    // The names of the file's extended attributes that this user may see, its ACL
    // ("system.posix_acl_access") among them; none where the file system keeps none.
    std::vector<std::string> AttributeNames() const;
    // The value of the extended attribute name; none where the file has no such attribute.
    std::optional<std::string> Attribute(const std::string& name) const;
    // Gives the file the extended attribute name with value, replacing any it had.
    void SetAttribute(const std::string& name, const std::string& value);
    // Takes the extended attribute name from the file, if it has it.
    void RemoveAttribute(const std::string& name);
    // Reserves the room for length bytes on the disk before a byte of the file is overwritten,
    // lengthening it with zeros to length bytes where it is shorter. A full disk throws DiskFull
    // and leaves the file as it was. Where the file system reserves no room ahead, the free
    // space it reports must hold the bytes the file lacks, or DiskFull is thrown just the same;
    // the file is then lengthened without a reservation, and a disk that others fill meanwhile
    // may still stop a later write.
    void ReserveRoom(int64_t length);
    // Cuts the file, or lengthens it with zeros, to length bytes.
    void Truncate(int64_t length);
    // Returns when what was written is on the disk, not only in the system's cache.
    void Sync();

    // Deletes the name path, never what a link names. A file that a File holds cannot be
    // deleted, as with any opener that does not share.
    static void Remove(const std::string& path);

    // A new file without a name in folder (ending with '/', or empty for the working folder),
    // open for reading and writing and held by the exclusive lock; nothing is left of it if it
    // is closed before LinkAs gives it a name. None where the file system keeps no unnamed
    // files. Its permission bits are bits less the umask; errors name folder.
    static std::optional<File> CreateUnnamed(const std::string& folder, uint32_t bits);
    // A new file in folder named prefix followed by characters that make it a name no file had,
    // open for reading and writing and held by the exclusive lock from before any other opener
    // could take it. Its permission bits are bits less the umask.
    static File CreateUnique(const std::string& folder, const std::string& prefix, uint32_t bits);
    // Gives a file made by CreateUnnamed the name path, which must be free: a name already
    // taken throws FileError whose OsError() is EEXIST. Path() is then path.
    void LinkAs(const std::string& path);

  private:
    File(std::string path, int fd) : path_(std::move(path)), mode_(Mode::ReadWrite), fd_(fd) {}

    std::string path_;
    Mode mode_;
    int fd_ = -1;
};

}  // namespace platform
