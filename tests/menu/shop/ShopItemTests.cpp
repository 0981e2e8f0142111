// The parts of a shop item that need no server: the sale's share and the pack's view
// description.
#include <gtest/gtest.h>

#include "foundation/time/TimeHandler.hpp"
#include "menu/rewards/DailyAdRoad.hpp"
#include "menu/shop/ShopItem.hpp"

namespace {

using namespace Scenes::MainMenu::Shop;

// The share is the extra coins as a percentage of the pack's amount, so 25 on 100 gives 25.
TEST(ShopItem, TheSaleShareRoundsToTheNearestWithTiesToEvenAndANoCoinPackHasNone) {
    struct Case {
        int32_t extra, amount, share;
    };
    // The halves show the rounding: 1 of 8 is 12.5 and goes down to 12, 3 of 8 is 37.5 and goes up
    // to 38, and 5 of 200 is 2.5 and gives 2. An amount of zero yields 0 instead of dividing, and
    // a share too large for int32_t stops at its maximum.
    for (const auto& c : std::vector<Case>{{25, 100, 25},
                                           {1, 8, 12},
                                           {3, 8, 38},
                                           {5, 200, 2},
                                           {0, 100, 0},
                                           {-10, 100, -10},
                                           {50, 0, 0},
                                           {0, 0, 0},
                                           {2000000000, 1, std::numeric_limits<int32_t>::max()}})
        EXPECT_EQ(ShopItem::CalculateSalePercentage(c.extra, c.amount), c.share)
            << c.extra << " of " << c.amount;
}

TEST(ShopItem, APacksViewDescriptionKeepsAnyNameAndAnAbsentIconReadsAsZero) {
    Scenes::MainMenu::Shop::StoreItemDto dto;
    // Quotes and a backslash must be escaped to survive the trip through JSON, and {0} must not be
    // taken for a format placeholder.
    dto.Name = R"(The "big" \ pack {0})";
    auto view = ShopItemViewDeserializer::Read(ShopItemViewDeserializer::Describe(dto));
    EXPECT_EQ(view.icon, 0);
    EXPECT_EQ(view.name, *dto.Name);
    dto.IconId = 7;
    EXPECT_EQ(ShopItemViewDeserializer::Read(ShopItemViewDeserializer::Describe(dto)).icon, 7);
    EXPECT_EQ(ShopItemViewDeserializer::Read("{not json").icon, 0) << "logged, never thrown";
}

} // namespace

namespace {

TEST(ServerUtcTime, ADateTheClockCannotHoldIsTakenAsTheNearestItCan) {
    using NetworkAdapter::Json::DateTime;
    using Scenes::MainMenu::Rewards::ServerUtcTime;
    const auto year = [](Platform::Async::UtcTimePoint t) {
        // Flooring, unlike a cast towards zero, keeps the right day for times before 1970, whose
        // count is negative.
        const auto days = std::chrono::floor<std::chrono::days>(t);
        return static_cast<int>(std::chrono::year_month_day(days).year());
    };
    EXPECT_EQ(year(ServerUtcTime(DateTime::MinValue())), 1900) << "an empty date";
    EXPECT_EQ(year(ServerUtcTime(DateTime::Utc(9999, 12, 31))), 2200);
    // A date within the range passes unchanged, equal to the plain conversion of its ticks.
    EXPECT_EQ(ServerUtcTime(DateTime::Utc(2026, 1, 2)),
              Foundation::Time::TimeHandler::ToUtcTimePoint(DateTime::Utc(2026, 1, 2).UtcTicks()));
}

} // namespace
