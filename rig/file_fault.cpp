/*
 * Fails a chosen file step by chaining seams. Each constructor installs its object and keeps the
 * seam it displaced in outer_; FailureFor hands on whatever it does not fail itself, and the
 * destructor puts the displaced seam back.
 */
#include "rig/file_fault.h"

#include <cstdlib>
#include <filesystem>

namespace {

std::string Normal(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().string();
}

}  // namespace

bool FileFault::Covers(const std::string& path) const {
    const std::string normal = Normal(path);
    if (path_.empty() || path_.back() != '/') {
        return normal == path_;
    }
    // With path_ "/tmp/a/", both "/tmp/a" and "/tmp/a/" match as the folder, and "/tmp/a/x.wav"
    // matches through its parent; "/tmp/a/b/x.wav" does not.
    const std::string folder = normal.back() == '/' ? normal : normal + "/";
    return folder == path_ || std::filesystem::path(normal).parent_path().string() + "/" == path_;
}

FileFault::FileFault(const std::string& path, platform::FileStep step, int nth, int error)
    : path_(Normal(path)), step_(step), nth_(nth), error_(error) {
    outer_ = platform::InstallFileFaultSeam(this);
}

FileFault::FileFault(const std::string& path, platform::FileStep step, platform::File::Mode mode,
                     int nth, int error)
    : path_(Normal(path)), step_(step), mode_(mode), nth_(nth), error_(error) {
    outer_ = platform::InstallFileFaultSeam(this);
}

FileFault::~FileFault() {
    // A fault disarmed before one armed after it would leave that one asking a seam that is
    // gone: a test that does so is wrong, and stops here.
    if (platform::InstallFileFaultSeam(outer_) != this) {
        std::abort();
    }
}

bool FileFault::Fired() const {
    return fired_.load();
}

int FileFault::Seen() const {
    return seen_.load();
}

int FileFault::FailureFor(platform::FileStep step, const std::string& path,
                          std::optional<platform::File::Mode> mode) {
    // Once mode_ is set, a step that comes without a mode is not counted.
    if (step == step_ && (!mode_ || mode_ == mode) && Covers(path)) {
        // Counting goes on after the failure, so the equality holds once: with nth_ 3, the fourth
        // match falls through to outer_.
        if (++seen_ == nth_) {
            fired_.store(true);
            return error_;
        }
    }
    return outer_ != nullptr ? outer_->FailureFor(step, path, mode) : 0;
}
