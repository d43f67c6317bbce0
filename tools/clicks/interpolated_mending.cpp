#include "tools/clicks/interpolated_mending.h"

#include <algorithm>
#include <cmath>

#include "detect/ar_interpolation.h"
#include "detect/cross_channel_interpolation.h"
#include "detect/gaps_together.h"
#include "detect/long_gap_interpolation.h"
#include "detect/thump_removal.h"
#include "platform/file.h"
#include "tools/clicks/mended_together.h"

namespace {

detect::ChannelSet ChannelBit(int channel) {
    return channel == 0 ? detect::kLeft : detect::kRight;
}

// Whether a click is long enough for the long model to estimate it better.
bool Long(const detect::Click& click) {
    return click.frames >= detect::kLongGapFrom;
}

// The gap of channel estimated from the channel alone, under the model its length asks.
void FromItself(double* channel, size_t length, size_t first, size_t count, bool isLong) {
    if (isLong) {
        detect::InterpolateLongGap(channel, length, first, count,
                                   detect::LongGapModelFor(static_cast<int32_t>(count)));
    } else {
        detect::InterpolateGap(channel, length, first, count, detect::kMendingOrder);
    }
}

// The gap of channel estimated with help of the other channel, clean over it; false where the
// other channel does not help.
bool GuidedBy(double* channel, const double* other, size_t length, size_t first, size_t count,
              bool isLong) {
    return isLong ? detect::InterpolateLongGapWithOtherChannel(
                        channel, other, length, first, count,
                        detect::LongGapModelFor(static_cast<int32_t>(count)))
                  : detect::InterpolateGapWithOtherChannel(channel, other, length, first, count,
                                                           detect::kMendingOrder);
}

// A click in one channel leaves the other clean over its frames, a guide to what it hid: the
// gap of channel c estimated with its help, where it helps.
bool GuidedByCleanOther(const int16_t* window, const detect::Click& click, int c,
                        std::vector<double>& channel, std::vector<double>& other, size_t first,
                        size_t count) {
    if ((click.channels & ChannelBit(1 - c)) != 0) {
        return false;
    }
    other.resize(channel.size());
    for (size_t i = 0; i < other.size(); ++i) {
        other[i] = window[2 * i + 1 - static_cast<size_t>(c)];
    }
    return GuidedBy(channel.data(), other.data(), channel.size(), first, count, Long(click));
}

// The frames from the first of a group of clicks to the end of its last, and how many of them
// its clicks cover (counted once each, as they do not overlap in one channel, or at most twice).
struct Extent {
    int64_t first;
    int64_t end;
    int64_t missing;
};
Extent ExtentOf(const std::vector<detect::Click>& clicks, const std::vector<size_t>& group) {
    Extent extent{clicks[group.front()].firstFrame, clicks[group.front()].firstFrame, 0};
    for (const size_t j : group) {
        extent.first = std::min(extent.first, clicks[j].firstFrame);
        extent.end = std::max(extent.end, clicks[j].firstFrame + clicks[j].frames);
        extent.missing += clicks[j].frames;
    }
    return extent;
}

// Clicks that cover this share of their extent, a long one, leave too little music between them
// to estimate them from: the extent is estimated as one gap under the long model, and only the
// clicks' own frames taken from it.
constexpr double kDenseShare = 0.5;
bool Dense(const Extent& extent) {
    return extent.end - extent.first >= detect::kLongGapFrom &&
           static_cast<double>(extent.missing) >
               kDenseShare * static_cast<double>(extent.end - extent.first);
}

// The spans of the clicks of group, joined where they meet, as gaps of a window from windowFirst.
std::vector<detect::Gap> GapsOf(const std::vector<detect::Click>& clicks,
                                const std::vector<size_t>& group, int64_t windowFirst) {
    std::vector<detect::Gap> gaps;
    std::vector<std::pair<int64_t, int64_t>> spans;
    for (const size_t j : group) {
        spans.emplace_back(clicks[j].firstFrame, clicks[j].firstFrame + clicks[j].frames);
    }
    std::sort(spans.begin(), spans.end());
    for (const auto& [from, to] : spans) {
        const auto first = static_cast<size_t>(from - windowFirst);
        const auto end = static_cast<size_t>(to - windowFirst);
        if (!gaps.empty() && first <= gaps.back().first + gaps.back().count) {
            gaps.back().count = std::max(gaps.back().count, end - gaps.back().first);
        } else {
            gaps.push_back(detect::Gap{first, end - first});
        }
    }
    return gaps;
}

// The estimate of frames [first, first + count) of channel c into the window, rounded and held
// within 16 bits.
void WriteBack(const std::vector<double>& channel, int c, int16_t* window, size_t first,
               size_t count) {
    for (size_t i = first; i < first + count; ++i) {
        const double rounded = std::round(std::clamp(channel[i], -32768.0, 32767.0));
        window[2 * i + static_cast<size_t>(c)] = static_cast<int16_t>(rounded);
    }
}

}  // namespace

