#pragma once
// The header test and the location of the audio data, on plain bytes.

#include <cstddef>
#include <cstdint>
#include <optional>

// Bytes read from the start of a file for the header test, and for the search of "data".
constexpr size_t kHeaderTestBytes = 100;
constexpr size_t kDataSearchBytes = 4096;
// Bytes of audio per second of duration.
constexpr double kBytesPerSecond = 176480;

// Accepts only byte 22 == 2, byte 24 == 0x44, byte 25 == 0xAC and byte 34 == 16.
bool IsAcceptedHeader(const uint8_t* header, size_t length);

// The RIFF size field (bytes 4..7, little-endian, signed) plus 8, or nothing with fewer than 8
// bytes. Computed in 64 bits: a field near the top of the range claims more than 32 bits hold.
std::optional<int64_t> RiffTotalLength(const uint8_t* header, size_t length);

// The position of the first "data" that lies wholly within the bytes, or nothing.
std::optional<int32_t> FindDataTag(const uint8_t* bytes, size_t length);

// Where the audio data of a file starts and how many bytes it has, from the first bytes of the
// file: nothing when there is no "data" tag, or the RIFF size leaves no audio after it.
struct AudioDataLayout {
    int32_t dataOffset;
    int32_t dataBytes;
};
std::optional<AudioDataLayout> LocateAudioData(const uint8_t* bytes, size_t length);
