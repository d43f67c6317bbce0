// The medians that the click finder's spread is measured with.

#include "detect/median.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/seeded_random.h"

namespace {

using detect::Eight;

// A network sorts every input once it sorts every input of zeros and ones.
TEST(Median, TheNetworkOfEightSortsEveryInputOfZerosAndOnes) {
    for (int bits = 0; bits < 256; ++bits) {
        Eight v;
        for (int i = 0; i < 8; ++i) {
            v[i] = static_cast<float>((bits >> i) & 1);
        }
        detect::SortEight(v);
        EXPECT_TRUE(std::is_sorted(v.begin(), v.end())) << bits;
    }
}

TEST(Median, OfTwoSortedRunsIsTheNinthSmallestOfTheirSixteen) {
    SeededRandom random(3);
    for (int trial = 0; trial < 500; ++trial) {
        Eight a;
        Eight b;
        std::vector<float> all;
        for (int i = 0; i < 8; ++i) {
            // Few distinct values, so that ties are common.
            a[i] = static_cast<float>(random.Between(0, 9));
            b[i] = static_cast<float>(random.Between(0, 9));
            all.push_back(a[i]);
            all.push_back(b[i]);
        }
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        std::sort(all.begin(), all.end());
        EXPECT_EQ(detect::UpperMedianOfSorted(a, b), all[8]) << trial;
        EXPECT_EQ(detect::UpperMedian(all.data(), 16), all[8]);
    }
}

}  // namespace
