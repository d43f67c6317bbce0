#pragma once
// A label track read back as spans of frames to mend: the track that --labels writes, or that
// Audacity exports (File > Export > Export Labels...) once a person has reviewed it.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "detect/click.h"

// One label: the frames [firstFrame, endFrame) in its channels, how they are mended, and its
// line.
struct LabelSpan {
    int64_t firstFrame;
    int64_t endFrame;
    detect::ChannelSet channels;
    detect::Defect kind;
    int line;
};

// The first line that cannot be read, counted from 1, and why, in words for the user.
struct LabelTrackError {
    int line;
    std::string message;
};

// Reads a label track, a label a line: start<TAB>end<TAB>text, the times in seconds with a full
// stop before the decimals whatever the locale; a line without text names every channel. A
// time is taken to the frame boundary nearest it, as Audacity takes a time to a sample, at
// framesPerSecond. The text's first word names the channels when it is one that --labels writes
// (L, R, LR, in any case), else the span is in every channel; a span whose text has the word
// "thump" is a thump, any other a click. Blank lines, a byte order mark and carriage returns
// are passed over, and so are the lines beginning with a backslash that Audacity's extended
// style writes after a label (its frequencies). Refused, with the line: a line that is not
// start<TAB>end[<TAB>text], a time that is not such a number, an end before its start, a span
// reaching past the audioFrames of the recording, and one of no frames (a point label). The
// spans in the order of their lines.
std::variant<std::vector<LabelSpan>, LabelTrackError> ReadLabelTrack(const std::string& text,
                                                                     int32_t framesPerSecond,
                                                                     int64_t audioFrames);
