#pragma once
// System services with a program folder of the test's choosing and a clock that moves when told.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system_services.h"

namespace platform {

class HeadlessSystemServices : public SystemServices {
  public:
    // A clock reading far from 0, where the first tick starts when none is given.
    static constexpr uint32_t kStartTick = 1000000;

    // folder: where the program file is said to live; it ends without or with '/'.
    explicit HeadlessSystemServices(std::string programFolder, uint32_t startTick = kStartTick);

    std::string ModuleFileName() const override;
    uint32_t TickCount() const override { return tick_; }
    void ShellOpen(const std::string& path) override { shellOpens_.push_back(path); }

    void Advance(uint32_t ms) { tick_ += ms; }
    const std::vector<std::string>& ShellOpens() const { return shellOpens_; }

    static constexpr const char* kProgramName = "tavrin";

  private:
    std::string programFolder_;
    uint32_t tick_;
    std::vector<std::string> shellOpens_;
};

}  // namespace platform
