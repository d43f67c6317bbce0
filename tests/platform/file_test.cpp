/*
 * Opens real files in temporary folders through File in each of its modes and checks the bytes,
 * positions, locks and errors that result. A usual test writes known bytes, acts through a File,
 * and then reads the file back by its path, so that what reached the disk is compared and not what
 * the object believes. Failures are caught as FileError values and judged by their cause and path.
 * Full disks are brought about by a limit on file size or by small mounted file systems, where
 * these can be had. The last tests leave files mostly aside and check how causes become texts and
 * errno values become causes.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_error.h"
#include "platform/file_system.h"
#include "support/file_checks.h"
#include "support/full_disk.h"
#include "support/temp_folder.h"

namespace platform {
namespace {

TEST(FileModes, OpeningAMissingFileForReadOrWriteThrowsNotFoundWithThePath) {
    TempFolder folder;
    const std::string path = folder.File("missing.wav");
    for (File::Mode mode :
         {File::Mode::Read, File::Mode::Write, File::Mode::ReadShared, File::Mode::ReadWrite}) {
        const FileError error = CaughtError([&] { File file(path, mode); });
        EXPECT_EQ(error.Cause(), FileErrorCause::NotFound);
        EXPECT_EQ(error.Path(), path);
    }
    // Only CreateWrite may make a file; four failed opens must not have left an empty one behind.
    EXPECT_FALSE(std::filesystem::exists(path));
}

// The two files are open at the same time, so a lock on one does not get in the way of the other.
// One is left empty to show that opening alone creates it.
TEST(FileModes, CreateWriteCreatesAMissingFileAndEmptiesAnExistingOne) {
    TempFolder folder;
    const std::string fresh = folder.File("fresh.wav");
    const std::string old = folder.File("old.wav");
    WriteBytes(old, "0123456789");
    {
        File created(fresh, File::Mode::CreateWrite);
        File emptied(old, File::Mode::CreateWrite);
        EXPECT_EQ(emptied.Length(), 0);
        emptied.Write("ab", 2);
    }
    EXPECT_EQ(FileText(fresh), "");
    EXPECT_EQ(FileText(old), "ab");
}

// Write mode neither empties nor shortens: two bytes written at offset 2 of "abcdef" replace "cd"
// and leave "ab" and "ef" in place.
TEST(FileModes, WriteModeKeepsTheBytesAroundWhatItOverwrites) {
    TempFolder folder;
    const std::string path = folder.File("a.wav");
    WriteBytes(path, "abcdef");
    File file(path, File::Mode::Write);
    EXPECT_EQ(file.Length(), 6);
    file.Seek(2);
    file.Write("XY", 2);
    file.Close();
    EXPECT_EQ(FileText(path), "abXYef");
}

TEST(FileModes, ReadWriteReadsAndWritesOneFileWithoutEmptyingIt) {
    TempFolder folder;
    const std::string path = folder.File("a.wav");
    WriteBytes(path, "abcdef");
    File file(path, File::Mode::ReadWrite);
    char bytes[3] = {};
    EXPECT_EQ(file.ReadAt(1, bytes, 3), 3u);
    EXPECT_EQ(std::string(bytes, 3), "bcd");
    // The read at offset 1 has not moved the position, but the seek makes the write independent of
    // that anyway: "ef" at offset 4 becomes "XY" and the length stays 6.
    file.Seek(4);
    file.Write("XY", 2);
    file.Close();
    EXPECT_EQ(FileText(path), "abcdXY");
}

// A short count is no error. From offset 6 of 11 bytes only 5 are left for a buffer of 16, and the
// next read gives 0, which is how a caller learns of the end. Seeking back makes the file readable
// again.
TEST(FileModes, ReadReturnsAShortCountAtTheEndAndThenZero) {
    TempFolder folder;
    const std::string path = folder.File("a.wav");
    WriteBytes(path, "hello world");
    File file(path, File::Mode::Read);
    file.Seek(6);
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 5u);
    EXPECT_EQ(std::string(buffer, 5), "world");
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    file.Seek(0);
    EXPECT_EQ(file.Read(buffer, 5), 5u);
    EXPECT_EQ(std::string(buffer, 5), "hello");
}

// The position is set to 2 and three reads at other offsets follow; the plain Read afterwards
// still starts at 2 and gets "llo". A ReadAt that starts at the end, offset 11, gives 0, while a
// negative offset throws.
TEST(FileModes, ReadAtReadsAtItsOffsetAndLeavesThePosition) {
    TempFolder folder;
    const std::string path = folder.File("a.wav");
    WriteBytes(path, "hello world");
    const File::Mode modes[] = {File::Mode::Read, File::Mode::ReadShared};
    for (File::Mode mode : modes) {
        File file(path, mode);
        file.Seek(2);
        char buffer[16] = {};
        EXPECT_EQ(file.ReadAt(6, buffer, sizeof buffer), 5u);
        EXPECT_EQ(std::string(buffer, 5), "world");
        EXPECT_EQ(file.ReadAt(11, buffer, sizeof buffer), 0u);
        EXPECT_EQ(file.ReadAt(0, buffer, 4), 4u);
        EXPECT_EQ(std::string(buffer, 4), "hell");
        EXPECT_EQ(file.Read(buffer, 3), 3u);
        EXPECT_EQ(std::string(buffer, 3), "llo");
        EXPECT_EQ(CaughtError([&] { file.ReadAt(-1, buffer, 1); }).Cause(),
                  FileErrorCause::BadSeek);
    }
}

// Something that is no plain file, and what the refusal calls it.
struct NotPlain {
    const char* what;
    FileErrorCause cause;
    // Makes it at path; false where it cannot be made here.
    std::function<bool(const std::string& path)> make;
};

// Binding a Unix socket creates a file of the socket type at path, which is all the test needs;
// nothing ever listens on it.
bool BoundSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must be shorter than sun_path, not just as long, so that at least one zero is left
    // after it.
    if (fd < 0 || path.size() >= sizeof address.sun_path) {
        return false;
    }
    // copy writes no terminating zero. The one that ends the path comes from address having been
    // zeroed.
    path.copy(address.sun_path, path.size());
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    // The name made by bind outlives the descriptor, so the socket file still stands at path after
    // the close.
    return bound;
}

// Each kind is tried in each mode, and the refusal must name the kind and leave it as it was.
// CreateWrite matters most here, since it is the mode that may empty or make a file.
TEST(FileModes, AnythingButAPlainFileIsRefusedSayingWhatItIsAndStays) {
    const NotPlain kinds[] = {
        {"a folder", FileErrorCause::Folder,
         [](const std::string& path) { return std::filesystem::create_directory(path); }},
        {"a named pipe", FileErrorCause::Pipe,
         [](const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; }},
        {"a device", FileErrorCause::Device,
         [](const std::string& path) {
             // Making a device node takes privileges, so a link to one that exists is used. It
             // also shows that a File opened without a reach looks at what the link leads to.
             std::filesystem::create_symlink("/dev/null", path);
             return std::filesystem::exists("/dev/null");
         }},
        {"a socket", FileErrorCause::NotPlainFile, BoundSocket},
    };
    for (const NotPlain& kind : kinds) {
        TempFolder folder;
        const std::string path = folder.File("x.wav");
        if (!kind.make(path)) {
            std::cout << "skipped " << kind.what << ": it cannot be made here\n";
            continue;
        }
        const auto type = std::filesystem::status(path).type();
        // A pipe's two ends held here, so that no open of it could wait for another.
        const int ends = type == std::filesystem::file_type::fifo
                             ? ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC)
                             : -1;
        for (File::Mode mode : {File::Mode::Read, File::Mode::CreateWrite, File::Mode::Write,
                                File::Mode::ReadShared, File::Mode::ReadWrite}) {
            const FileError error = CaughtError([&] { File file(path, mode); });
            EXPECT_EQ(error.Cause(), kind.cause)
                << kind.what << ", mode " << static_cast<int>(mode) << ": " << error.Describe();
            EXPECT_EQ(error.Path(), path);
            // status follows links as it did before the open, so for the device this compares the
            // type of /dev/null and not that of the link.
            EXPECT_EQ(std::filesystem::status(path).type(), type) << kind.what;
        }
        if (ends >= 0) {
            char byte = 0;
            // The descriptor is non-blocking and is itself a writer of the pipe, so an empty pipe
            // makes read fail with -1. A result of 0 or 1 would mean an end of file or a byte that
            // somebody wrote.
            EXPECT_LT(::read(ends, &byte, 1), 0) << "nothing was written into the pipe";
            ::close(ends);
        }
    }
}

// Runs through all 16 pairs of the four locking modes. Even two readers exclude each other;
// ReadShared is left out because it takes no part in the lock.
TEST(FileExclusiveUse, ASecondOpenerInAnyModeGetsSharingViolationAndTheBytesStay) {
    const File::Mode modes[] = {File::Mode::Read, File::Mode::CreateWrite, File::Mode::Write,
                                File::Mode::ReadWrite};
    for (File::Mode held : modes) {
        for (File::Mode second : modes) {
            SCOPED_TRACE(testing::Message() << "held " << static_cast<int>(held) << ", second "
                                            << static_cast<int>(second));
            TempFolder folder;
            const std::string path = folder.File("a.wav");
            WriteBytes(path, "original");
            File holder(path, held);
            if (held == File::Mode::CreateWrite) {
                // Opening with CreateWrite has emptied the file, so the bytes are put back for the
                // comparison below.
                holder.Write("original", 8);
            }
            const FileError error = CaughtError([&] { File file(path, second); });
            EXPECT_EQ(error.Cause(), FileErrorCause::SharingViolation);
            EXPECT_EQ(error.Path(), path);
            // With CreateWrite as the second mode this shows that the lock is tried before the
            // file is emptied. The other order would destroy the holder's bytes and only then
            // report the violation.
            EXPECT_EQ(FileText(path), "original");

            holder.Close();
            // The same open succeeds once the holder has closed, so it was the lock that refused
            // it and nothing else about the mode.
            EXPECT_NO_THROW(File(path, second));
        }
    }
}

// One shared opener comes before the locking one and one after it. The first shows that ReadShared
// takes no lock, as holder still opens; the second that it does not heed one.
TEST(FileExclusiveUse, ReadSharedNeitherTakesNorHeedsTheLock) {
    for (File::Mode locked : {File::Mode::Read, File::Mode::CreateWrite, File::Mode::Write}) {
        SCOPED_TRACE(static_cast<int>(locked));
        TempFolder folder;
        const std::string path = folder.File("a.wav");
        WriteBytes(path, "original");
        {
            File shared(path, File::Mode::ReadShared);
            File holder(path, locked);
            File second(path, File::Mode::ReadShared);
            char c = 0;
            // A holder in CreateWrite mode has emptied the file, so there is nothing to read; in
            // the other modes one byte comes back.
            EXPECT_EQ(second.Read(&c, 1), locked == File::Mode::CreateWrite ? 0u : 1u);
        }
        File shared(path, File::Mode::ReadShared);
        // Remove refuses a file that is held under a lock, but an open shared reader does not
        // count as holding it.
        EXPECT_NO_THROW(File::Remove(path));
    }
}

// A File owns its lock alone. Moving from it leaves it closed and hands over the path, the open
// file and the lock, with no moment in between at which another opener could get in.
TEST(FileExclusiveUse, TheLockTravelsWithAMoveAndEndsWithTheLastOwner) {
    TempFolder folder;
    const std::string path = folder.File("a.wav");
    WriteBytes(path, "abc");
    File first(path, File::Mode::Write);
    File second = std::move(first);
    EXPECT_FALSE(first.IsOpen());
    EXPECT_TRUE(second.IsOpen());
    EXPECT_EQ(second.Path(), path);
    EXPECT_EQ(CaughtError([&] { File other(path, File::Mode::Read); }).Cause(),
              FileErrorCause::SharingViolation);

    File third(folder.File("b.wav"), File::Mode::CreateWrite);
    // third already holds b.wav, and the assignment has to close that file before it takes over
    // a.wav. The open of b.wav at the end would meet a lock if it did not.
    third = std::move(second);
    EXPECT_EQ(third.Length(), 3);
    third.Close();
    // Closing twice is allowed and the second call does nothing.
    third.Close();
    EXPECT_FALSE(third.IsOpen());
    EXPECT_NO_THROW(File(folder.File("b.wav"), File::Mode::Read));
    EXPECT_NO_THROW(File(path, File::Mode::Read));
}

// The failed seek must not move the position: it was 3, and the next byte read is "d", the one at
// index 3 of "abcdef".
TEST(FileSeek, ANegativeOffsetThrowsBadSeekAndLeavesThePosition) {
    TempFolder folder;
    const std::string path = folder.File("a.wav");
    WriteBytes(path, "abcdef");
    File file(path, File::Mode::Read);
    file.Seek(3);
    const FileError error = CaughtError([&] { file.Seek(-4); });
    EXPECT_EQ(error.Cause(), FileErrorCause::BadSeek);
    EXPECT_EQ(error.Path(), path);
    char c = 0;
    EXPECT_EQ(file.Read(&c, 1), 1u);
    EXPECT_EQ(c, 'd');
}

TEST(FileWrite, AFullDiskThrowsDiskFull) {
    TempFolder folder;
    File file(folder.File("a.wav"), File::Mode::CreateWrite);
    const char bytes[128] = {};
    // The limit is set after the file is open and lies at half of the 128 bytes to be written, so
    // the write cannot be completed. Going over it counts as DiskFull, the same as a disk without
    // room.
    const FileSizeLimit limit(64);
    EXPECT_EQ(CaughtError([&] { file.Write(bytes, sizeof bytes); }).Cause(),
              FileErrorCause::DiskFull);
}

// Remove honours the lock as an open does: a file held by a File stays where it is. A missing file
// throws, where DiscardFile would say nothing.
TEST(FileRemove, RemovesAFileAndThrowsForOneMissingOrHeld) {
    TempFolder folder;
    const std::string path = folder.File("a.wav");
    WriteBytes(path, "abc");
    {
        File holder(path, File::Mode::Read);
        EXPECT_EQ(CaughtError([&] { File::Remove(path); }).Cause(),
                  FileErrorCause::SharingViolation);
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    File::Remove(path);
    EXPECT_FALSE(std::filesystem::exists(path));

    const FileError error = CaughtError([&] { File::Remove(path); });
    EXPECT_EQ(error.Cause(), FileErrorCause::NotFound);
    EXPECT_EQ(error.Path(), path);
}

TEST(FileRemove, RemovesALinkItselfEvenWhenTheFileItNamesIsHeld) {
    TempFolder folder;
    const std::string named = folder.File("notes.txt");
    WriteBytes(named, "kept");
    const std::string link = folder.File("a.wav");
    std::filesystem::create_symlink(named, link);
    // The lock is on the file that the link names. Remove must not follow the link to find it,
    // since only the link is going away.
    File holder(named, File::Mode::Read);
    File::Remove(link);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
    holder.Close();
    EXPECT_EQ(FileText(named), "kept");
}

TEST(FileAsAWhole, TakesExactBitsAndALengthAndTellsItsStatus) {
    TempFolder folder;
    const std::string path = folder.File("a.wav");
    WriteBytes(path, "abcdef");
    File file(path, File::Mode::Write);
    // The bits must arrive exactly, so 0777 shows that the process's umask takes nothing away. The
    // last value, 0400, leaves the file without write permission, yet the calls below still work,
    // as permission is checked when a file is opened and not at each write.
    for (uint32_t bits : {0640u, 0604u, 0777u, 0400u}) {
        file.SetPermissionBits(bits);
        EXPECT_EQ(ModeBits(path), bits);
        EXPECT_EQ(file.Status().permissionBits, bits);
    }
    file.Truncate(4);
    EXPECT_EQ(file.Length(), 4);
    // Cutting to 4 drops "ef" for good; lengthening to 6 again fills the gap with zeros and does
    // not bring the old bytes back.
    file.Truncate(6);
    file.Sync();
    // The length 6 is given because a string built from the literal alone would end at the first
    // zero.
    EXPECT_EQ(FileText(path), std::string("abcd\0\0", 6));
    const FileStatus status = file.Status();
    EXPECT_TRUE(status.regular);
    EXPECT_EQ(status.names, 1u);
    // The open file and its path lead to the same inode, so changing the bits and the length
    // worked on the file in place and did not put a new one there.
    EXPECT_EQ(status.inode, StatusOf(path)->inode);
}

// The number is the total length wanted, not an amount to add: room for 3 leaves 6 bytes alone,
// and room for 100000 gives exactly that length. Room for 0 changes nothing.
TEST(FileReserveRoom, LengthensWithZerosAndKeepsEveryByte) {
    TempFolder folder;
    const std::string path = folder.File("a.wav");
    WriteBytes(path, "abcdef");
    File file(path, File::Mode::Write);
    file.ReserveRoom(3);
    EXPECT_EQ(file.Length(), 6) << "a file longer than the room stays as long";
    file.ReserveRoom(100000);
    EXPECT_EQ(file.Length(), 100000);
    file.ReserveRoom(0);
    file.Close();
    const std::string bytes = FileText(path);
    EXPECT_EQ(bytes, "abcdef" + std::string(100000 - 6, '\0'));
}

TEST(FileReserveRoom, AFullDiskThrowsDiskFullAndLeavesTheFileAsItWas) {
    TempFolder folder;
    const std::string path = folder.File("a.wav");
    WriteBytes(path, "abcdef");
    File file(path, File::Mode::Write);
    {
        // The limit lies between the present length of 6 and the 100000 asked for. It holds only
        // inside this block, so the checks and disks below are free of it.
        FileSizeLimit limit(50000);
        const FileError error = CaughtError([&] { file.ReserveRoom(100000); });
        EXPECT_EQ(error.Cause(), FileErrorCause::DiskFull);
        EXPECT_EQ(error.Path(), path);
    }
    // A failed reservation must give back whatever it had gained, or the file would be left with a
    // tail of zeros that nobody wrote.
    EXPECT_EQ(file.Length(), 6);
    file.Close();
    EXPECT_EQ(FileText(path), "abcdef");

    // On ext4 a reservation stops part way, having lengthened the file; tmpfs gives up whole.
    TempFolder outside;
    // Both disks are mounted under outside and declared after it, so they are destroyed first and
    // the folder is no longer in use when it goes.
    SmallExt4 ext4(outside.Path(), 2048);
    SmallTmpfs tmpfs(outside.Path(), 64);
    int disks = 0;
    for (const auto& [mounted, onDisk] : {std::pair(ext4.Mounted(), ext4.File("a.wav")),
                                          std::pair(tmpfs.Mounted(), tmpfs.File("a.wav"))}) {
        if (!mounted) {
            std::cout << "skipped " << onDisk << ": it cannot be mounted here\n";
            continue;
        }
        ++disks;
        WriteBytes(onDisk, "abcdef");
        File small(onDisk, File::Mode::Write);
        // 8 << 20 is 8388608 bytes, far more than is expected to fit on either disk.
        EXPECT_EQ(CaughtError([&] { small.ReserveRoom(8 << 20); }).Cause(),
                  FileErrorCause::DiskFull)
            << onDisk;
        EXPECT_EQ(small.Length(), 6) << onDisk;
        small.Close();
        EXPECT_EQ(FileText(onDisk), "abcdef") << onDisk;
    }
    // Skips only when neither disk could be mounted. The checks with the size limit have run by
    // then, and with one disk mounted the test counts as done.
    if (disks == 0) {
        GTEST_SKIP() << "no small disk can be mounted here (not root, or no right to mount)";
    }
}

// Where the wording matters a row holds a piece of the text; elsewhere it holds just the path, and
// the set below makes sure that the text is still unlike all the others.
TEST(FileErrorText, EachCauseHasItsOwnTextNamingTheFile) {
    const std::string path = "/home/user/音源 1.wav";
    const std::pair<FileErrorCause, std::string> cases[] = {
        {FileErrorCause::NotFound, "ファイル " + path + " が見つかりません。"},
        {FileErrorCause::SharingViolation, "ファイル " + path + " は他のプログラムが使用中です。"},
        {FileErrorCause::DiskFull, "ディスクに空きがありません"},
        {FileErrorCause::BadPath, "パスが正しくないか長すぎます"},
        {FileErrorCause::AccessDenied, path},
        {FileErrorCause::BadSeek, path},
        {FileErrorCause::HardIo, path},
        {FileErrorCause::TooManyOpenFiles, path},
        {FileErrorCause::Generic, path},
        {FileErrorCause::Folder,
         "ファイル " + path + " は通常のファイルではなく、フォルダーです。"},
        {FileErrorCause::Pipe, "名前付きパイプ（FIFO）です"},
        {FileErrorCause::Device, "デバイスです"},
        {FileErrorCause::NotPlainFile, "通常のファイルではありません"},
        {FileErrorCause::ReadOnlyFileSystem, "読み取り専用のファイルシステム"},
    };
    std::set<std::string> texts;
    for (const auto& [cause, expected] : cases) {
        // The 5 is an errno that has nothing to do with most of the causes: it must be kept as
        // given and must not change the cause or the choice of text.
        const FileError error(cause, path, 5);
        const std::string text = error.Describe();
        EXPECT_NE(text.find(expected), std::string::npos) << text;
        EXPECT_NE(text.find(path), std::string::npos) << text;
        EXPECT_EQ(error.what(), text);
        EXPECT_EQ(error.OsError(), 5);
        texts.insert(text);
    }
    // Equal texts would fall together in the set, so a size equal to the number of rows means that
    // no two causes read the same.
    EXPECT_EQ(texts.size(), std::size(cases));
}

// Several errno values share a cause where the user would be told the same thing: ENOSPC, EDQUOT
// and EFBIG all mean that there is no room. EWOULDBLOCK is what a lock attempt gives when it would
// have to wait. A value without a cause of its own, 0 included, becomes Generic.
TEST(FileErrorText, ErrnoValuesMapToTheCauseTheUserIsTold) {
    const std::pair<int, FileErrorCause> cases[] = {
        {ENOENT, FileErrorCause::NotFound},
        {ENOTDIR, FileErrorCause::NotFound},
        {EACCES, FileErrorCause::AccessDenied},
        {EPERM, FileErrorCause::AccessDenied},
        {EROFS, FileErrorCause::ReadOnlyFileSystem},
        {EISDIR, FileErrorCause::Folder},
        {ENOSPC, FileErrorCause::DiskFull},
        {EDQUOT, FileErrorCause::DiskFull},
        {EFBIG, FileErrorCause::DiskFull},
        {ENAMETOOLONG, FileErrorCause::BadPath},
        {EMFILE, FileErrorCause::TooManyOpenFiles},
        {ENFILE, FileErrorCause::TooManyOpenFiles},
        {EIO, FileErrorCause::HardIo},
        {EWOULDBLOCK, FileErrorCause::SharingViolation},
        {EBADF, FileErrorCause::Generic},
        {0, FileErrorCause::Generic},
    };
    for (const auto& [error, cause] : cases) {
        EXPECT_EQ(FileError::CauseFromErrno(error), cause) << "errno " << error;
    }
}

TEST(FileErrorText, AnOverlongNameIsABadPath) {
    TempFolder folder;
    // The name is 304 bytes long, over the 255 that Linux file systems commonly allow for one
    // name, so the open fails with ENAMETOOLONG although the folder exists and can be written.
    const std::string path = folder.File(std::string(300, 'x') + ".wav");
    EXPECT_EQ(CaughtError([&] { File file(path, File::Mode::CreateWrite); }).Cause(),
              FileErrorCause::BadPath);
}

}  // namespace
}  // namespace platform
