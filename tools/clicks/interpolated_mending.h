#pragma once
// The mending of clicks by least-squares autoregressive interpolation, in a copy of the recording.

#include <cstdint>
#include <string>
#include <vector>

#include "detect/click.h"
#include "platform/file.h"

// Where a recording's audio lies in its file.
struct AudioSpan {
    int64_t dataOffset;  // the file offset of the first audio byte
    int64_t frames;      // whole frames of audio
};

// The frames a defect's mending reads: the defect and the context its mending asks on either
// side (InterpolationContext under the mending's order, LongGapContext, ThumpContext), cut to
// the audio.
struct FrameRange {
    int64_t from;
    int64_t to;
};
FrameRange InterpolationWindow(const detect::Click& click, int64_t audioFrames);
// The frames the mending of clicks[i] reads: its own window, and, where it is mended together with
// other clicks (MendedTogether), the context that all their frames ask around them, cut to the
// audio.
FrameRange InterpolationWindow(const std::vector<detect::Click>& clicks, size_t i,
                               int64_t audioFrames);

// Whether the click lies within the audio's frames: only such clicks are mended.
bool WithinAudio(const detect::Click& click, int64_t audioFrames);

// The samples of frames [range.from, range.to) of the audio, interleaved; bytes past the file's
// end read as silence. Reads by position, so that several threads may read one file at once.
std::vector<int16_t> ReadAudioFrames(const platform::File& file, const AudioSpan& audio,
                                     FrameRange range);

// Writes frames interleaved samples as the audio's frames from frame at on.
void WriteAudioFrames(platform::File& file, const AudioSpan& audio, int64_t at,
                      const int16_t* samples, int32_t frames);

// Mends one defect in a window of frames (interleaved 16-bit samples, from frame windowFirst),
// in each of its channels, rounded and held within 16 bits. A thump's pulse is taken out of the
// music under it (detect::RemoveThump). Any other defect's samples are replaced by their estimate
// from the window's other samples, under the mending's order (detect::kMendingOrder) or, from
// detect::kLongGapFrom frames on, under the long model: in one channel guided by the other
// channel where that helps (detect::InterpolateGapWithOtherChannel,
// detect::InterpolateLongGapWithOtherChannel); otherwise, and in a defect in both, from the
// channel alone. Nothing else is written.
void InterpolateClick(int16_t* window, int64_t windowFirst, int64_t windowFrames,
                      const detect::Click& click);
// Mends clicks[i] as the above, in a window of frames that holds InterpolationWindow(clicks, i),
// but in a channel where it is mended together with other clicks, the short clicks that
// MendedTogether gives are estimated together (detect::InterpolateGapsTogether) under the
// mending's order, from the music around and between them, whatever their samples hold; only
// clicks[i]'s frames are written.
void InterpolateClick(int16_t* window, int64_t windowFirst, int64_t windowFrames,
                      const std::vector<detect::Click>& clicks, size_t i, int64_t audioFrames);

// Mends each click of the file, open for reading and writing, in turn, in list order: the click and
// the context that InterpolationWindow(clicks, i) asks, read as earlier clicks have left it; only
// the click's frames written back, in the channels it is not in unchanged. Throws FileError on a
// failed read or write.
void InterpolateClicksInFile(platform::File& file, const AudioSpan& audio,
                             const std::vector<detect::Click>& clicks);
