/*
 * Writes WAV recordings for the benchmarks and copies files in two ways, with a plain read and
 * write loop and by running cp. A recording starts as a header whose two size fields already count
 * the whole sound, and the samples are appended to it second by second, so header and loop must
 * agree on the byte count.
 */
#include "bench_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

#include "support/child_process.h"
#include "support/wave_file.h"

void WriteRecording(const std::string& path, int32_t seconds) {
    // Written a second at a time: an hour would not fit comfortably in memory at once.
    const size_t secondBytes = 44100 * 4;
    // One second is 176400 bytes and both size fields are 32 bits wide, which leaves room for
    // 24347 seconds.
    const uint32_t dataBytes = static_cast<uint32_t>(secondBytes * seconds);
    Bytes header = WaveBytes({});
    PutLe32(header, 4, static_cast<uint32_t>(header.size() - 8 + dataBytes));
    PutLe32(header, header.size() - 4, dataBytes);
    WriteFileBytes(path, header);
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
    if (fd < 0) {
        throw std::runtime_error("cannot append to " + path);
    }
    for (int32_t s = 0; s < seconds; ++s) {
        // The seed is the number of the second.
        const Bytes second = PatternBytes(secondBytes, static_cast<uint32_t>(s));
        if (::write(fd, second.data(), second.size()) != static_cast<ssize_t>(second.size())) {
            ::close(fd);
            throw std::runtime_error("cannot write " + path);
        }
    }
    ::close(fd);
}

void PlainCopy(const std::string& source, const std::string& destination) {
    const int in = ::open(source.c_str(), O_RDONLY);
    const int out = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char> block(16384);
    ssize_t n;
    while ((n = ::read(in, block.data(), block.size())) > 0) {
        if (::write(out, block.data(), static_cast<size_t>(n)) != n) {
            break;
        }
    }
    ::close(in);
    ::close(out);
}

void CpCopy(const std::string& source, const std::string& destination) {
    if (RunToEnd(Command{{"cp", source, destination}}.ErrorsTo(Stream::Inherit)).status != 0) {
        throw std::runtime_error("cp of " + source + " failed");
    }
}
