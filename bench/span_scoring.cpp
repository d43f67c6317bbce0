/*
 * Compares a mended copy sample by sample with the copy it came from. ScoreSpan and ChangedOutside
 * use the same margin of kNearSpan frames, so a change near a span is credited to that span and
 * one farther off counts as a change outside. FalseFindings works without spans and groups changed
 * frames into runs instead. The functions share no state.
 */
#include "span_scoring.h"

#include <algorithm>

namespace {

constexpr int64_t kBridge = 16;
constexpr int64_t kLongestClick = 66;

double Squared(double x) {
    return x * x;
}

}  // namespace

SpanOutcome ScoreSpan(const std::vector<int16_t>& mended, const std::vector<int16_t>& damaged,
                      const std::vector<int16_t>& clean, const ExactSpan& span) {
    const auto total = static_cast<int64_t>(damaged.size() / 2);
    SpanOutcome outcome{false, 0, 0, true};
    for (int64_t f = std::max<int64_t>(0, span.frame - kNearSpan);
         f < std::min(total, span.frame + span.frames + kNearSpan); ++f) {
        for (int c = 0; c < 2; ++c) {
            outcome.found =
                outcome.found || ((span.channels & (1 << c)) && Changed(mended, damaged, f, c));
        }
    }
    // Unlike the search above, the error sums take no margin and no clamping, so the span must lie
    // inside all three copies.
    for (int64_t f = span.frame; f < span.frame + span.frames; ++f) {
        for (int c = 0; c < 2; ++c) {
            if ((span.channels & (1 << c)) == 0) {
                continue;
            }
            const double truth = clean[2 * f + c];
            outcome.before += Squared(damaged[2 * f + c] - truth);
            outcome.after += Squared(mended[2 * f + c] - truth);
            // A sample that the damage left equal to the clean one need not change for the span to
            // count as covered.
            outcome.covered = outcome.covered && (damaged[2 * f + c] == clean[2 * f + c] ||
                                                  Changed(mended, damaged, f, c));
        }
    }
    return outcome;
}

int64_t ChangedOutside(const std::vector<int16_t>& mended, const std::vector<int16_t>& damaged,
                       const std::vector<ExactSpan>& spans) {
    const auto total = static_cast<int64_t>(damaged.size() / 2);
    // Marking frames first counts a changed sample once even where the margins of two spans
    // overlap.
    std::vector<bool> near(static_cast<size_t>(total), false);
    for (const ExactSpan& s : spans) {
        for (int64_t f = std::max<int64_t>(0, s.frame - kNearSpan);
             f < std::min(total, s.frame + s.frames + kNearSpan); ++f) {
            near[static_cast<size_t>(f)] = true;
        }
    }
    int64_t changed = 0;
    for (int64_t f = 0; f < total; ++f) {
        for (int c = 0; c < 2; ++c) {
            changed += !near[static_cast<size_t>(f)] && Changed(mended, damaged, f, c);
        }
    }
    return changed;
}

int64_t FalseFindings(const std::vector<int16_t>& mended, const std::vector<int16_t>& clean) {
    const auto total = static_cast<int64_t>(clean.size() / 2);
    int64_t findings = 0;
    int64_t runFirst = -1;
    int64_t runLast = -1;
    // The extra pass at f == total counts a run that reaches the last frame.
    for (int64_t f = 0; f <= total; ++f) {
        const bool changed =
            f < total && (Changed(mended, clean, f, 0) || Changed(mended, clean, f, 1));
        if (changed && runFirst >= 0 && f - runLast <= kBridge) {
            runLast = f;
        } else if (changed || f == total) {
            if (runFirst >= 0) {
                // Rounds up: a run of 66 frames gives (65 + 66) / 66 = 1 finding, one of 67 gives
                // 2.
                findings += (runLast - runFirst + kLongestClick) / kLongestClick;
            }
            runFirst = changed ? f : -1;
            runLast = f;
        }
    }
    return findings;
}
