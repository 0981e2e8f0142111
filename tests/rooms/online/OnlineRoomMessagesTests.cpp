// The online room's road of room messages against the loopback game server: each kind the
// server sends reaches its own handler (a kind the room has no handler for changes nothing),
// and everything the room sends, whoever makes it, reaches the socket through one sender that
// logs it once.
#include "tests/rooms/OnlineRoomFixture.hpp"

#include "foundation/uikit/UiKit.hpp"
#include "platform/async/Log.hpp"
#include "realtime/commands/ChatCommands.hpp"
#include "realtime/commands/GameSerializer.hpp"
#include "realtime/commands/InteractionCommands.hpp"
#include "realtime/commands/ServerCommands.hpp"

namespace {

using namespace Network::Game::Room::Commands::ServerCommands;
using Network::Game::Room::Commands::Serializer::GameSerializer;
using EndMatchTagActionDto =
    Network::Game::Room::Commands::DataModel::EndMatchUserFeedbackDTO::EndMatchTagActionDto;

struct OnlineRoomMessages : OnlineRoomFixture {
    bool TableStarted() {
        auto* room = Room();
        return room && room->IsGameStarted() && Table() != nullptr;
    }
    // The menu, then a made match at its table; the room is kept while the test reads it.
    std::shared_ptr<Platform::Scene::Component> ToTheTable() {
        StartToTheMenu();
        OpenOnlineRoom();
        EXPECT_TRUE(Drive([&] { return TableStarted(); })) << DialogText();
        return Room() ? Room()->shared_from_this() : nullptr;
    }
    void Push(const Network::Game::Room::Commands::Command& command) {
        rooms->SendReliable(MatchOf(), UserId(), GameSerializer::Serialize(command));
    }
};

TEST_F(OnlineRoomMessages, EachKindTheServerSendsReachesItsOwnHandler) {
    auto keep = ToTheTable();
    ASSERT_TRUE(keep);
    auto* room = Room();
    auto toast = harness->Project().Resolve<Foundation::UiKit::TextToast>();
    std::vector<std::pair<std::string, std::string>> likes;
    room->OnServerLikeRecievedAction().Add([&](const std::string& liker, const std::string& likee) {
        likes.emplace_back(liker, likee);
    });

    // Known to the serializer, handled by nobody: the match goes on as it was.
    Push(UserTrophyCommand(std::nullopt));
    EndMatchTagActionDto tag;
    tag.ActionCount = 4;
    tag.UserId = "bot-1";
    Push(EndMatchTagCommand({tag}));
    Push(ServerLikeCommand("bot-2", UserId()));
    Push(TimeoutWarningCommand(3, 1));
    ASSERT_TRUE(Drive([&] { return !likes.empty() && toast->IsVisible(); }));
    EXPECT_EQ(likes, (std::vector<std::pair<std::string, std::string>>{{"bot-2", UserId()}}));
    EXPECT_EQ(toast->ShownText(), L("TimeoutWarning", "Timeout"));
    const auto tags = room->GetEndMatchTagActions();
    ASSERT_TRUE(tags);
    ASSERT_EQ(tags->size(), 1u);
    EXPECT_EQ(tags->front().ActionCount, 4);
    EXPECT_EQ(tags->front().UserId, std::optional<std::string>("bot-1"));
    EXPECT_FALSE(room->EndCommand());
    auto report = host->Report(MatchOf());
    ASSERT_TRUE(report);
    EXPECT_EQ(report->syncsAnswered, 0) << "no kind was taken for a sign of lost step";
}

TEST_F(OnlineRoomMessages, EverythingTheRoomSendsGoesThroughOneSenderThatLogsItOnce) {
    auto keep = ToTheTable();
    ASSERT_TRUE(keep);
    auto* room = Room();
    Platform::Log::ScopedCapture log;
    using Network::Game::Room::Commands::Chat::ClientCommands::DefaultChatCommand;
    auto mine = [&] { return rooms->State(MatchOf(), UserId()).clientMessages; };
    auto has = [&](const std::string& type) {
        for (const auto& text : mine())
            if (text.find("\"" + type + "\"") != std::string::npos) return true;
        return false;
    };
    // The solver's answer for the local seat, then the room's own requests and a preset line
    // as the table's panel sends it.
    ASSERT_TRUE(PlayUntil([&] { return has("PickMainActionGameCommand"); }));
    room->SendClientLikeCommand("bot-1");
    room->SendSyncRequest();
    room->MessageSender(GameSerializer::Serialize(DefaultChatCommand(UserId(), 2)), true);
    ASSERT_TRUE(Drive([&] {
        return has("ClientLikeCommand") && has("SyncRequestCommand") && has("DefaultChatCommand");
    })) << mine().size()
        << " messages reached the server";
    const auto entries = log.Sink().Entries();
    for (const auto& text : mine()) {
        const auto lines = std::count_if(entries.begin(), entries.end(), [&](const auto& e) {
            return e.line.find("Message sent: " + text) != std::string::npos;
        });
        EXPECT_EQ(lines, 1) << text;
    }
}

} // namespace
