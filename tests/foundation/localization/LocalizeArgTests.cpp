/*
 * Checks the filling of numbered placeholders and the arguments passed to it. Malformed formats
 * raise FormatError.
 */
#include <gtest/gtest.h>

#include "foundation/localization/LocalizeArg.hpp"

using namespace Foundation::Localization;

namespace {

TEST(CompositeFormat, FillsPlaceholdersAndRefusesBadFormats) {
    EXPECT_EQ(FormatComposite("{0} of {1}", {"3", "5"}), "3 of 5");
    EXPECT_EQ(FormatComposite("{1}{0}{1}", {"a", "b"}), "bab");
    EXPECT_EQ(FormatComposite("{{literal}} {0}", {"x"}), "{literal} x");
    // The number after the comma is a minimum width: 3 pads on the left to "  a" and -3 pads on
    // the right to "a  ".
    EXPECT_EQ(FormatComposite("[{0,3}|{0,-3}]", {"a"}), "[  a|a  ]");
    EXPECT_EQ(FormatComposite("{0:mm}", {"x"}), "x");
    EXPECT_THROW(FormatComposite("{1}", {"a"}), FormatError);
    EXPECT_THROW(FormatComposite("{0", {"a"}), FormatError);
    EXPECT_THROW(FormatComposite("a}b", {}), FormatError);
    EXPECT_THROW(FormatComposite("{x}", {"a"}), FormatError);
    EXPECT_EQ(LocalizeArg(42).arg, "42");
    EXPECT_TRUE(GetLocalizeArg(std::string("Ok"), true).localize);
}

} // namespace
