// Another seat's profile button at the table: a person's seat opens the mini profile (with the
// report panel and the like button) of that seat's user; a bot's seat opens nothing.

#include <gtest/gtest.h>

#include "tests/table/TableFixture.hpp"

namespace {

using namespace TableTesting;

// Who asked for which mini profile, as the menu's dialogs would be asked.
struct MiniProfilesAsked final : Dialogs::Concretes::IMiniProfileDialogPresenter {
    struct Ask {
        std::string userId;
        Scenes::GameRoom::RoomType roomType;
        bool report, like;
    };
    std::vector<Ask> asked;
    Platform::Async::Task<void> ShowMiniProfileDialog(const std::string& userId,
                                                      Scenes::GameRoom::RoomType roomType,
                                                      bool showReportPanel,
                                                      bool isLikeActive) override {
        asked.push_back({userId, roomType, showReportPanel, isLikeActive});
        co_return;
    }
};

TEST_F(MatchTable, APersonsSeatOpensTheirMiniProfileAndABotsSeatNothing) {
    auto profiles = std::make_shared<MiniProfilesAsked>();
    Host().Project().BindInstance<Dialogs::Concretes::IMiniProfileDialogPresenter>(profiles);
    Load({.seats = 4, .localIndex = 0, .startDelay = 100000, .humanSeats = {2}});
    harness->StepFrames(3);
    if (auto* message = harness->Find("FullscreenMessage")) message->SetActive(false);
    for (int32_t seat : {1, 3, 2}) {
        auto* button = SeatOf(seat).GetNode().FindDeep("ProfileButton");
        ASSERT_TRUE(button) << "seat " << seat;
        EXPECT_TRUE(harness->Tap(*button)) << "seat " << seat;
        harness->StepFrames(2);
    }
    ASSERT_EQ(profiles->asked.size(), 1u) << "the bots' seats open nothing";
    EXPECT_EQ(profiles->asked[0].userId, "user-2");
    EXPECT_EQ(profiles->asked[0].roomType, Scenes::GameRoom::RoomType::Offline);
    EXPECT_TRUE(profiles->asked[0].report);
    EXPECT_TRUE(profiles->asked[0].like);
}

} // namespace
