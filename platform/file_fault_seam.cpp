#include "platform/file_fault_seam.h"

#include <atomic>
#include <mutex>

namespace platform {

namespace {

std::atomic<FileFaultSeam*> installed{nullptr};
// Held while a seam answers, and while one is installed or removed: the media device reads on a
// thread of its own.
std::mutex answering;

}  // namespace

FileFaultSeam* InstallFileFaultSeam(FileFaultSeam* seam) {
    const std::lock_guard<std::mutex> lock(answering);
    return installed.exchange(seam);
}

int PlannedFileFailure(FileStep step, const std::string& path, std::optional<File::Mode> mode) {
    if (installed.load(std::memory_order_acquire) == nullptr) {
        return 0;
    }
    const std::lock_guard<std::mutex> lock(answering);
    FileFaultSeam* const seam = installed.load(std::memory_order_relaxed);
    return seam != nullptr ? seam->FailureFor(step, path, mode) : 0;
}

}  // namespace platform
