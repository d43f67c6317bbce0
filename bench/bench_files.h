#pragma once
// A recording of a given length on disk, the plain operations the system is measured against, and
// child processes run whole.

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

// A child process run to its end.
struct ChildRun {
    bool succeeded = false;  // exited with status 0
    double seconds = 0;      // from its start to its end, wall clock
    long peakKib = 0;        // its own peak resident memory, from its rusage
    std::string output;      // what it wrote on its standard output
};

// Runs argv[0] (looked up in PATH) with the arguments through no shell, input on its standard
// input; throws std::runtime_error when it cannot be started.
ChildRun RunChild(const std::vector<std::string>& argv, const std::string& input = "");
