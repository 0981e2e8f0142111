/*
 * Checks that a clipboard without a display starts empty and returns the text set.
 */
#include <gtest/gtest.h>

#include "platform/device/Clipboard.hpp"

using namespace Platform::Device;

TEST(ClipboardTest, HeadlessClipboardKeepsText) {
    Clipboard clipboard;
    EXPECT_EQ(clipboard.GetText(), "");
    clipboard.SetText("ABCD");
    EXPECT_EQ(clipboard.GetText(), "ABCD");
}
