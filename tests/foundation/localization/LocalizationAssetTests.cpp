// The shipped term files.
#include <gtest/gtest.h>

#include "foundation/common/AssetPaths.hpp"
#include "foundation/localization/TermStore.hpp"

using namespace Foundation::Localization;

namespace {

TEST(LocalizationAsset, EveryTermHasEnglishAndPersianText) {
    TermStore store;
    ASSERT_GT(store.LoadFolder(Foundation::Common::AssetPaths::Resolve("localization")), 0u);
    const char* required[] = {"Version",
                              "SomethingWentWrong",
                              "Error",
                              "Retry",
                              "Guide",
                              "RoomRecoveryAskPopupDesc",
                              "Yes",
                              "No",
                              "Ok",
                              "TimerDays",
                              "TimerHours",
                              "Reward",
                              "AdErrorDesc",
                              "AdNotLoadedDesc",
                              "AdIsRewardedFalseDesc",
                              "AdClaimSuccessDesc",
                              "DailyRewardClaimErrorDesc",
                              "InvitationReceived",
                              "MatchFailed",
                              "TimedOut",
                              "TimeoutWarning",
                              "RoomRecoveryFailedPopupDesc"};
    for (const char* key : required)
        EXPECT_TRUE(store.HasTerm(key)) << key;
    for (const auto& key : store.Keys()) {
        SCOPED_TRACE(key);
        const auto en = store.TryTranslate(key, "English (United States)");
        const auto fa = store.TryTranslate(key, "Persian");
        ASSERT_TRUE(en && fa);
        EXPECT_FALSE(en->empty());
        EXPECT_FALSE(fa->empty());
        // Persian text is written in Arabic script (lead bytes D8..DB).
        EXPECT_TRUE(fa->find('\xd8') != std::string::npos ||
                    fa->find('\xd9') != std::string::npos ||
                    fa->find('\xda') != std::string::npos || fa->find('\xdb') != std::string::npos);
        // Placeholders match, so a format never lacks an argument in one language.
        EXPECT_EQ(en->find("{0}") != std::string::npos, fa->find("{0}") != std::string::npos);
    }
}

} // namespace
