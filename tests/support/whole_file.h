#pragma once
// Whole files read and written at once, as bytes or as text.

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// The bytes of the file at path; throws std::runtime_error when it cannot be opened.
Bytes ReadFileBytes(const std::string& path);
// The file at path as text; empty when it cannot be opened, as a file not yet written reads.
std::string FileText(const std::string& path);

// Writes bytes to path, replacing what was there; throws std::runtime_error when it cannot.
void WriteFileBytes(const std::string& path, const Bytes& bytes);
