/*
 * Checks a cursor that walks a text from left to right, each read starting where the last one
 * stopped. Reads that cannot be met throw and do not move it.
 */
#include <gtest/gtest.h>

#include "realtime/transport/StringCursor.hpp"

namespace {
using namespace NetworkAdapter::Tools;

TEST(StringCursor, ReadsAPacketFieldByField) {
    StringCursor cursor("R12;7;hello");
    EXPECT_EQ(cursor.Read(1), "R");
    EXPECT_EQ(cursor.ReadTo(';', false), "12");
    // The separator is left out of the result but still passed: R, 1, 2 and the semicolon make 4.
    EXPECT_EQ(cursor.index, 4);
    EXPECT_EQ(cursor.ReadTo(';', false), "7");
    EXPECT_FALSE(cursor.IsEnded());
    EXPECT_EQ(cursor.ReadToEnd(), "hello");
    EXPECT_TRUE(cursor.IsEnded());

    StringCursor withEnd("ab;c");
    EXPECT_EQ(withEnd.ReadTo(';', true), "ab;");
    EXPECT_EQ(withEnd.index, 3);
    StringCursor phrase("key=>value");
    EXPECT_EQ(phrase.ReadTo("=>", false), "key");
    EXPECT_EQ(phrase.ReadToEnd(), "value");
}

TEST(StringCursor, FailuresLeaveTheIndexAndSkipPastTheEndIsNotEnded) {
    StringCursor cursor("abc");
    cursor.Skip(1);
    EXPECT_THROW(cursor.ReadTo(';', false), std::out_of_range);
    EXPECT_THROW(cursor.Read(3), std::out_of_range);
    EXPECT_EQ(cursor.index, 1);
    cursor.Skip(5);
    // The index is now 6 in a text of 3. Skip does not check the range, and the next read is what
    // throws.
    EXPECT_FALSE(cursor.IsEnded());
    EXPECT_THROW(cursor.ReadToEnd(), std::out_of_range);
    cursor.Reset();
    EXPECT_EQ(cursor.ReadToEnd(), "abc");
}

} // namespace
