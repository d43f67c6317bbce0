#include "tools/clicks/recording.h"

#include <algorithm>
#include <array>

#include "document/audio_data_location.h"
#include "document/open_refusals.h"
#include "document/wav_acceptance.h"

std::optional<Recording> OpenRecording(const std::string& path, Refusal& refusal) {
    platform::File file(path, platform::File::Mode::ReadShared);
    std::array<uint8_t, kHeaderTestBytes> header{};
    const size_t read = file.ReadAt(0, header.data(), header.size());
    if (!IsAcceptedHeader(header.data(), read)) {
        refusal.message = kNotCdQuality;
        return std::nullopt;
    }
    const std::optional<AudioDataLayout> layout = LocateAudioData(file);
    if (!layout) {
        refusal.message = kNoUsableAudio;
        return std::nullopt;
    }
    const int64_t held = std::max<int64_t>(0, file.Length() - layout->dataOffset);
    const int64_t bytes = std::min<int64_t>(layout->dataBytes, held);
    return Recording{std::move(file), layout->dataOffset, bytes / 4};
}
