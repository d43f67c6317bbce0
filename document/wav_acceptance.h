#pragma once
// Which WAV files Open accepts: RIFF/WAVE whose format chunk says CD-quality PCM, within the
// 32-bit offsets, whose data chunk holds what it declares or at least one frame.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "document/audio_data_location.h"

// Whether the body of a format chunk says CD-quality PCM: format tag 1, or
// WAVE_FORMAT_EXTENSIBLE (0xFFFE) whose sub-format is the PCM GUID; 2 channels, 44100 Hz and 16
// bits per sample, each field compared whole. Fewer than 16 bytes say nothing.
bool IsCdQualityFormat(const uint8_t* format, size_t length);

// What Open makes of a file: where its audio lies, or the text that refuses it and what the file
// is.
struct WavVerdict {
    std::optional<AudioDataLayout> layout;
    const char* refusal = nullptr;  // one of the texts of open_refusals.h when layout is empty
    // For a refused file, what it is (wav_description.h): that it is no WAV file, or its format
    // from its format chunk, with its length when the length or the audio refused it.
    std::string description;
};

// Judges a file of fileLength bytes, first refusal wins: an RF64 file; a file that is not
// RIFF/WAVE; a format chunk, found by the chunk walk, that is missing or not CD-quality PCM; a
// length, or a RIFF end claimed, that does not fit the 32-bit offsets (FitsThirtyTwoBitOffsets);
// no audio (LocateAudioData). Open and
// tavrin-clicks both judge by it, so that a file gets the same words from each.
WavVerdict JudgeWavFile(const platform::ReadAt& readAt, int64_t fileLength);

// The same, read through an open file; its position is left where it was.
WavVerdict JudgeWavFile(const platform::File& file);
