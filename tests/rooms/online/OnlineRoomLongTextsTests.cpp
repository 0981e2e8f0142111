// A game server's endless texts against an online match on the loopback server: a player's name
// of a megabyte and chat messages of one to seven megabytes are cut where they arrive, so the
// table keeps drawing its frames, and the recovery record made from them keeps the preferences
// file within what the next start reads back.
#include "tests/rooms/OnlineRoomFixture.hpp"

#include "realtime/commands/ChatCommands.hpp"
#include "realtime/commands/GameSerializer.hpp"
#include "controls/chat/InGameChatView.hpp"

namespace {

using Network::Game::Room::Commands::DataModel::Participant;

size_t CodePoints(const std::string& text) {
    size_t count = 0;
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

struct OnlineRoomLongTexts : OnlineRoomFixture {
    bool TableStarted() {
        auto* room = Room();
        return room && room->IsGameStarted() && Table() != nullptr;
    }
    // The local player's name, as the server gives it in the tracker and the start command.
    void NameThePlayer(const std::string& name) {
        Testing::FakeServer::Match::SeatInfo seat;
        seat.userId = UserId();
        seat.name = name;
        matchmaker->SetPlayer(UserId(), seat);
    }
};

TEST_F(OnlineRoomLongTexts, ANameOfAMegabyteIsCutAtTheTableAndInTheRecoveryRecord) {
    StartToTheMenu();
    Foundation::Settings::ClientOfflineDataContainer::SetTutorialStepAsSeen(3);
    NameThePlayer(std::string(1100 * 1024, 'n'));
    OpenOnlineRoom();
    ASSERT_TRUE(Drive([&] { return TableStarted(); })) << DialogText();
    const auto participants = Table()->Context().Resolve<std::vector<Participant>>();
    ASSERT_FALSE(participants->empty());
    for (const auto& participant : *participants) {
        EXPECT_LE(CodePoints(participant.Username), 32u) << participant.UserId;
        if (participant.UserId == UserId()) {
            EXPECT_EQ(participant.Username, std::string(31, 'n') + "…");
        }
    }
    harness->StepFrames(30);

    // The record is kept at once, with the names as the table shows them.
    const auto record = store->GetString("LastMatchStartedData");
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(record.find(std::string(32, 'n')), std::string::npos);
    EXPECT_NE(record.find(std::string(31, 'n') + "…"), std::string::npos);
    ASSERT_TRUE(store->Save());
    EXPECT_LE(std::filesystem::file_size(store->File()),
              Platform::Storage::PreferenceStore::MaxFileBytes);
    // The next start reads the file whole: the tutorial's progress and the record are there.
    Platform::Storage::PreferenceStore nextStart(store->File());
    EXPECT_EQ(nextStart.GetInt("SeenTutorialStep3"), 1);
    EXPECT_EQ(nextStart.GetString("LastMatchStartedData"), record);
}

TEST_F(OnlineRoomLongTexts, ChatMessagesOfMegabytesAreCutToWhatTheChatShows) {
    using namespace Network::Game::Room::Commands;
    StartToTheMenu();
    OpenOnlineRoom();
    ASSERT_TRUE(Drive([&] { return TableStarted(); })) << DialogText();
    harness->StepFrames(2);
    auto* view = Table()->FindComponent<Scenes::Environment::InGameChatView>();
    ASSERT_NE(view, nullptr);
    auto sender = Table()->Context().TryResolve<Scenes::Environment::IChatSender>();
    ASSERT_TRUE(sender);
    // A player's message of a megabyte, which the server relays as it came, and one of seven
    // that the server sends by itself.
    ASSERT_TRUE(sender->PushMessage(std::string(1 << 20, 'm')));
    rooms->SendReliable(
        MatchOf(), UserId(),
        Serializer::GameSerializer::Serialize(Chat::ServerCommands::PushPlayerMessageServerCommand(
            "server-1", "bot-1-" + MatchOf(), std::string(7 << 20, 's'), {})));
    ASSERT_TRUE(Drive([&] { return view->Rows().size() == 2; }));
    for (const auto& [id, message] : Room()->ChatManager()->Store().Messages()) {
        EXPECT_EQ(CodePoints(message->Content), 500u) << id;
        EXPECT_EQ(message->Content.substr(message->Content.size() - 3), "…") << id;
    }
    for (const auto& [id, row] : view->Rows()) {
        ASSERT_TRUE(row.Get()) << id;
        EXPECT_LE(CodePoints(row->ShownMessage()), 500u) << id;
    }
    // The table goes on with its frames and its match.
    view->OpenSidePanel(true);
    harness->StepFrames(60);
    EXPECT_TRUE(Room()->IsGameStarted());
}

} // namespace
