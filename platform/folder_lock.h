#pragma once
// An advisory lock on a folder, held by one owner at a time: a second program that wants the
// same folder learns that it is taken. The system lets go of it when its owner's process ends,
// however it ends, so a crash leaves nothing behind that could stop the next owner.

#include <string>

namespace platform {

class FolderLock {
  public:
    // Holds nothing.
    FolderLock() = default;
    // Takes the lock on folder for as long as this object lives, unless another owner, in this
    // process or another, holds it. A folder that cannot be opened or locked at all (missing,
    // or on a file system without such locks) is not held by anybody: nothing is taken, and
    // HeldByAnother is false, so that only a real second owner stops anything.
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool HeldByAnother() const { return heldByAnother_; }
    bool Held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
    bool heldByAnother_ = false;
};

}  // namespace platform
