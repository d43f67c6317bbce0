#pragma once
// The spans of a reviewed label track as the defects that the mending takes.

#include <cstdint>
#include <variant>
#include <vector>

#include "detect/click.h"
#include "tools/clicks/label_reading.h"

// The longest span mended, in seconds: a click, a scratch or a thump is far shorter, and over a
// longer gap the estimate no longer holds the music, while its cost and memory grow with it.
constexpr double kLongestLabelSeconds = 0.5;

// The spans as defects in time order, mending exactly their frames in their channels: in each
// channel, spans that overlap or touch are one span, a thump where any of them is one, so that
// no frame is mended twice and a gap is estimated whole; a span the same in both channels and of
// one kind is one defect in both, estimated from each channel's own music as a defect found in
// both is. A joined span longer than kLongestLabelSeconds at framesPerSecond is refused with the
// line of the label that made it so.
std::variant<std::vector<detect::Click>, LabelTrackError> DefectsOfLabels(
    const std::vector<LabelSpan>& spans, int32_t framesPerSecond);
