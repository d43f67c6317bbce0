#pragma once
// A recording of a given length on disk, and the plain operations the system is measured against.

#include <cstdint>
#include <string>
#include <vector>

// Writes a 44.1 kHz 16-bit stereo WAV file of seconds of a changing signal to path.
void WriteRecording(const std::string& path, int32_t seconds);

// Copies source to destination in 16384-byte blocks with read(2) and write(2) alone.
void PlainCopy(const std::string& source, const std::string& destination);
// Copies source to destination with the system's cp, which lets the kernel move the bytes.
void CpCopy(const std::string& source, const std::string& destination);
// Puts path's bytes on the disk with the system's sync, as a durable copy must.
void SyncFile(const std::string& path);

// Opens path, then for each offset positions the file there and reads as many bytes as buffer
// holds into it, as a scan of one channel does; returns a checksum so that the reads are kept.
uint64_t PlainReads(const std::string& path, const std::vector<int64_t>& offsets,
                    std::vector<uint8_t>& buffer);
