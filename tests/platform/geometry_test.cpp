/*
 * Checks by table the rounding of MulDiv and the scaling of rectangles built on the same ratios,
 * 7/4 across and 12/8 down.
 */
#include "platform/geometry.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(MulDiv, RoundsHalfAwayFromZeroWithAWideIntermediate) {
    struct Case {
        int32_t a, b, c, expected;
    };
    // The sign is worked out apart from the rounding, so 122.5 gives 123 and -122.5 gives -123. -1
    // also stands for a zero divisor or a result beyond 32 bits, so it does not by itself prove a
    // failure: -2 * 1 / 3 gives it too.
    const Case cases[] = {
        {70, 7, 4, 123},                   // 122.5
        {-70, 7, 4, -123},                 // -122.5
        {70, -7, 4, -123},                 // -122.5
        {70, 7, -4, -123},                 // -122.5
        {-70, -7, -4, -123},               // -122.5
        {83, 7, 4, 145},                   // 145.25
        {19, 12, 8, 29},                   // 28.5
        {2, 1, 3, 1},                      // 0.67
        {1, 1, 3, 0},                      // 0.33
        {-2, 1, 3, -1},                    // -0.67
        {-1, 1, 3, 0},                     // -0.33
        {0, 5, 7, 0},                      // 0
        {2000000000, 3, 6, 1000000000},    // the product needs 64 bits
        {-2000000000, 3, 4, -1500000000},  // the product needs 64 bits
        {5, 9, 0, -1},                     // no divisor
        {2000000000, 2, 1, -1},            // no room in 32 bits
        {-2000000000, 2, 1, -1},           // no room in 32 bits
    };
    for (const Case& k : cases) {
        EXPECT_EQ(MulDiv(k.a, k.b, k.c), k.expected) << k.a << " * " << k.b << " / " << k.c;
    }
}

TEST(DluToPixels, ConvertsEachEdgeWithTheFixedBaseUnits) {
    struct Case {
        DluRect dlu;
        Rect pixels;
    };
    // The input is position and size, the output four edges: 70 + 13 = 83 across gives 145.25, so
    // 145, and 5 + 14 = 19 down gives 28.5, so 29.
    const Case cases[] = {
        {{70, 5, 13, 14}, {123, 8, 145, 29}},
        {{70, 110, 13, 14}, {123, 165, 145, 186}},
        {{0, 0, 451, 235}, {0, 0, 789, 353}},
        // Edges are rounded one by one, so the width is not MulDiv(width).
        {{1, 1, 2, 1}, {2, 2, 5, 3}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(DluToPixels(k.dlu), k.pixels) << k.dlu.x << "," << k.dlu.y;
    }
}

}  // namespace
}  // namespace platform
