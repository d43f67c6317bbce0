#pragma once
// Three ways to a full disk in a test: a file-size limit on this process, for any user, and a
// small tmpfs or a small ext4 file system, for a user who may mount one.

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <string>

// While it lives, no file of this process grows past bytes: a write beyond fails with EFBIG, as
// on a full disk, and SIGXFSZ, which would end the process, is ignored. The soft limit and the
// signal's handling are restored at the end. Keep it around the one step that is to fail: it
// holds for every file the process writes, the test's own output included.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &savedAction_);
        struct rlimit lowered = saved_;
        // Only the soft limit moves, so that a user without privileges can put it back.
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::sigaction(SIGXFSZ, &savedAction_, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    struct rlimit saved_ {};
    struct sigaction savedAction_ {};
};

// A tmpfs of kilobytes KiB mounted on the new folder parent/name, unmounted at the end. Mounted()
// is false where it cannot be had (no root, or a container that may not mount); a test then
// skips. Make it after the folder that holds it and before anything that writes into it.
class SmallTmpfs {
  public:
    SmallTmpfs(const std::string& parent, int kilobytes, const std::string& name = "small-disk")
        : path_(parent + name) {
        ::mkdir(path_.c_str(), 0755);
        const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
        mounted_ = ::mount("tavrin-test", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                           options.c_str()) == 0;
    }
    ~SmallTmpfs() {
        if (mounted_) {
            // Detached, so that a file left open by a failed test does not keep it mounted.
            ::umount2(path_.c_str(), MNT_DETACH);
        }
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool Mounted() const { return mounted_; }
    // Remounts it read-only, so that not even root may write to it; false when that fails.
    bool MakeReadOnly() {
        return mounted_ && ::mount("tavrin-test", path_.c_str(), "tmpfs",
                                   MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
    }
    // The mount point, ending with '/'.
    std::string Path() const { return path_ + "/"; }
    std::string File(const std::string& name) const { return Path() + name; }

  private:
    std::string path_;
    bool mounted_ = false;
};

// An ext4 file system of kilobytes KiB, in an image file beside it, mounted through a loop device
// on the new folder parent/name and unmounted at the end: a disk whose allocation can stop part
// way, as tmpfs's cannot. Mounted() is false where mkfs.ext4 or a loop mount cannot be had.
class SmallExt4 {
  public:
    SmallExt4(const std::string& parent, int kilobytes, const std::string& name = "small-ext4")
        : path_(parent + name), image_(parent + name + ".img") {
        ::mkdir(path_.c_str(), 0755);
        const std::string make = "truncate -s " + std::to_string(kilobytes) + "K '" + image_ +
                                 "' && mkfs.ext4 -q -F '" + image_ + "' && mount -o loop '" +
                                 image_ + "' '" + path_ + "'";
        mounted_ = std::system(("{ " + make + "; } >/dev/null 2>&1").c_str()) == 0;
    }
    ~SmallExt4() {
        if (mounted_) {
            // Detached, as SmallTmpfs is; the loop device goes with the last user.
            ::umount2(path_.c_str(), MNT_DETACH);
        }
    }
    SmallExt4(const SmallExt4&) = delete;
    SmallExt4& operator=(const SmallExt4&) = delete;

    bool Mounted() const { return mounted_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
    std::string image_;
    bool mounted_ = false;
};
