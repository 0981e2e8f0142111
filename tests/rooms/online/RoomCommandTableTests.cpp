// The room's dispatch table: each kind goes to its own handler, found by the serializer's name
// of the command; names the serializer does not read as a room command are refused.
#include <gtest/gtest.h>

#include "realtime/commands/ChatCommands.hpp"
#include "realtime/commands/ClientCommands.hpp"
#include "realtime/commands/GameSerializer.hpp"
#include "realtime/commands/ServerCommands.hpp"
#include "rooms/online/RoomCommandTable.hpp"

namespace {

using Scenes::GameRoom::RoomCommandTable;
using namespace Network::Game::Room::Commands;
using namespace Network::Game::Room::Commands::ServerCommands;
namespace Chat = Network::Game::Room::Commands::Chat::ServerCommands;
using Serializer::GameSerializer;

// A command the serializer has never heard of.
struct Unlisted final : Command {
    static constexpr std::string_view Name = "Unlisted";
    std::string_view TypeName() const override { return Name; }
};

TEST(RoomCommandTable, EachReadKindReachesOnlyItsOwnHandler) {
    RoomCommandTable table;
    std::vector<std::string> heard;
    table.On<TimeoutWarningCommand>([&](const std::shared_ptr<TimeoutWarningCommand>& c) {
        heard.push_back("timeout " + std::to_string(c->TimedOutCount));
    });
    table.On<SyncCommand>([&](const std::shared_ptr<SyncCommand>&) { heard.push_back("sync"); });
    table.OnEach<Chat::ServerChatCommand, Chat::EditMessageServerCommand,
                 Chat::DeleteMessageServerCommand>(
        [&](const std::shared_ptr<Chat::ServerChatCommand>& c) {
            heard.push_back(std::string(c->TypeName()));
        });
    const struct {
        std::string text;
        bool handled;
        std::vector<std::string> heard;
    } cases[] = {
        {GameSerializer::Serialize(TimeoutWarningCommand(3, 2)), true, {"timeout 2"}},
        {GameSerializer::Serialize(Chat::DeleteMessageServerCommand("m1")),
         true,
         {"DeleteMessageServerCommand"}},
        {GameSerializer::Serialize(Chat::EditMessageServerCommand("m1", "hi")),
         true,
         {"EditMessageServerCommand"}},
        // Read well, but nobody here handles it.
        {GameSerializer::Serialize(UserTrophyCommand(std::nullopt)), false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        heard.clear();
        EXPECT_EQ(table.Dispatch(GameSerializer::DeserializeCommand(c.text)), c.handled);
        EXPECT_EQ(heard, c.heard);
    }
    EXPECT_FALSE(table.Dispatch(nullptr));
    EXPECT_TRUE(table.Handles("SyncCommand"));
    EXPECT_FALSE(table.Handles("EndGameCommand"));
}

TEST(RoomCommandTable, NamesTheSerializerDoesNotReadAsARoomCommandAndSecondHandlersAreRefused) {
    RoomCommandTable table;
    // Relayed decisions come inside a ClientEventCommand, never as room messages of their own.
    EXPECT_THROW(table.On<ClientCommands::PickMainActionGameCommand>(
                     [](const std::shared_ptr<ClientCommands::PickMainActionGameCommand>&) {}),
                 std::invalid_argument);
    EXPECT_THROW(table.On<Unlisted>([](const std::shared_ptr<Unlisted>&) {}),
                 std::invalid_argument);
    table.On<EndGameCommand>([](const std::shared_ptr<EndGameCommand>&) {});
    EXPECT_THROW(table.On<EndGameCommand>([](const std::shared_ptr<EndGameCommand>&) {}),
                 std::invalid_argument);
    EXPECT_FALSE(table.Handles("Unlisted"));
}

} // namespace
