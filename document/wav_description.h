#pragma once
// What a WAV file is, in the words that follow a refusal: its sample format, channels and rate,
// or that it is no WAV file, so that the user knows what to convert it to.

#include <cstddef>
#include <cstdint>
#include <string>

// A file that does not begin as a RIFF/WAVE file does.
inline constexpr char kNoWaveFileDescription[] = "WAV ファイルではありません";
// A RIFF/WAVE file whose chunks hold no format chunk.
inline constexpr char kNoFormatChunkDescription[] = "音声の形式を示す fmt チャンクがありません";

// The body of a format chunk of length bytes in words: "24 ビット、2 チャンネル、48000 Hz" for
// PCM, "32 ビット浮動小数点、…" for floating point, "PCM 以外の形式（0x0055）、…" for any other
// format tag; WAVE_FORMAT_EXTENSIBLE is told by its sub-format. Fewer than 16 bytes say that the
// format cannot be read, and how many bytes there are.
std::string DescribeFormat(const uint8_t* format, size_t length);

// A description followed by the file's length in bytes, and by the length that its header
// claims when that is more.
std::string WithLength(const std::string& description, int64_t fileLength, int64_t claimedLength);
