/*
 * Fills the spawn attributes in the constructor and frees them in the destructor, so a spawn needs
 * the object alive.
 */
#include "platform/helper_spawn.h"

#include <signal.h>

namespace platform {

HelperSpawnAttributes::HelperSpawnAttributes() {
    posix_spawnattr_init(&attributes_);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes_, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    // Without these flags posix_spawn ignores both sets stored above.
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

HelperSpawnAttributes::~HelperSpawnAttributes() {
    posix_spawnattr_destroy(&attributes_);
}

}  // namespace platform
