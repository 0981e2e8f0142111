/*
 * Checks that equal seeds give equal sequences and that ranges keep to their bounds.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/async/Random.hpp"

using namespace Platform;

TEST(Random, SeededSequencesRepeatAndStayInRange) {
    Async::Random a(7), b(7);
    std::set<int> seen;
    bool sawMin = false, sawMax = false;
    for (int i = 0; i < 2000; ++i) {
        const int x = a.Range(3, 6);
        EXPECT_EQ(x, b.Range(3, 6));
        ASSERT_GE(x, 3);
        ASSERT_LT(x, 6) << "upper bound excluded";
        seen.insert(x);
        const float f = a.Range(2.0f, 5.0f);
        // The second generator draws a float too, though it goes unused, so that both stay in step
        // for the next integer comparison.
        b.Range(2.0f, 5.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 5.0f);
        sawMin |= f < 2.01f;
        sawMax |= f > 4.99f;
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_TRUE(sawMin && sawMax);
    EXPECT_EQ(a.Range(5, 5), 5) << "empty range gives its lower bound";
}
