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
    int64_t frames;       // whole frames of audio that the file holds
};

// Why a file is refused: the text of the dialog's refusal.
struct Refusal {
    const char* message;
};

// Opens path read-only and accepts it as the dialog's Open does: the header test on its first
// bytes, then the audio located by its data chunk; the audio is cut to the whole frames that the
// file really holds. Throws FileError when the file cannot be opened or read.
std::optional<Recording> OpenRecording(const std::string& path, Refusal& refusal);
