/*
 * Builds the program's file name from a folder that the constructor has ended with '/'.
 */
#include "platform/headless/headless_system_services.h"

#include <utility>

namespace platform {

HeadlessSystemServices::HeadlessSystemServices(std::string programFolder, uint32_t startTick)
    : programFolder_(std::move(programFolder)), tick_(startTick) {
    // The test for empty comes first because back() needs a character; an empty folder becomes
    // "/".
    if (programFolder_.empty() || programFolder_.back() != '/') {
        programFolder_ += '/';
    }
}

std::string HeadlessSystemServices::ModuleFileName() const {
    return programFolder_ + kProgramName;
}

}  // namespace platform
