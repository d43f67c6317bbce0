#pragma once
// The part of a repair window that lies in a file.

#include <cstddef>
#include <cstdint>

// Where the part starts in the file and in the window, and how many bytes it holds.
struct FilePart {
    int64_t position;
    int64_t windowOffset;
    size_t bytes;
};

// The part of the window of windowBytes from file offset windowStart (which may be negative)
// that lies within a file of fileBytes; no bytes when the window lies wholly outside it.
FilePart WindowPartInFile(int64_t windowStart, int64_t windowBytes, int64_t fileBytes);
