/*
 * Turns clicks into byte windows of three equal thirds and rewrites the middle third of each in
 * the file, one window after another.
 */
#include "tools/clicks/mending.h"

#include <vector>

#include "platform/file.h"
#include "repair/crossfade.h"
#include "repair/window_part.h"

MendWindow WindowFor(const detect::Click& click, int32_t dataOffset) {
    // With audio at byte 44, a click at frame 100 of 5 frames gives middle 444 and thirds of 20
    // bytes.
    return MendWindow{dataOffset + 4 * click.firstFrame, 4 * click.frames, click.channels};
}

void Crossfade(uint8_t* window, const MendWindow& mend) {
    if (mend.channels & detect::kLeft) {
        CrossfadeMiddleThird(window, mend.thirdBytes, 0);
    }
    if (mend.channels & detect::kRight) {
        CrossfadeMiddleThird(window, mend.thirdBytes, 1);
    }
}

void MendFile(platform::File& file, const std::vector<MendWindow>& windows) {
    const int64_t length = file.Length();
    std::vector<uint8_t> window;
    for (const MendWindow& mend : windows) {
        const int64_t third = mend.thirdBytes;
        // Clears what the window before left, so that bytes outside the file stay zero.
        window.assign(static_cast<size_t>(3 * third), 0);
        const FilePart part = WindowPartInFile(mend.middle - third, 3 * third, length);
        file.ReadAt(part.position, window.data() + part.windowOffset, part.bytes);
        Crossfade(window.data(), mend);
        const FilePart middle = WindowPartInFile(mend.middle, third, length);
        file.Seek(middle.position);
        // The difference skips the bytes of the middle third that are cut off before the file's
        // start.
        file.Write(window.data() + third + (middle.position - mend.middle), middle.bytes);
    }
}
