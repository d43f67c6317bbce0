// The burst finder's decision on what its second look sees: a defect only where every measure
// says so, at an onset only one that stands far out of both sides.

#include "detect/burst_judge.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A plain defect: a click 12 dB over the music, 60 dB over the excitation either side, sharp and
// abrupt, after which the music goes on as it was.
detect::BurstLook Defect() {
    detect::BurstLook look;
    look.spans = {{40000, 100, 12}};
    look.strength = 12;
    look.overBefore = 40;
    look.overAfter = 40;
    look.sharpness = 40;
    look.onset = 0;
    look.ending = -20;
    look.tailAfter = -40;
    look.tailBefore = -40;
    look.nearAfter = 0;
    look.nearBefore = 0;
    look.rise = 0;
    return look;
}

TEST(BurstJudge, ShowsADefectOnlyWhereEveryMeasureSaysSo) {
    const struct {
        const char* name;
        std::function<void(detect::BurstLook&)> change;
        bool defect;
    } cases[] = {
        {"a plain defect", [](detect::BurstLook&) {}, true},
        {"no sharper than the music nearby", [](detect::BurstLook& l) { l.sharpness = 30; }, false},
        {"at the music's level", [](detect::BurstLook& l) { l.strength = 2; }, false},
        {"swelling and fading", [](detect::BurstLook& l) { l.onset = l.ending = -9; }, false},
        {"only ending at once", [](detect::BurstLook& l) { l.onset = -30, l.ending = -7; }, true},
        {"within the excitation after it", [](detect::BurstLook& l) { l.overAfter = 25; }, false},
        {"noise going on after it", [](detect::BurstLook& l) { l.tailAfter = -13; }, false},
        {"an onset's burst: new music after it",
         [](detect::BurstLook& l) { l.nearAfter = 6, l.rise = 8; }, false},
        {"new music before it", [](detect::BurstLook& l) { l.nearBefore = 6, l.rise = -8; }, false},
        {"at an onset, standing far out of both sides",
         [](detect::BurstLook& l) {
             l.nearAfter = 6, l.rise = 8;
             l.overBefore = l.overAfter = 46;
         },
         true},
        {"a change of sound, standing far out but new music on both sides",
         [](detect::BurstLook& l) {
             l.nearAfter = l.nearBefore = 9;
             l.overBefore = l.overAfter = 50;
         },
         false},
        {"a span longer than any scratch",
         [](detect::BurstLook& l) {
             l.spans = {{40000, 601, 12}};
         },
         false},
        {"spans together longer than any crackle",
         [](detect::BurstLook& l) {
             l.spans = {{40000, 10, 12}, {40691, 10, 12}};
         },
         false},
        {"nothing both predictions miss", [](detect::BurstLook& l) { l.spans.clear(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        detect::BurstLook look = Defect();
        c.change(look);
        EXPECT_EQ(detect::ShowsDefect(look), c.defect);
    }
}

}  // namespace
