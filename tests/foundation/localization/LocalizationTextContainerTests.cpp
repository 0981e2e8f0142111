/*
 * Checks that a text lookup with no result returns "Undefined" and logs a warning instead of
 * throwing.
 */
#include <gtest/gtest.h>

#include "foundation/localization/LocalizationTextContainer.hpp"
#include "platform/async/Log.hpp"

using namespace Foundation::Localization;
using Tavrosk::MultiBuild::LanguageType;

namespace {

TEST(TextContainers, GetTextWarnsAndSaysUndefinedWhenMissing) {
    LocalizationTextContainer texts({{"Hello", {{LanguageType::En, "Hello"}}}});
    EXPECT_TRUE(texts.HasKey("Hello"));
    EXPECT_EQ(texts.GetText("Hello", LanguageType::En), "Hello");
    // The capture starts after the successful lookup. The two failures have separate messages: one
    // for a known key without text in the language, one for an unknown key.
    Platform::Log::ScopedCapture log;
    EXPECT_EQ(texts.GetText("Hello", LanguageType::Fa), "Undefined");
    EXPECT_TRUE(log.Sink().Contains("language text with key (Hello) doesn't exist!!!"));
    EXPECT_EQ(texts.GetText("Bye", LanguageType::En), "Undefined");
    EXPECT_TRUE(log.Sink().Contains("key with Id (Bye) doesn't exist!!!"));
}

} // namespace
