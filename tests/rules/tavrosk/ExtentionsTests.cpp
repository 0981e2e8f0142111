// Card and character conversions, and reusing or cancelling a cancellation source.

#include <gtest/gtest.h>

#include "rules/tavrosk/Extentions.hpp"

using namespace GameLogic;
using namespace GameLogic::DataModel;

// Follows a cancellation source through its life: a null input creates one, a live one is handed
// back unchanged, and a cancelled one is replaced by a new source. Callers therefore have to keep
// the returned pointer.
TEST(Extentions, CancellationSourcesAndCharacters) {
    auto fresh = ThirdParty::Tavrosk::Extentions::CreateCancellationTokenSource(nullptr);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(ThirdParty::Tavrosk::Extentions::CreateCancellationTokenSource(fresh), fresh);
    ThirdParty::Tavrosk::Extentions::CancelCancellationTokenSource(fresh);
    EXPECT_TRUE(fresh->IsCancellationRequested());
    auto replaced = ThirdParty::Tavrosk::Extentions::CreateCancellationTokenSource(fresh);
    EXPECT_NE(replaced, fresh);
    EXPECT_FALSE(replaced->IsCancellationRequested());
    // Cancelling null must do nothing, so callers need no check first.
    ThirdParty::Tavrosk::Extentions::CancelCancellationTokenSource(nullptr);
    EXPECT_EQ(ThirdParty::Tavrosk::Extentions::ToCardType(CharacterType::Captain),
              CardType::Captain);
}
