#pragma once
// A failing disk for one step, armed by a test: while a FileFault lives, the nth step of one kind
// (open, read, write, sync, ...: file_fault_seam.h) on one file fails with the FileError that
// the kernel's own failure gives (EIO unless told), once; every other step goes on. Faults nest:
// the one armed last is asked first and disarmed first, and a step that it fails reaches no
// other.

#include <atomic>
#include <cerrno>
#include <optional>
#include <string>

#include "platform/file.h"
#include "platform/file_fault_seam.h"

class FileFault : public platform::FileFaultSeam {
  public:
    // nth counts from 1, over the steps of that kind on path (by its lexically normal form)
    // since the fault was armed; with 0 none fails, and the steps are only counted. A path
    // ending with '/' stands for the folder and every file in it, whatever their names: the
    // new files of a save, unnamed or hidden, among them.
    FileFault(const std::string& path, platform::FileStep step, int nth, int error = EIO);
    // The same, counting only the steps on the file where it was opened in mode.
    FileFault(const std::string& path, platform::FileStep step, platform::File::Mode mode, int nth,
              int error = EIO);
    ~FileFault() override;
    FileFault(const FileFault&) = delete;
    FileFault& operator=(const FileFault&) = delete;

    // Whether the planned step came, and failed.
    bool Fired() const;
    // How many steps of its kind on its file have come so far, the failed one included.
    int Seen() const;

    int FailureFor(platform::FileStep step, const std::string& path,
                   std::optional<platform::File::Mode> mode) override;

  private:
    bool Covers(const std::string& path) const;

    const std::string path_;
    const platform::FileStep step_;
    const std::optional<platform::File::Mode> mode_;
    const int nth_;
    const int error_;
    // Counted while the seam's lock is held, and read by the test's own thread.
    std::atomic<int> seen_{0};
    std::atomic<bool> fired_{false};
    platform::FileFaultSeam* outer_ = nullptr;
};
