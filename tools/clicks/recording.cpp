/*
 * Opens and judges a file, then hands it on still open with the place of its audio.
 */
#include "tools/clicks/recording.h"

#include "document/wav_acceptance.h"

std::optional<Recording> OpenRecording(const std::string& path, Refusal& refusal) {
    platform::File file(path, platform::File::Mode::ReadShared);
    const WavVerdict verdict = JudgeWavFile(file);
    if (!verdict.layout) {
        refusal.message = verdict.refusal;
        refusal.description = verdict.description;
        return std::nullopt;
    }
    // The division drops an incomplete last frame: 1,003 bytes give 250 frames.
    return Recording{std::move(file), verdict.layout->dataOffset, verdict.layout->dataBytes / 4};
}
