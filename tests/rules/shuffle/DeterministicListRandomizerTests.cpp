// The deck shuffle must be bit-exact on every device: reference values of the generator and
// of the first shuffles of each seat count.

#include <gtest/gtest.h>

#include <numeric>

#include "rules/shuffle/DeterministicListRandomizer.hpp"

using GameLogic::Shuffle::DeterministicListRandomizer;

namespace {
// Builds the ordered list 0 to n-1 that the shuffle tests start from, so each shuffled result
// reads directly as a permutation. The tests seed a generator with 123 and compare exact
// sequences, first of raw draws and then of shuffles. The generator keeps its state between calls,
// so the number and order of draws matter as much as the formula: one extra draw would change each
// later shuffle.
std::vector<int> Iota(int n) {
    std::vector<int> v(static_cast<size_t>(n));
    std::iota(v.begin(), v.end(), 0);
    return v;
}
} // namespace

TEST(Shuffle, GeneratorReferenceValues) {
    DeterministicListRandomizer rand(123);
    std::vector<int> values;
    for (int i = 0; i < 5; ++i)
        values.push_back(rand.Next(100));
    EXPECT_EQ(values, (std::vector<int>{28, 13, 41, 32, 44}));
}

TEST(Shuffle, FifteenCardsTwiceFromOneGenerator) {
    DeterministicListRandomizer rand(123);
    auto first = Iota(15);
    rand.Shuffle(first);
    EXPECT_EQ(first, (std::vector<int>{14, 11, 12, 0, 1, 7, 9, 13, 6, 10, 4, 2, 5, 3, 8}));
    // The same ordered input gives a different result here because the generator has moved on.
    auto second = Iota(15);
    rand.Shuffle(second);
    EXPECT_EQ(second, (std::vector<int>{9, 7, 3, 8, 2, 13, 0, 5, 14, 4, 6, 1, 10, 12, 11}));
}

TEST(Shuffle, FirstShuffleOfEachSeatCount) {
    struct Case {
        int seats;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {2, {9, 10, 3, 0, 6, 7, 2, 4, 5, 1, 8}},
        {3, {3, 6, 4, 1, 8, 2, 7, 5, 0}},
        {4, {6, 2, 5, 0, 1, 3, 4}},
        {5, {2, 4, 3, 1, 0}},
        {6, {1, 2, 0}},
    };
    for (const auto& c : cases) {
        // A new generator for each row keeps the rows independent of their order.
        DeterministicListRandomizer rand(123);
        // Each seat takes two of the 15 cards, so 2 seats leave 11 to shuffle and 6 seats leave 3.
        auto deck = Iota(15 - 2 * c.seats);
        rand.Shuffle(deck);
        EXPECT_EQ(deck, c.expected) << c.seats << " seats";
    }
}

TEST(Shuffle, SecondShuffleContinuesTheSequence) {
    DeterministicListRandomizer four(123);
    auto deck = Iota(7);
    four.Shuffle(deck);
    // The list is put back in order first, or the second shuffle would permute the first one's
    // result.
    deck = Iota(7);
    four.Shuffle(deck);
    EXPECT_EQ(deck, (std::vector<int>{2, 5, 3, 1, 6, 4, 0}));

    DeterministicListRandomizer two(123);
    auto eleven = Iota(11);
    two.Shuffle(eleven);
    eleven = Iota(11);
    two.Shuffle(eleven);
    EXPECT_EQ(eleven, (std::vector<int>{1, 4, 3, 7, 9, 8, 10, 0, 2, 6, 5}));
}

TEST(Shuffle, SmallListsDrawNothingAndTwoAlwaysSwap) {
    DeterministicListRandomizer a(123), b(123);
    std::vector<int> one{7};
    a.Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{7});
    std::vector<int> none;
    a.Shuffle(none);
    auto x = Iota(15), y = Iota(15);
    a.Shuffle(x);
    // Only a has handled the one-element and empty lists. Matching results show that those calls
    // left its generator where b's still was.
    b.Shuffle(y);
    EXPECT_EQ(x, y) << "a one-element shuffle must not draw";
    for (int i = 0; i < 20; ++i) {
        std::vector<int> two{0, 1};
        a.Shuffle(two);
        EXPECT_EQ(two, (std::vector<int>{1, 0}));
    }
}
