#pragma once
// A WAV file opened for reading as Open would accept it: CD quality, its audio found by its
// chunk.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/file.h"

struct Recording {
    platform::File file;  // open for reading only, without a lock
    int32_t dataOffset;   // the file offset of the first audio byte
    int64_t frames;       // whole frames of audio, none past the file's end
};

// Why a file is refused: the text of the dialog's refusal, and what the file is.
struct Refusal {
    const char* message;
    std::string description;
};

// Opens path read-only and judges it by the dialog's own judgement (JudgeWavFile), so that a file
// is refused with the same words as by Open. Throws FileError when the file cannot be opened or
// read.
std::optional<Recording> OpenRecording(const std::string& path, Refusal& refusal);
