/*
 * Turns label spans into defects in two passes. The first takes each channel alone, sorts its
 * spans by start, joins those that meet and checks each joined length; the second sorts the
 * defects of both channels together and merges equal pairs. A span that is too long in either
 * channel makes the whole result an error, so no partial list is returned.
 */
#include "tools/clicks/labelled_defects.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <tuple>

namespace {

std::string Decimals(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

std::variant<std::vector<detect::Click>, LabelTrackError> DefectsOfLabels(
    const std::vector<LabelSpan>& spans, int32_t framesPerSecond) {
    const double longest = kLongestLabelSeconds * framesPerSecond;
    std::vector<detect::Click> defects;
    // The first too long span of each channel; the earlier line of the two is refused.
    std::optional<LabelTrackError> refused;
    for (const detect::ChannelSet channel : {detect::kLeft, detect::kRight}) {
        std::vector<LabelSpan> in;
        for (const LabelSpan& span : spans) {
            if ((span.channels & channel) != 0) {
                in.push_back(span);
            }
        }
        // Joining looks only at the last joined span, which is enough only when starts never
        // decrease.
        std::stable_sort(in.begin(), in.end(), [](const LabelSpan& a, const LabelSpan& b) {
            return a.firstFrame < b.firstFrame;
        });
        std::vector<LabelSpan> joined;
        // How many labels each joined span holds.
        std::vector<int> labels;
        for (const LabelSpan& span : in) {
            // Ends are exclusive, so <= also joins spans that merely touch: [100, 200) and [200,
            // 250) become [100, 250).
            if (!joined.empty() && span.firstFrame <= joined.back().endFrame) {
                LabelSpan& last = joined.back();
                // The later span may lie inside the earlier one: [150, 200) after [100, 300) must
                // not shorten it.
                last.endFrame = std::max(last.endFrame, span.endFrame);
                last.kind = span.kind == detect::Defect::Thump ? span.kind : last.kind;
                ++labels.back();
            } else {
                joined.push_back(span);
                labels.push_back(1);
            }
            const int64_t frames = joined.back().endFrame - joined.back().firstFrame;
            if (static_cast<double>(frames) > longest) {
                // The other channel has already been refused at an earlier line, and that refusal
                // stands.
                if (refused && refused->line < span.line) {
                    break;
                }
                refused = LabelTrackError{
                    span.line,
                    std::string(labels.back() == 1
                                    ? "the label is "
                                    : "with the labels that it overlaps or touches, the span is ") +
                        Decimals(1000.0 * static_cast<double>(frames) / framesPerSecond, 1) +
                        " ms long: at most " + Decimals(1000 * kLongestLabelSeconds, 0) +
                        " ms is mended, far longer than a click, a scratch or a thump"};
                break;
            }
        }
        // After a refusal nothing more is collected. Otherwise each length is within the limit
        // checked above, half a second of frames, so it fits 32 bits.
        for (const LabelSpan& span : refused ? std::vector<LabelSpan>() : joined) {
            defects.push_back(detect::Click{span.firstFrame,
                                            static_cast<int32_t>(span.endFrame - span.firstFrame),
                                            channel, 0, span.kind});
        }
    }
    if (refused) {
        return *refused;
    }
    // The same span in both channels, of one kind, lands side by side: one defect in both.
    const auto key = [](const detect::Click& c) {
        return std::tuple(c.firstFrame, c.frames, c.kind, c.channels);
    };
    std::sort(defects.begin(), defects.end(),
              [&](const detect::Click& a, const detect::Click& b) { return key(a) < key(b); });
    std::vector<detect::Click> paired;
    for (const detect::Click& defect : defects) {
        if (!paired.empty() && paired.back().firstFrame == defect.firstFrame &&
            paired.back().frames == defect.frames && paired.back().kind == defect.kind) {
            // Joined spans of one channel never meet, so two equal neighbours can only be one from
            // the left and one from the right.
            paired.back().channels = detect::kBoth;
        } else {
            paired.push_back(defect);
        }
    }
    return paired;
}