void InterpolateClick(int16_t* window, int64_t windowFirst, int64_t windowFrames,
                      const detect::Click& click) {
    InterpolateClick(window, windowFirst, windowFrames, std::vector<detect::Click>{click}, 0,
                     windowFirst + windowFrames);
}

void InterpolateClick(int16_t* window, int64_t windowFirst, int64_t windowFrames,
                      const std::vector<detect::Click>& clicks, size_t index, int64_t audioFrames) {
    const detect::Click& click = clicks[index];
    const auto length = static_cast<size_t>(windowFrames);
    const auto first = static_cast<size_t>(click.firstFrame - windowFirst);
    const auto count = static_cast<size_t>(click.frames);
    if (click.channels == detect::kBoth && click.kind != detect::Defect::Thump && Long(click)) {
        // Each channel from itself, as a long click in both is mended, under one model: their
        // models' recursions run side by side.
        std::vector<double> left(length);
        std::vector<double> right(length);
        for (size_t i = 0; i < length; ++i) {
            left[i] = window[2 * i];
            right[i] = window[2 * i + 1];
        }
        detect::InterpolateLongGaps(detect::GapIn{left.data(), length, first, count},
                                    detect::GapIn{right.data(), length, first, count},
                                    detect::LongGapModelFor(click.frames));
        WriteBack(left, 0, window, first, count);
        WriteBack(right, 1, window, first, count);
        return;
    }
    std::vector<double> channel(length);
    std::vector<double> other;
    for (int c = 0; c < 2; ++c) {
        if ((click.channels & ChannelBit(c)) == 0) {
            continue;
        }
        for (size_t i = 0; i < length; ++i) {
            channel[i] = window[2 * i + c];
        }
        const std::vector<size_t> together =
            MendedTogether(clicks, index, ChannelBit(c), audioFrames);
        if (click.kind == detect::Defect::Thump) {
            // A pulse on top of the music, which stays once the pulse is taken out.
            detect::RemoveThump(channel.data(), length, first, count);
        } else if (together.size() > 1) {
            const Extent extent = ExtentOf(clicks, together);
            if (Dense(extent)) {
                detect::InterpolateLongGap(
                    channel.data(), length, static_cast<size_t>(extent.first - windowFirst),
                    static_cast<size_t>(extent.end - extent.first),
                    detect::LongGapModelFor(static_cast<int32_t>(extent.end - extent.first)));
            } else {
                detect::InterpolateGapsTogether(channel.data(), length,
                                                GapsOf(clicks, together, windowFirst),
                                                detect::kMendingOrder);
            }
        } else if (!GuidedByCleanOther(window, click, c, channel, other, first, count)) {
            FromItself(channel.data(), length, first, count, Long(click));
        }
        WriteBack(channel, c, window, first, count);
    }
}

