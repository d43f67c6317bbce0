#include "document/wav_acceptance.h"

#include <cstring>
#include <limits>

bool IsAcceptedHeader(const uint8_t* header, size_t length) {
    if (length < 35) {
        return false;
    }
    return header[22] == 2 && header[24] == 0x44 && header[25] == 0xAC && header[34] == 16;
}

std::optional<int64_t> RiffTotalLength(const uint8_t* header, size_t length) {
    if (length < 8) {
        return std::nullopt;
    }
    const uint32_t field =
        static_cast<uint32_t>(header[4]) | static_cast<uint32_t>(header[5]) << 8 |
        static_cast<uint32_t>(header[6]) << 16 | static_cast<uint32_t>(header[7]) << 24;
    return static_cast<int64_t>(static_cast<int32_t>(field)) + 8;
}

std::optional<int32_t> FindDataTag(const uint8_t* bytes, size_t length) {
    for (size_t i = 0; i + 4 <= length; ++i) {
        if (std::memcmp(bytes + i, "data", 4) == 0) {
            return static_cast<int32_t>(i);
        }
    }
    return std::nullopt;
}

std::optional<AudioDataLayout> LocateAudioData(const uint8_t* bytes, size_t length) {
    const std::optional<int32_t> tag = FindDataTag(bytes, length);
    const std::optional<int64_t> total = RiffTotalLength(bytes, length);
    if (!tag || !total) {
        return std::nullopt;
    }
    const int32_t dataOffset = *tag + 8;
    if (*total <= dataOffset || *total > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return AudioDataLayout{dataOffset, static_cast<int32_t>(*total - dataOffset)};
}
