// Like notifications: none for the local player's own like, the self template for a like of the
// local user, the liked player's seat name otherwise, and a stack that takes one new
// notification every 0.5 s and lets the oldest go first.

#include "tests/table/ChatScreen.hpp"
#include "tests/table/endorsements/OnlineRoomDouble.hpp"

#include "client/BotMatch.hpp"
#include "client/ClientGameAgent.hpp"
#include "realtime/commands/RoomDataModel.hpp"
#include "table/endorsements/LikeNotifications.hpp"

namespace ChatTesting {
namespace {

using namespace Scenes::Environment;
using Network::Game::Room::Commands::DataModel::Participant;

struct LikeNotificationTest : ChatScreen {
    std::shared_ptr<OnlineRoomDouble> room = std::make_shared<OnlineRoomDouble>();
    std::shared_ptr<ClientGame::ClientGameAgent> agent;
    AnimatedVerticalGroup* stack = nullptr;
    bool withRoom = true;

    void Open() {
        agent = std::make_shared<ClientGame::ClientGameAgent>(
            std::make_shared<ClientGame::SilentLogger>(), Scenes::GameRoom::RoomMode::Classic);
        agent->InitPlayersCount(3, {"Sara", "Omid", "<b>Neda</b>"});
        for (int i = 0; i < 3; ++i) {
            NetworkAdapter::Entities::MatchParticipant p;
            p.userId = "u-" + std::to_string(i + 1);
            p.playerIndex = i;
            room->participants.push_back(p);
        }
        auto& node = ChatScreen::Open(MakeLikeNotificationsTemplate(), "Likes", [this](auto& c) {
            if (withRoom) c.template BindInstance<Scenes::GameRoom::IOnlineGameRoom>(room);
            c.template BindInstance<GameLogic::Agents::IGameManagerMediator>(agent);
            c.template BindInstance(
                std::make_shared<Participant>(Participant{false, "u-1", "Sara", 1, 0, 0, 0, 0}));
        });
        stack = node.GetComponent<AnimatedVerticalGroup>();
    }
    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (auto& ref : stack->Items())
            if (auto* item = ref.Get()) texts.push_back(item->ShownText());
        return texts;
    }
};

TEST_F(LikeNotificationTest, EachLikeOfAnotherPlayerIsWordedForWhoWasLiked) {
    Open();
    room->likes.Raise("u-1", "u-2"); // the local player's own like
    room->likes.Raise("", "u-2");    // no liker
    harness->StepFrames(2);
    EXPECT_TRUE(Shown().empty());
    room->likes.Raise("u-2", "u-1");
    harness->StepFrames(1);
    ASSERT_EQ(Shown(), std::vector<std::string>{"Someone liked you!"});
    Seconds(0.5);
    room->likes.Raise("u-2", "u-3");
    room->likes.Raise("u-3", "u-9"); // not in the match: nobody named
    Seconds(0.6);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Someone liked you!", "<b>Neda</b> was liked",
                                                 " was liked"}));
    // Names are shown as typed.
    EXPECT_FALSE(stack->Items().at(1)->notificationTextComponent->RichText());
}

TEST_F(LikeNotificationTest, LikesInOneFrameComeHalfASecondApartAndTheOldestGoesFirst) {
    Open();
    for (int i = 0; i < 5; ++i)
        room->likes.Raise("u-2", "u-3");
    harness->StepFrames(1);
    EXPECT_EQ(stack->Items().size(), 1u);
    EXPECT_EQ(stack->PendingCount(), 4u);
    Seconds(0.49);
    EXPECT_EQ(stack->Items().size(), 1u);
    Seconds(0.05);
    EXPECT_EQ(stack->Items().size(), 2u);
    Seconds(1.6);
    EXPECT_EQ(stack->Items().size(), 5u);
    EXPECT_EQ(stack->PendingCount(), 0u);
    // Each lives 4 s from its creation: the first goes at about 4 s, the rest 0.5 s apart.
    Seconds(2.1);
    EXPECT_EQ(stack->Items().size(), 4u);
    Seconds(2.1);
    EXPECT_TRUE(stack->Items().empty());
    EXPECT_EQ(stack->parentTransform->ChildCount(), 0u);
}

TEST_F(LikeNotificationTest, WithoutAnOnlineRoomNothingListens) {
    withRoom = false;
    Open();
    room->likes.Raise("u-2", "u-1");
    Seconds(0.5);
    EXPECT_TRUE(Shown().empty());
    EXPECT_FALSE(room->likes.HasListeners());
}

TEST_F(LikeNotificationTest, ScreenshotInBothLanguages) {
    for (auto language :
         {Tavrosk::MultiBuild::LanguageType::En, Tavrosk::MultiBuild::LanguageType::Fa}) {
        localization->ChangeLanguage(language);
        room = std::make_shared<OnlineRoomDouble>();
        Open();
        room->likes.Raise("u-2", "u-1");
        room->likes.Raise("u-3", "u-2");
        Seconds(1.6);
        Shot("like-notifications", language);
        EXPECT_EQ(stack->Items().size(), 2u);
        // A Persian line reads right to left: the name first, the closing mark at its end.
        for (const auto& item : stack->Items())
            EXPECT_EQ(item->notificationTextComponent->RightToLeft(),
                      language == Tavrosk::MultiBuild::LanguageType::Fa)
                << item->ShownText();
    }
}

} // namespace
} // namespace ChatTesting
