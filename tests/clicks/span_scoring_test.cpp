// How the click benchmarks score a mended copy: a defect is found by a change in its channels up
// to 2 frames from its span, its error is measured over the span alone, and the changes in clean
// material are counted as runs.

#include "span_scoring.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int64_t kFrames = 400;

// One sample changed, and whether that finds the span.
struct ChangeCase {
    const char* name;
    int64_t frame;
    int channel;
    bool found;
};

// kFrames frames of a slow ramp in both channels.
std::vector<int16_t> Ramp() {
    std::vector<int16_t> samples(2 * kFrames);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(i);
    }
    return samples;
}

TEST(ScoreSpan, FindsAChangeInTheSpansChannelsUpToTwoFramesAwayOnly) {
    const ExactSpan span{100, 10, 1};
    const ChangeCase cases[] = {
        {"in the span", 105, 0, true},        {"2 frames before it", 98, 0, true},
        {"2 frames after it", 111, 0, true},  {"3 frames before it", 97, 0, false},
        {"3 frames after it", 112, 0, false}, {"in the other channel", 105, 1, false},
    };
    const std::vector<int16_t> clean = Ramp();
    for (const ChangeCase& c : cases) {
        std::vector<int16_t> mended = clean;
        mended[2 * c.frame + c.channel] += 1;
        EXPECT_EQ(ScoreSpan(mended, clean, clean, span).found, c.found) << c.name;
    }
}

TEST(ScoreSpan, MeasuresTheErrorOverTheSpanInItsChannelsAlone) {
    const std::vector<int16_t> clean = Ramp();
    std::vector<int16_t> damaged = clean;
    std::vector<int16_t> mended = clean;
    const ExactSpan span{200, 4, 2};
    for (int64_t f = 200; f < 204; ++f) {
        damaged[2 * f + 1] += 10;
        mended[2 * f + 1] += f == 201 ? 10 : 1;
        damaged[2 * f] += 50;  // the other channel is not the span's
    }
    damaged[2 * 204 + 1] += 70;  // nor the frame past it
    const SpanOutcome outcome = ScoreSpan(mended, damaged, clean, span);
    EXPECT_DOUBLE_EQ(outcome.before, 4 * 100.0);
    EXPECT_DOUBLE_EQ(outcome.after, 100.0 + 3 * 1.0);
    EXPECT_FALSE(outcome.covered);  // frame 201 kept its damage
}

TEST(ChangedOutside, CountsTheSamplesMoreThanTwoFramesFromEverySpan) {
    const std::vector<int16_t> damaged = Ramp();
    std::vector<int16_t> mended = damaged;
    for (const int64_t f : {48, 49, 50, 60, 62, 63}) {
        mended[2 * f] += 1;
    }
    mended[2 * 63 + 1] += 1;
    // Frames 48 to 61 are near the span [50, 60): 62 and both channels of 63 are not.
    EXPECT_EQ(ChangedOutside(mended, damaged, {ExactSpan{50, 10, 1}}), 3);
}

TEST(FalseFindings, BridgesGapsUnder16FramesAndCountsOneFor66FramesARunSpans) {
    struct Case {
        const char* name;
        std::vector<int64_t> changed;
        int64_t findings;
    };
    std::vector<int64_t> run66;
    std::vector<int64_t> run67;
    for (int64_t f = 100; f < 166; ++f) {
        run66.push_back(f);
    }
    run67 = run66;
    run67.push_back(166);
    const Case cases[] = {
        {"nothing changed", {}, 0},           {"one frame", {10}, 1},
        {"a gap of 15 frames", {10, 26}, 1},  {"a gap of 16 frames", {10, 27}, 2},
        {"a run of 66 frames", run66, 1},     {"a run of 67 frames", run67, 2},
        {"the last frame", {kFrames - 1}, 1},
    };
    const std::vector<int16_t> clean = Ramp();
    for (const Case& c : cases) {
        std::vector<int16_t> mended = clean;
        for (const int64_t f : c.changed) {
            mended[2 * f + 1] += 1;
        }
        EXPECT_EQ(FalseFindings(mended, clean), c.findings) << c.name;
    }
}

}  // namespace
