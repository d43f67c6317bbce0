#pragma once
// The command strings sent to the media device under the alias mcitest.

#include <cstdint>
#include <string>

constexpr const char* kMciStop = "stop mcitest";
constexpr const char* kMciClose = "close mcitest";
constexpr const char* kMciPlay = "play mcitest";

// "open %s alias mcitest"
std::string MciOpenCommand(const std::string& path);
// "seek mcitest to %d"
std::string MciSeekCommand(int32_t positionMs);
