/*
 * Judges a WAV file in stages and returns at the first test that fails, with the refusal text and
 * a description of the file. The 12-byte header is checked first, then the format chunk, then the
 * data chunk and the lengths. What the format chunk says is put into words before any test on it,
 * so that later refusals can all use the same description.
 */
#include "document/wav_acceptance.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "document/open_refusals.h"
#include "document/wav_description.h"
#include "platform/file.h"

namespace {

constexpr size_t kPcmFormatBytes = 16;
constexpr size_t kExtensibleFormatBytes = 40;
constexpr size_t kSubFormatAt = 24;
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// KSDATAFORMAT_SUBTYPE_PCM, 00000001-0000-0010-8000-00AA00389B71, as it lies in the file.
constexpr std::array<uint8_t, 16> kPcmSubFormat = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                   0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Each byte is widened before its shift, so a top byte of 0x80 or more never reaches the sign bit
// of an int. The bytes 44 AC 00 00 give 0x0000AC44, which is 44100.
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The caller must supply at least the two bytes of the tag. The sub-format is compared only when
// 40 bytes are there, since it fills bytes 24 to 39.
bool IsPcm(const uint8_t* format, size_t length) {
    const uint16_t tag = Le16(format);
    if (tag == kFormatPcm) {
        return true;
    }
    return tag == kFormatExtensible && length >= kExtensibleFormatBytes &&
           std::equal(kPcmSubFormat.begin(), kPcmSubFormat.end(), format + kSubFormatAt);
}

WavVerdict Refused(const char* text, std::string description) {
    return WavVerdict{std::nullopt, text, std::move(description)};
}

}  // namespace

bool IsCdQualityFormat(const uint8_t* format, size_t length) {
    // The length test comes first because IsPcm reads the tag unchecked; 16 bytes also cover the
    // last field read below, at offsets 14 and 15.
    if (length < kPcmFormatBytes || !IsPcm(format, length)) {
        return false;
    }
    return Le16(format + 2) == 2 && Le32(format + 4) == 44100 && Le16(format + 14) == 16;
}

WavVerdict JudgeWavFile(const platform::ReadAt& readAt, int64_t fileLength) {
    std::array<uint8_t, 12> riff{};
    const size_t read = readAt(0, riff.data(), riff.size());
    const bool rf64 = read >= 4 && std::memcmp(riff.data(), "RF64", 4) == 0;
    if (!rf64 && (read < riff.size() || std::memcmp(riff.data(), "RIFF", 4) != 0 ||
                  std::memcmp(riff.data() + 8, "WAVE", 4) != 0)) {
        return Refused(kNotWave, kNoWaveFileDescription);
    }
    const std::optional<platform::RiffChunk> chunk =
        platform::ChunkWalk(readAt, fileLength).Find("fmt ");
    std::array<uint8_t, kExtensibleFormatBytes> format{};
    // At most 40 bytes are taken from a longer chunk. A missing chunk gives 0 bytes, which
    // IsCdQualityFormat rejects, so it is refused as not CD quality.
    const size_t formatBytes = chunk ? readAt(chunk->bodyOffset, format.data(),
                                              std::min<size_t>(chunk->size, format.size()))
                                     : 0;
    const std::string described =
        chunk ? DescribeFormat(format.data(), formatBytes) : kNoFormatChunkDescription;
    // RF64 is refused only now, so that the refusal can describe its format.
    if (rf64) {
        return Refused(kRf64, described);
    }
    if (!IsCdQualityFormat(format.data(), formatBytes)) {
        return Refused(kNotCdQuality, described);
    }
    const std::optional<platform::DataChunk> data =
        platform::FindDataChunk(readAt, fileLength, kFrameBytes);
    const std::optional<int64_t> claimedEnd = ClaimedRiffEnd(riff.data(), read, data);
    // With no claimed end, 0 is never more than the file's length, so WithLength mentions no
    // claim.
    const int64_t claimed = claimedEnd.value_or(0);
    // Offsets count in 32 bits: a longer file, or one whose header claims more, would be shown,
    // copied and repaired at wrong places. Its real length decides, whatever the header says.
    if (!FitsThirtyTwoBitOffsets(fileLength, claimedEnd)) {
        return Refused(kTooLarge, WithLength(described, fileLength, claimed));
    }
    const std::optional<AudioDataLayout> layout = data ? AudioDataOf(*data) : std::nullopt;
    if (!layout) {
        return Refused(kNoUsableAudio, WithLength(described, fileLength, claimed));
    }
    return WavVerdict{layout, nullptr, {}};
}

WavVerdict JudgeWavFile(const platform::File& file) {
    return JudgeWavFile(platform::ReaderOf(file), file.Length());
}
