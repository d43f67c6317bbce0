/*
 * A stop flag guarded by one mutex; raising it wakes all waiting threads, and it stays raised
 * until cleared.
 */
#include "platform/audio_sink.h"

namespace platform {

void StopSignal::Raise() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        raised_ = true;
    }
    changed_.notify_all();
}

void StopSignal::Clear() {
    const std::lock_guard<std::mutex> lock(mutex_);
    raised_ = false;
}

bool StopSignal::Raised() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return raised_;
}

bool StopSignal::WaitFor(std::chrono::microseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate is tested first, so a signal already raised returns at once.
    return changed_.wait_for(lock, timeout, [this] { return raised_; });
}

}  // namespace platform
