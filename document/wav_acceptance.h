#pragma once
// The header test on the first bytes of a file, and the duration's byte rate.

#include <cstddef>
#include <cstdint>

// Bytes read from the start of a file for the header test.
constexpr size_t kHeaderTestBytes = 100;
// Bytes of audio per second of duration.
constexpr double kBytesPerSecond = 176480;

// Accepts only byte 22 == 2, byte 24 == 0x44, byte 25 == 0xAC and byte 34 == 16.
bool IsAcceptedHeader(const uint8_t* header, size_t length);
