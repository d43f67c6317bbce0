#pragma once
// A recording of a given length on disk, and the plain operations the system is measured against.

#include <cstdint>
#include <string>

// Writes a 44.1 kHz 16-bit stereo WAV file of seconds of a changing signal to path.
void WriteRecording(const std::string& path, int32_t seconds);

// Copies source to destination in 16384-byte blocks with read(2) and write(2) alone.
void PlainCopy(const std::string& source, const std::string& destination);
// Copies source to destination with the system's cp, which lets the kernel move the bytes.
void CpCopy(const std::string& source, const std::string& destination);
