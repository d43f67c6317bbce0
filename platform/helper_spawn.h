#pragma once
// What a helper program started by Tavrin (the desktop's opener, xdg-user-dir) starts with:
// no signal blocked and SIGPIPE at its default, whatever the starting thread has.

#include <spawn.h>

namespace platform {

class HelperSpawnAttributes {
  public:
    HelperSpawnAttributes();
    ~HelperSpawnAttributes();
    HelperSpawnAttributes(const HelperSpawnAttributes&) = delete;
    HelperSpawnAttributes& operator=(const HelperSpawnAttributes&) = delete;

    // For posix_spawnp.
    const posix_spawnattr_t* Get() const { return &attributes_; }

  private:
    posix_spawnattr_t attributes_;
};

}  // namespace platform
