// The real-recording benchmark's damage: every changed sample lies in a defect's span and
// channels, the defects keep apart and within their kinds' lengths, a third of each kind sits at
// a loud onset, and the onsets are where the music jumps up.

#include "real_damage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "click_bench_material.h"
#include "support/seeded_random.h"

namespace {

constexpr int64_t kRate = 44100;

class RealDamage : public ::testing::Test {
  protected:
    void SetUp() override {
        clean_ = MakeBenchMaterial(BenchMaterial::Percussion, 40, 3);
        damaged_ = clean_;
        defects_ = PutDefects(damaged_, 7);
    }
    std::vector<int16_t> clean_;
    std::vector<int16_t> damaged_;
    std::vector<Defect> defects_;
};

TEST_F(RealDamage, ChangesOnlyTheSpansAndChannelsItListsAndEachAtItsGain) {
    std::vector<bool> listed(clean_.size(), false);
    for (const Defect& d : defects_) {
        double largest[2] = {0, 0};
        bool clipped = false;
        for (int c = 0; c < 2; ++c) {
            const bool in = (d.span.channels & (1 << c)) != 0;
            EXPECT_EQ(in, d.gain[c] > 0) << DefectKindName(d.kind) << " at " << d.span.frame;
            for (int64_t f = d.span.frame; in && f < d.span.frame + d.span.frames; ++f) {
                const int16_t sample = damaged_[2 * f + c];
                listed[static_cast<size_t>(2 * f + c)] = true;
                largest[c] = std::max(largest[c], std::abs(sample - clean_[2 * f + c] + 0.0));
                clipped = clipped || sample == 32767 || sample == -32768;
            }
            EXPECT_EQ(largest[c] > 0, in) << DefectKindName(d.kind) << " at " << d.span.frame;
        }
        // What is added stands in the two channels as their gains do, but for the rounding of
        // each; a drop-out scales music that differs between them.
        if (d.span.channels == 3 && !clipped && d.kind != DefectKind::DropOut) {
            EXPECT_NEAR(largest[1], largest[0] * d.gain[1] / d.gain[0], 1.0)
                << DefectKindName(d.kind) << " at " << d.span.frame;
        }
    }
    int64_t outside = 0;
    for (size_t i = 0; i < clean_.size(); ++i) {
        outside += !listed[i] && damaged_[i] != clean_[i];
    }
    EXPECT_EQ(outside, 0);
}

TEST_F(RealDamage, KeepsDefectsApartAndWithinTheirKindsLengthsAndGains) {
    struct Lengths {
        int32_t least;
        int32_t most;
    };
    const std::map<DefectKind, Lengths> lengths{
        {DefectKind::Click, {1, 66}},      {DefectKind::LongClick, {67, 132}},
        {DefectKind::Scratch, {176, 441}}, {DefectKind::DropOut, {88, 441}},
        {DefectKind::Thump, {441, 1764}},  {DefectKind::Crackle, {5, 30 * 4 + 29 * 20}},
    };
    const auto total = static_cast<int64_t>(clean_.size() / 2);
    ASSERT_GE(defects_.size(), 26u);
    ASSERT_LE(defects_.size(), 40u);
    std::map<DefectKind, int> counts;
    for (size_t i = 0; i < defects_.size(); ++i) {
        const Defect& d = defects_[i];
        counts[d.kind] += 1;
        EXPECT_GE(d.span.frames, lengths.at(d.kind).least) << DefectKindName(d.kind);
        EXPECT_LE(d.span.frames, lengths.at(d.kind).most) << DefectKindName(d.kind);
        EXPECT_GE(d.span.frame, kRate / 2);
        EXPECT_LE(d.span.frame + d.span.frames, total - kRate / 2);
        if (i > 0) {
            const ExactSpan& before = defects_[i - 1].span;
            EXPECT_GE(d.span.frame - (before.frame + before.frames), kRate / 10) << i;
        }
        // The first of its channels at full size, the other at 0.3 to 1 of it.
        EXPECT_EQ(std::max(d.gain[0], d.gain[1]), 1.0);
        EXPECT_GE(std::min(d.gain[0], d.gain[1]), d.span.channels == 3 ? 0.3 : 0.0);
    }
    ASSERT_EQ(counts.size(), static_cast<size_t>(kDefectKinds));
    for (const auto& [kind, count] : counts) {
        EXPECT_LE(std::abs(count - counts.begin()->second), 1) << DefectKindName(kind);
    }
}

TEST_F(RealDamage, PutsAThirdOfEachKindAtLoudOnsets) {
    const std::vector<Onset> onsets = LoudOnsets(clean_);
    std::map<DefectKind, int> counts;
    std::map<DefectKind, int> atOnsets;
    for (const Defect& d : defects_) {
        counts[d.kind] += 1;
        atOnsets[d.kind] += d.atOnset;
        const bool onOnset = std::any_of(onsets.begin(), onsets.end(),
                                         [&](const Onset& o) { return o.frame == d.span.frame; });
        EXPECT_EQ(onOnset, d.atOnset) << DefectKindName(d.kind) << " at " << d.span.frame;
    }
    for (const auto& [kind, count] : counts) {
        EXPECT_EQ(atOnsets[kind], (count + 2) / 3) << DefectKindName(kind);
    }
}

TEST_F(RealDamage, GivesTheSameDefectsForTheSameSeedOnly) {
    std::vector<int16_t> again = clean_;
    const std::vector<Defect> same = PutDefects(again, 7);
    EXPECT_EQ(again, damaged_);
    ASSERT_EQ(same.size(), defects_.size());
    for (size_t i = 0; i < same.size(); ++i) {
        EXPECT_EQ(same[i].span.frame, defects_[i].span.frame);
        EXPECT_EQ(same[i].span.frames, defects_[i].span.frames);
    }
    std::vector<int16_t> other = clean_;
    PutDefects(other, 8);
    EXPECT_NE(other, damaged_);
}

// A tone that rises by riseDb, and whether an onset is to be found where it does.
struct RiseCase {
    const char* name;
    double riseDb;
    bool found;
};

// Quiet noise, then from frame at on a tone rise by rise dB (or none), the same in both channels.
std::vector<int16_t> RisingTone(int64_t at, double riseDb) {
    SeededRandom random(11);
    std::vector<int16_t> frames(2 * 2 * kRate);
    for (int64_t f = 0; f < 2 * kRate; ++f) {
        const double size = f >= at ? 300 * std::pow(10.0, riseDb / 20) : 300;
        const double v =
            size * std::sin(2 * 3.141592653589793 * 440 * f / kRate) + 3 * random.Normal();
        frames[2 * f] = frames[2 * f + 1] = static_cast<int16_t>(std::lround(v));
    }
    return frames;
}

TEST(LoudOnsets, FindTheFrameWhereTheMusicJumpsUpAndNothingWhereItRisesLittle) {
    const RiseCase cases[] = {
        {"a rise of 20 dB", 20, true},
        {"a rise of 9 dB", 9, true},
        {"a rise of 4 dB", 4, false},
        {"no rise", 0, false},
    };
    const int64_t at = 60000;
    for (const RiseCase& c : cases) {
        const std::vector<Onset> onsets = LoudOnsets(RisingTone(at, c.riseDb));
        ASSERT_EQ(onsets.size(), c.found ? 1u : 0u) << c.name;
        if (c.found) {
            EXPECT_NEAR(onsets[0].frame, at, 64) << c.name;
            EXPECT_GT(onsets[0].jumpDb, 6) << c.name;
        }
    }
}

}  // namespace
