/*
 * Installs SIG_IGN for SIGXFSZ, a disposition that programs started through exec inherit too.
 */
#include "platform/file_size_signal.h"

#include <csignal>

namespace platform {

void IgnoreFileSizeSignal() noexcept {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace platform