FrameRange InterpolationWindow(const detect::Click& click, int64_t audioFrames) {
    const int64_t context = click.kind == detect::Defect::Thump ? detect::ThumpContext(click.frames)
                            : Long(click)
                                ? detect::LongGapContext(click.frames)
                                : detect::InterpolationContext(click.frames, detect::kMendingOrder);
    return FrameRange{std::max<int64_t>(0, click.firstFrame - context),
                      std::min(audioFrames, click.firstFrame + click.frames + context)};
}

FrameRange InterpolationWindow(const std::vector<detect::Click>& clicks, size_t i,
                               int64_t audioFrames) {
    FrameRange window = InterpolationWindow(clicks[i], audioFrames);
    for (const detect::ChannelSet channel : {detect::kLeft, detect::kRight}) {
        const std::vector<size_t> together = MendedTogether(clicks, i, channel, audioFrames);
        if (together.size() < 2) {
            continue;
        }
        const Extent extent = ExtentOf(clicks, together);
        const int64_t context =
            Dense(extent) ? detect::LongGapContext(static_cast<int32_t>(extent.end - extent.first))
                          : detect::InterpolationContext(static_cast<int32_t>(extent.missing),
                                                         detect::kMendingOrder);
        window.from = std::min(window.from, std::max<int64_t>(0, extent.first - context));
        window.to = std::max(window.to, std::min(audioFrames, extent.end + context));
    }
    return window;
}

bool WithinAudio(const detect::Click& click, int64_t audioFrames) {
    // The end is exclusive, so 5 frames from frame 995 still fit in audio of 1,000.
    return click.firstFrame >= 0 && click.firstFrame + click.frames <= audioFrames;
}

std::vector<int16_t> ReadAudioFrames(const platform::File& file, const AudioSpan& audio,
                                     FrameRange range) {
    const auto count = static_cast<size_t>(range.to - range.from);
    std::vector<uint8_t> bytes(4 * count, 0);
    file.ReadAt(audio.dataOffset + 4 * range.from, bytes.data(), bytes.size());
    std::vector<int16_t> samples(2 * count);
    // Signed 16-bit little-endian samples, whatever the machine's own order.
    for (size_t i = 0; i < 2 * count; ++i) {
        // The bytes FE FF join to 65,534, which the cast turns into -2.
        samples[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    return samples;
}

void WriteAudioFrames(platform::File& file, const AudioSpan& audio, int64_t at,
                      const int16_t* samples, int32_t frames) {
    std::vector<uint8_t> bytes(4 * static_cast<size_t>(frames));
    for (size_t i = 0; i < 2 * static_cast<size_t>(frames); ++i) {
        // Going through uint16_t keeps the bit pattern and makes the shift independent of the
        // sign: -2 becomes FE FF again.
        const auto v = static_cast<uint16_t>(samples[i]);
        bytes[2 * i] = static_cast<uint8_t>(v & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    // This moves the file's own position, unlike the reads above, so threads must not write
    // through one File at once.
    file.Seek(audio.dataOffset + 4 * at);
    file.Write(bytes.data(), bytes.size());
}

void InterpolateClicksInFile(platform::File& file, const AudioSpan& audio,
                             const std::vector<detect::Click>& clicks) {
    for (size_t i = 0; i < clicks.size(); ++i) {
        const detect::Click& click = clicks[i];
        if (!WithinAudio(click, audio.frames)) {
            continue;
        }
        const FrameRange window = InterpolationWindow(clicks, i, audio.frames);
        std::vector<int16_t> samples = ReadAudioFrames(file, audio, window);
        InterpolateClick(samples.data(), window.from, window.to - window.from, clicks, i,
                         audio.frames);
        WriteAudioFrames(file, audio, click.firstFrame,
                         samples.data() + 2 * (click.firstFrame - window.from), click.frames);
    }
}
