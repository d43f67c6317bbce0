// The click finder's goals measured on a few seconds of each material: at least 97 % of the
// clicks found, from 20 dB above the local level up to -6 dBFS, 1 to 60 frames, in one channel
// or both; in a run this short the false findings allowed (one a minute) round down to none.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "detect/click_finder.h"
#include "support/click_scoring.h"
#include "support/inserted_clicks.h"
#include "support/materials.h"

namespace {

TEST(ClickFinderRates, AtLeast97PercentFoundAndNoFalseFindings) {
    int inserted = 0;
    int found = 0;
    std::string missed;
    for (Material material :
         {Material::Speech, Material::Chords, Material::Piano, Material::Noise}) {
        std::vector<int16_t> frames = MakeMaterial(material, 6, 50);
        ClickPlan plan;
        plan.count = 15;
        const std::vector<InsertedClick> clicks = InsertClicks(frames, plan, 51);
        detect::ClickFinder finder;
        std::vector<detect::Click> findings;
        finder.Push(frames.data(), frames.size() / 2, findings);
        finder.Finish(findings);
        const FindingScore score = ScoreFindings(clicks, findings);
        EXPECT_EQ(score.falseFindings, 0) << MaterialName(material);
        for (const InsertedClick& c : score.missed) {
            missed += std::string(MaterialName(material)) + " at " + std::to_string(c.frame) +
                      ", " + std::to_string(c.frames) + " frames, channels " +
                      std::to_string(c.channels) + "\n";
        }
        inserted += score.inserted;
        found += score.found;
    }
    EXPECT_GE(inserted, 50);
    EXPECT_GE(found * 100, inserted * 97) << found << " of " << inserted << ", missed:\n" << missed;
}

}  // namespace
