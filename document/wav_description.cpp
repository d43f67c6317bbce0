/*
 * Puts the raw bytes of a format chunk into a Japanese phrase, and adds file lengths to such a
 * phrase. DescribeFormat checks the length before it reads a field, then lets SampleFormatOf look
 * through an extensible header for the tag that picks the wording. The functions keep no state and
 * refuse nothing themselves.
 */
#include "document/wav_description.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr size_t kPcmFormatBytes = 16;
constexpr size_t kExtensibleFormatBytes = 40;
constexpr size_t kSubFormatAt = 24;
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// What follows the format tag in every sub-format GUID of the form
// XXXXXXXX-0000-0010-8000-00AA00389B71, as it lies in the file.
constexpr std::array<uint8_t, 12> kSubFormatTail = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                                    0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Returns 32 bits so that the shift in Le32 stays unsigned; a 16-bit result would be promoted to
// int, and a high half of 0x8000 or more would reach its sign bit.
uint32_t Le16(const uint8_t* p) {
    return static_cast<uint32_t>(p[0] | p[1] << 8);
}

uint32_t Le32(const uint8_t* p) {
    return Le16(p) | Le16(p + 2) << 16;
}

// The format tag that tells the samples: the sub-format's for WAVE_FORMAT_EXTENSIBLE, when it
// has one of the standard form.
uint32_t SampleFormatOf(const uint8_t* format, size_t length) {
    const uint32_t tag = Le16(format);
    if (tag != kFormatExtensible || length < kExtensibleFormatBytes) {
        return tag;
    }
    const uint8_t* guid = format + kSubFormatAt;
    // A sub-format that starts 03 00 00 00 and ends in the standard tail gives 3, floating point;
    // with another tail the result stays 0xFFFE and is worded as not PCM.
    const bool standard =
        Le16(guid + 2) == 0 && std::equal(kSubFormatTail.begin(), kSubFormatTail.end(), guid + 4);
    return standard ? Le16(guid) : tag;
}

}  // namespace

std::string DescribeFormat(const uint8_t* format, size_t length) {
    if (length < kPcmFormatBytes) {
        return "音声の形式が読めません（fmt チャンクが " + std::to_string(length) + " バイト）";
    }
    const uint32_t channels = Le16(format + 2);
    const uint32_t rate = Le32(format + 4);
    const uint32_t bits = Le16(format + 14);
    const uint32_t sampleFormat = SampleFormatOf(format, length);
    std::string kind;
    if (sampleFormat == kFormatPcm) {
        kind = std::to_string(bits) + " ビット";
    } else if (sampleFormat == kFormatFloat) {
        kind = std::to_string(bits) + " ビット浮動小数点";
    } else {
        // The tag has at most four hex digits, so "0x0055" and its terminator take 7 of the 8
        // bytes.
        std::array<char, 8> hex{};
        std::snprintf(hex.data(), hex.size(), "0x%04X", static_cast<unsigned>(sampleFormat));
        kind = std::string("PCM 以外の形式（") + hex.data() + "）";
    }
    return kind + "、" + std::to_string(channels) + " チャンネル、" + std::to_string(rate) + " Hz";
}

std::string WithLength(const std::string& description, int64_t fileLength, int64_t claimedLength) {
    std::string text = description + "、" + std::to_string(fileLength) + " バイト";
    if (claimedLength > fileLength) {
        text += "（ヘッダーでは " + std::to_string(claimedLength) + " バイト）";
    }
    return text;
}
