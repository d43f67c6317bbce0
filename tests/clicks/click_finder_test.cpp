// The click finder on short generated signals: each inserted click found where it is and in its
// channels, nothing in clean material, the same findings however the frames come, and the knob.

#include "detect/click_finder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "support/inserted_clicks.h"
#include "support/materials.h"

namespace {

using detect::Click;

std::vector<Click> FindAll(const std::vector<int16_t>& frames, size_t chunk,
                           double sensitivity = detect::kDefaultSensitivity) {
    detect::ClickFinder finder(sensitivity);
    std::vector<Click> found;
    const size_t total = frames.size() / 2;
    for (size_t at = 0; at < total; at += chunk) {
        finder.Push(frames.data() + 2 * at, std::min(chunk, total - at), found);
    }
    finder.Finish(found);
    return found;
}

std::string Describe(const std::vector<Click>& clicks) {
    std::string text;
    for (const Click& c : clicks) {
        char line[96];
        std::snprintf(line, sizeof line, "  frame %lld frames %d channels %d strength %.1f\n",
                      static_cast<long long>(c.firstFrame), c.frames, c.channels, c.strength);
        text += line;
    }
    return text;
}

struct PlacedClick {
    Material material;
    int64_t frame;
    int32_t frames;
    int channels;
    ClickShape shape;
    double aboveLocalDb;
};

TEST(ClickFinder, FindsEachInsertedClickAtItsFirstFrameAndInItsChannels) {
    const PlacedClick cases[] = {
        {Material::Speech, 30000, 1, 1, ClickShape::Spike, 20},
        {Material::Speech, 61000, 60, 3, ClickShape::Burst, 20},
        {Material::Speech, 90500, 12, 2, ClickShape::Step, 30},
        {Material::Chords, 40000, 1, 2, ClickShape::Spike, 20},
        {Material::Chords, 70000, 33, 3, ClickShape::Ring, 24},
        {Material::Chords, 100000, 60, 1, ClickShape::Step, 26},
        {Material::Piano, 35000, 5, 3, ClickShape::Burst, 20},
        {Material::Piano, 80000, 48, 2, ClickShape::Spike, 30},
        {Material::Noise, 45000, 1, 3, ClickShape::Spike, 22},
        {Material::Noise, 75000, 40, 1, ClickShape::Burst, 20},
        {Material::Noise, 105000, 20, 2, ClickShape::Ring, 28},
    };
    for (const PlacedClick& c : cases) {
        std::vector<int16_t> frames = MakeMaterial(c.material, 2.6, 21);
        double local = -200;
        for (int channel = 0; channel < 2; ++channel) {
            if (c.channels & (1 << channel)) {
                local = std::max(local, LocalLevelDbfs(frames, c.frame, channel));
            }
        }
        AddClick(frames, c.frame, c.channels, c.shape, c.frames, Amplitude(local + c.aboveLocalDb),
                 5);
        const std::vector<Click> found = FindAll(frames, 4096);
        SCOPED_TRACE(std::string(MaterialName(c.material)) + " at " + std::to_string(c.frame) +
                     ", found:\n" + Describe(found));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_NEAR(found[0].firstFrame, c.frame, 2);
        EXPECT_EQ(found[0].channels, c.channels);
        EXPECT_GE(found[0].firstFrame + found[0].frames, c.frame + 1);
        // Past the click's end by the tail's margin, and in dense music by what the estimate of
        // the short span cannot follow: 40 frames at most.
        EXPECT_LE(found[0].firstFrame + found[0].frames, c.frame + c.frames + 40);
    }
}

TEST(ClickFinder, FindsNothingInCleanMaterial) {
    for (Material material :
         {Material::Speech, Material::Chords, Material::Piano, Material::Noise}) {
        const std::vector<Click> found = FindAll(MakeMaterial(material, 8, 33), 4096);
        EXPECT_TRUE(found.empty()) << MaterialName(material) << ":\n" << Describe(found);
    }
}

TEST(ClickFinder, FindsTheSameClicksHoweverTheFramesAreSplit) {
    std::vector<int16_t> frames = MakeMaterial(Material::Speech, 3, 8);
    ClickPlan plan;
    plan.count = 8;
    InsertClicks(frames, plan, 12);
    // One click in both channels that ends in the left a block (256 frames) before the right:
    // the left part must wait for the right one however the frames come.
    AddClick(frames, 256 * 200 - 10, 1, ClickShape::Burst, 4, 12000, 6);
    AddClick(frames, 256 * 200 - 10, 2, ClickShape::Burst, 50, 12000, 7);
    const std::vector<Click> whole = FindAll(frames, frames.size() / 2);
    ASSERT_GE(whole.size(), 9u);
    bool merged = false;
    for (const Click& c : whole) {
        merged = merged || (std::abs(c.firstFrame - (256 * 200 - 10)) <= 2 && c.channels == 3);
    }
    EXPECT_TRUE(merged) << Describe(whole);
    for (size_t chunk : {size_t{1}, size_t{255}, size_t{257}, size_t{10000}}) {
        const std::vector<Click> split = FindAll(frames, chunk);
        EXPECT_EQ(Describe(split), Describe(whole)) << "in pieces of " << chunk;
    }
}

TEST(ClickFinder, TheKnobFindsFaintClicksOnlyWhenTurnedUp) {
    // A click 15 dB above white-ish noise: below the default, within reach of the most
    // sensitive setting.
    std::vector<int16_t> frames = MakeMaterial(Material::Noise, 2, 4);
    const double local = LocalLevelDbfs(frames, 50000, 0);
    AddClick(frames, 50000, 1, ClickShape::Step, 10, Amplitude(local + 15), 3);
    EXPECT_TRUE(FindAll(frames, 4096, detect::kLeastSensitivity).empty());
    const std::vector<Click> found = FindAll(frames, 4096, detect::kMostSensitivity);
    bool atTheClick = false;
    for (const Click& c : found) {
        atTheClick = atTheClick || std::abs(c.firstFrame - 50000) <= 2;
    }
    EXPECT_TRUE(atTheClick) << Describe(found);
}

}  // namespace
