/*
 * Measures a request's time and frame count against the audio length that JudgeWavFile finds, and
 * words the refusal when they do not fit. The file is closed again before the comparison, which
 * needs only the length.
 */
#include "app/start_time_check.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "document/audio_clocks.h"
#include "document/wav_acceptance.h"
#include "platform/file.h"
#include "platform/file_error.h"
#include "zoom/time_zoom_path.h"

std::optional<std::string> StartTimeRefusal(const StartRequest& request) {
    if (!request.atSeconds) {
        return std::nullopt;
    }
    WavVerdict verdict;
    try {
        platform::File source(request.file, platform::File::Mode::Read);
        verdict = JudgeWavFile(source);
        source.Close();
    } catch (const platform::FileError&) {
        return std::nullopt;
    }
    if (!verdict.layout) {
        return std::nullopt;
    }
    const int32_t dataBytes = verdict.layout->dataBytes;
    if (const std::optional<int32_t> frame = FrameOffsetAt(*request.atSeconds, dataBytes)) {
        // The offset counts bytes and a frame takes 4: with 4000 data bytes and an offset of 3600,
        // 100 frames are left, so --frames 100 passes and 101 is refused.
        const int64_t framesLeft = (int64_t{dataBytes} - *frame) / 4;
        if (!request.frames || *request.frames <= framesLeft) {
            return std::nullopt;
        }
        return "the frames of --frames run past the end of " + request.file + ", which holds " +
               std::to_string(framesLeft) + (framesLeft == 1 ? " frame" : " frames") +
               " from the time of --at";
    }
    // The length down to the millisecond, so that the time it names still lies within.
    const double lasts =
        std::floor(verdict.layout->dataBytes * (1 / kWindowBytesPerSecond) * 1000) / 1000;
    // The value is already cut to whole milliseconds, so three decimals do not round it up past
    // the end.
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", lasts);
    return "the time of --at lies past the end of " + request.file + ", which lasts " + text +
           " seconds";
}
