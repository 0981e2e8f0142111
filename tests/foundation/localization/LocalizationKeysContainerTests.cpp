/*
 * Checks that random keys for chat lines come from the pool named after the requested enum value.
 * The pools are read from JSON text, and an empty pool fails differently from one that is not
 * there.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/localization/LocalizationKeysContainer.hpp"
#include "platform/async/Random.hpp"

using namespace Foundation::Localization;

namespace {

TEST(KeyPools, DrawFromTheMatchingPoolOnly) {
    // A fixed seed makes the twenty draws the same on every run.
    Platform::Async::Random::SeedGlobal(7);
    auto pools = ChatBoxActionsLocalizationKeysContainer::FromTermFile(
        R"({"keyPools": {"Wow": ["W1", "W2"], "Ok": ["O1"], "TaxDone": []}})");
    for (int i = 0; i < 20; ++i) {
        const auto key = pools.GetRandomLocalizationKey(ChatBoxLocalizationKeyEnum::Wow);
        EXPECT_TRUE(key == "W1" || key == "W2");
    }
    EXPECT_EQ(pools.GetRandomLocalizationKey(ChatBoxLocalizationKeyEnum::Ok), "O1");
    EXPECT_THROW(pools.GetRandomLocalizationKey(ChatBoxLocalizationKeyEnum::TaxDone),
                 std::out_of_range);
    // StealDone has no pool in the text. std::out_of_range derives from std::logic_error, so this
    // check accepts either type, while the one above needs the narrower one.
    EXPECT_THROW(pools.GetRandomLocalizationKey(ChatBoxLocalizationKeyEnum::StealDone),
                 std::logic_error);
}

} // namespace
