/*
 * Clips a repair window to the bounds of its file.
 */
#include "repair/window_part.h"

#include <algorithm>

FilePart WindowPartInFile(int64_t windowStart, int64_t windowBytes, int64_t fileBytes) {
    const int64_t begin = std::max<int64_t>(windowStart, 0);
    const int64_t end = std::min<int64_t>(windowStart + windowBytes, fileBytes);
    if (end <= begin) {
        return {0, 0, 0};
    }
    // For example, 300 bytes from -100 in a 1000-byte file give {0, 100, 200}.
    return {begin, begin - windowStart, static_cast<size_t>(end - begin)};
}
