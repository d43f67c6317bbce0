/*
 * Turns a failed step into the exception that the file layer throws: CauseFromErrno sorts an errno
 * into a cause, and DescribeCause joins the cause and the path into a Japanese sentence. The
 * constructor builds that sentence for what(), and Describe() builds it again from the stored
 * members, so both give the same text. The raw errno is kept beside the cause, because several
 * errors share one cause.
 */
#include "platform/file_error.h"

#include <cerrno>
#include <utility>

namespace platform {

namespace {

std::string DescribeCause(FileErrorCause cause, const std::string& path) {
    const std::string file = "ファイル " + path;
    switch (cause) {
        case FileErrorCause::NotFound:
            return file + " が見つかりません。";
        case FileErrorCause::BadPath:
            return file + " のパスが正しくないか長すぎます。";
        case FileErrorCause::AccessDenied:
            return file + " へのアクセスが拒否されました。";
        case FileErrorCause::SharingViolation:
            return file + " は他のプログラムが使用中です。";
        case FileErrorCause::ChangedMeanwhile:
            return file + " は書き込み中に他のプログラムによって変更されました。";
        case FileErrorCause::DiskFull:
            return file + " を書き込めません。ディスクに空きがありません。";
        case FileErrorCause::BadSeek:
            return file + " のシーク中にエラーが発生しました。";
        case FileErrorCause::HardIo:
            return file + " へのアクセス中にハードウェアの入出力エラーが発生しました。";
        case FileErrorCause::TooManyOpenFiles:
            return file + " を開けません。開いているファイルが多すぎます。";
        case FileErrorCause::Folder:
            return file + " は通常のファイルではなく、フォルダーです。";
        case FileErrorCause::Pipe:
            return file + " は通常のファイルではなく、名前付きパイプ（FIFO）です。";
        case FileErrorCause::Device:
            return file + " は通常のファイルではなく、デバイスです。";
        case FileErrorCause::NotPlainFile:
            return file + " は通常のファイルではありません。";
        case FileErrorCause::ReadOnlyFileSystem:
            return file + " は読み取り専用のファイルシステムにあるため、書き込めません。";
        // Leaves the switch for the general sentence below, as a value outside the enum would.
        case FileErrorCause::Generic:
            break;
    }
    return file + " へのアクセス中に予期しないエラーが発生しました。";
}

}  // namespace

// The base class is built before the members, so DescribeCause reads path while it is still whole;
// only afterwards is it moved into path_.
FileError::FileError(FileErrorCause cause, std::string path, int osError)
    : std::runtime_error(DescribeCause(cause, path)),
      cause_(cause),
      path_(std::move(path)),
      osError_(osError) {}

std::string FileError::Describe() const {
    return DescribeCause(cause_, path_);
}

FileErrorCause FileError::CauseFromErrno(int error) {
    switch (error) {
        // ENOTDIR means that a part of the path before the last is no folder, so nothing can exist
        // under that name.
        case ENOENT:
        case ENOTDIR:
            return FileErrorCause::NotFound;
        case EACCES:
        case EPERM:
            return FileErrorCause::AccessDenied;
        case EISDIR:
            return FileErrorCause::Folder;
        case EROFS:
            return FileErrorCause::ReadOnlyFileSystem;
        // A used-up quota and a file over the size limit are told as a full disk too; osError_
        // still tells them apart.
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return FileErrorCause::DiskFull;
        case ENAMETOOLONG:
            return FileErrorCause::BadPath;
        case EMFILE:
        case ENFILE:
            return FileErrorCause::TooManyOpenFiles;
        case EIO:
            return FileErrorCause::HardIo;
        default:
            break;
    }
    // EWOULDBLOCK equals EAGAIN here, so it cannot be a case label beside it everywhere.
    if (error == EWOULDBLOCK || error == EAGAIN) {
        return FileErrorCause::SharingViolation;
    }
    // Errors without a case of their own end here, EEXIST and ELOOP among them, so a caller that
    // looks for one of these must compare OsError() and not Cause().
    return FileErrorCause::Generic;
}

}  // namespace platform
