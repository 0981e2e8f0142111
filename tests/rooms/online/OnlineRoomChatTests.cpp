// The online room's chat against the loopback server: with chat on, the table's chat is the
// room's chat manager and a message typed there comes back through the server into the table's
// chat view; preset lines reach the preset chat whether or not free-text chat is on; with chat
// off the table has no free-text chat at all.
#include "tests/rooms/OnlineRoomFixture.hpp"

#include "controls/chat/PresetChat.hpp"
#include "realtime/commands/ChatCommands.hpp"
#include "realtime/commands/GameSerializer.hpp"
#include "controls/chat/InGameChatView.hpp"

namespace {

using namespace Scenes::Environment;
using Scenes::Environment::LocalPlayer::OnPresetChatMessageReceive;

template <bool Chat> struct OnlineRoomChat : OnlineRoomFixture {
    Testing::FakeServer::Match::HostOptions Hosting() override {
        auto o = OnlineRoomFixture::Hosting();
        o.activeChat = Chat;
        return o;
    }
    bool TableStarted() {
        auto* room = Room();
        return room && room->IsGameStarted() && Table() != nullptr;
    }
    // A preset line sent on the room socket (as the table's preset panel sends it) comes back
    // from the server to the preset chat's listeners.
    void PresetLineComesBack() {
        std::vector<std::pair<std::string, int32_t>> received;
        const auto id = OnPresetChatMessageReceive::Register(
            [&](const std::string& user, int32_t line) { received.emplace_back(user, line); });
        using Network::Game::Room::Commands::Chat::ClientCommands::DefaultChatCommand;
        using Network::Game::Room::Commands::Serializer::GameSerializer;
        Room()->MessageSender(GameSerializer::Serialize(DefaultChatCommand(UserId(), 3)), true);
        const bool back = Drive([&] { return !received.empty(); });
        OnPresetChatMessageReceive::UnRegister(id);
        ASSERT_TRUE(back);
        EXPECT_EQ(received.front(), std::make_pair(UserId(), 3));
    }
};
using OnlineRoomChatOn = OnlineRoomChat<true>;
using OnlineRoomChatOff = OnlineRoomChat<false>;

TEST_F(OnlineRoomChatOn, ATypedMessageGoesThroughTheServerToTheTablesChat) {
    StartToTheMenu();
    OpenOnlineRoom();
    ASSERT_TRUE(Drive([&] { return TableStarted(); })) << DialogText();
    auto* room = Room();
    ASSERT_TRUE(room->ActiveChat());
    auto& table = Table()->Context();
    auto sender = table.TryResolve<IChatSender>();
    ASSERT_TRUE(sender) << "chat on: the table's chat is offered";
    EXPECT_EQ(sender.get(), static_cast<IChatSender*>(room->ChatManager().get()));
    EXPECT_TRUE(table.TryResolve<IChatListener>());
    harness->StepFrames(2);
    auto* view = Table()->FindComponent<InGameChatView>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->GetNode().ActiveSelf());

    ASSERT_TRUE(sender->PushMessage("salam"));
    ASSERT_TRUE(Drive([&] { return !view->Rows().empty(); }));
    const auto& messages = room->ChatManager()->Store().Messages();
    ASSERT_EQ(messages.size(), 1u);
    const auto& message = *messages.begin()->second;
    EXPECT_EQ(message.Content, "salam");
    auto* mine = dynamic_cast<const ChatSystem::PlayerMessage*>(&message);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->SenderId, UserId());

    // An edit by its owner is taken; the server's edit changes the row's message.
    ASSERT_TRUE(sender->EditMessage(message.MessageId, "salam!"));
    ASSERT_TRUE(Drive([&] { return messages.begin()->second->Content == "salam!"; }));
    PresetLineComesBack();
}

TEST_F(OnlineRoomChatOff, WithoutChatTheTableHasNoFreeTextChatButPresetLinesStillCome) {
    StartToTheMenu();
    OpenOnlineRoom();
    ASSERT_TRUE(Drive([&] { return TableStarted(); })) << DialogText();
    EXPECT_FALSE(Room()->ActiveChat());
    EXPECT_FALSE(Table()->Context().TryResolve<IChatSender>());
    EXPECT_FALSE(Table()->Context().TryResolve<IChatListener>());
    harness->StepFrames(2);
    auto* view = Table()->FindComponent<InGameChatView>();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->GetNode().ActiveSelf());
    EXPECT_FALSE(Room()->ChatManager()->PushMessage("nobody hears")) << "the manager is off";
    PresetLineComesBack();
}

} // namespace
