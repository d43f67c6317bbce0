/*
 * Reads and writes whole files through binary streams; one template serves both readers, which
 * differ in what they make of a file that cannot be opened.
 */
#include "support/whole_file.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

namespace {

// Everything the file at path holds, or nothing when it cannot be opened.
template <typename Whole>
std::optional<Whole> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // Unformatted iteration keeps whitespace bytes; an empty file gives an empty Whole, not
    // nullopt.
    return Whole(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

Bytes ReadFileBytes(const std::string& path) {
    std::optional<Bytes> bytes = ReadWhole<Bytes>(path);
    if (!bytes) {
        throw std::runtime_error("cannot read " + path);
    }
    return std::move(*bytes);
}

std::string FileText(const std::string& path) {
    // Callers cannot tell a missing file from an empty one here.
    return ReadWhole<std::string>(path).value_or("");
}

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream failed, so it throws here too.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}
