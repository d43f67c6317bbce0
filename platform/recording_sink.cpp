/*
 * Records what a playback writes, so that another thread can inspect it or wait for its end. Each
 * RecordingSink writes into a shared Recording, whose mutex guards its fields. Open starts a
 * playback, Write appends bytes, and Drain or Abort sets a final flag and wakes the waiters.
 */
#include "platform/recording_sink.h"

#include <utility>

namespace platform {

std::vector<uint8_t> Recording::Bytes() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return bytes_;
}

PcmFormat Recording::Format() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return format_;
}

int Recording::OpenCount() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return openCount_;
}

bool Recording::WaitForEnd(std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // The flags are tested under the lock before waiting, so an end that came earlier is not
    // missed and a spurious wake-up does not count.
    return changed_.wait_for(lock, timeout, [this] { return ended_ || aborted_; });
}

bool Recording::Aborted() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return aborted_;
}

void Recording::Clear() {
    const std::lock_guard<std::mutex> lock(mutex_);
    // The format, the open count and the no-device setting survive a clear.
    bytes_.clear();
    ended_ = false;
    aborted_ = false;
}

void Recording::SetNoDevice(bool noDevice) {
    const std::lock_guard<std::mutex> lock(mutex_);
    noDevice_ = noDevice;
}

RecordingSink::RecordingSink(std::shared_ptr<Recording> recording)
    : recording_(std::move(recording)) {}

bool RecordingSink::Open(const PcmFormat& format) {
    const std::lock_guard<std::mutex> lock(recording_->mutex_);
    if (recording_->noDevice_) {
        return false;
    }
    ++recording_->openCount_;
    recording_->format_ = format;
    // Only the flags start afresh; the bytes of successive playbacks add up until Clear is called.
    recording_->ended_ = false;
    recording_->aborted_ = false;
    return true;
}

bool RecordingSink::Write(const uint8_t* bytes, size_t count) {
    const std::lock_guard<std::mutex> lock(recording_->mutex_);
    recording_->bytes_.insert(recording_->bytes_.end(), bytes, bytes + count);
    return true;
}

void RecordingSink::Drain(const StopSignal& stop) {
    {
        // The lock is released before the notification, so a woken waiter need not block on it.
        const std::lock_guard<std::mutex> lock(recording_->mutex_);
        (stop.Raised() ? recording_->aborted_ : recording_->ended_) = true;
    }
    recording_->changed_.notify_all();
}

void RecordingSink::Abort() {
    {
        const std::lock_guard<std::mutex> lock(recording_->mutex_);
        recording_->aborted_ = true;
    }
    recording_->changed_.notify_all();
}

AudioSinkFactory RecordingSink::Factory(std::shared_ptr<Recording> recording) {
    // The sinks made here share one recording, which the factory itself keeps alive.
    return [recording]() -> std::unique_ptr<AudioSink> {
        return std::make_unique<RecordingSink>(recording);
    };
}

}  // namespace platform
