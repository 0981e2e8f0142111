// The room chat transport: the server's chat commands as an ordered store with events (one
// message per id, edits and deletions of known ids only), action lines kept for the local user,
// and the local player's requests sent as client commands, changing nothing until the server
// answers.

#include <gtest/gtest.h>

#include "controls/chat/InGameChatManager.hpp"
#include "platform/core/Errors.hpp"
#include "realtime/commands/GameSerializer.hpp"

namespace {

using namespace Network::Game::Room::Commands::Chat;
using Network::Game::Room::Commands::Serializer::GameSerializer;
using Scenes::Environment::LocalPlayer::InGameChatManager;
using ServerCommands::ServerChatCommand;

// Drives one InGameChatManager for the user "u-1" from both ends. Server commands go in through
// TryDoChatCommand, the three chat events write short marks into `log`, and the send callback
// collects outgoing text in `sent`. The tests then compare what listeners heard, what the store
// holds and what was sent. The manager starts switched off, so a test that expects commands to be
// applied must call SetActive(true) first.
std::shared_ptr<const ServerChatCommand> Push(const std::string& id, const std::string& sender,
                                              const std::string& text,
                                              Network::Game::Room::Commands::WireTime at = {}) {
    return std::make_shared<ServerCommands::PushPlayerMessageServerCommand>(id, sender, text, at);
}
// Only the type and the receiver vary, since those two decide whether a line is kept. No receiver
// (nullopt) and an empty receiver name are different inputs.
std::shared_ptr<const ServerChatCommand> PushAction(const std::string& id, int32_t type,
                                                    std::optional<std::string> receiver) {
    return std::make_shared<ServerCommands::PushActionMessageServerCommand>(
        id, type, "Key", Network::Game::Room::Commands::WireTime{}, "Omid", std::move(receiver));
}

// `sent` and `init` stand before `chat` because its initializer uses them: the callback writes
// into `sent`, and `init` must already hold its container.
struct ChatManagerTest : ::testing::Test {
    std::vector<std::pair<std::string, bool>> sent;
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> init =
        std::make_shared<Foundation::InitData::ClientInitDataContainer>();
    InGameChatManager chat{
        "u-1",
        [this](const std::string& data, bool reliable) { sent.emplace_back(data, reliable); },
        init};
    std::vector<std::string> log;

    // The user is set after the manager has been given the container, so the receiver checks
    // against "Sara" hold only if the manager reads the name later than its construction.
    void SetUp() override {
        NetworkAdapter::Entities::UserDto user;
        user.user_id = "u-1";
        user.name = "Sara";
        init->SetUser(user);
        // A mark's first character tells the event: + received, ~ edited, - deleted. One list for
        // all three also shows their order relative to each other.
        chat.MessageReceived().Add([this](const Scenes::Environment::MessagePtr& m) {
            log.push_back("+" + m->MessageId);
        });
        chat.MessageEdited().Add([this](const std::string& id, const std::string& content) {
            log.push_back("~" + id + "=" + content);
        });
        chat.MessageDeleted().Add([this](const std::string& id) { log.push_back("-" + id); });
    }
    // Ids come in the store's own iteration order and are not sorted here, so comparing the result
    // also checks that order.
    std::vector<std::string> StoredIds() const {
        std::vector<std::string> ids;
        for (const auto& [id, message] : chat.Store().Messages())
            ids.push_back(id);
        return ids;
    }
};

TEST_F(ChatManagerTest, NothingIsAppliedOrSentWhileChatIsOff) {
    chat.TryDoChatCommand(Push("1", "u-2", "hi"));
    chat.TryDoChatCommand(std::make_shared<DefaultChatMessageServerCommand>(3, "u-2"));
    chat.TryDoChatCommand(nullptr);
    EXPECT_FALSE(chat.PushMessage("hello"));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(sent.empty());
    chat.SetActive(true);
    // The same two inputs that were passed over silently while chat was off must now throw.
    for (auto command : std::vector<std::shared_ptr<const ServerChatCommand>>{
             nullptr, std::make_shared<DefaultChatMessageServerCommand>(3, "u-2")}) {
        try {
            chat.TryDoChatCommand(command);
            ADD_FAILURE() << "no error";
        } catch (const Platform::Core::ArgumentOutOfRange& e) {
            EXPECT_NE(std::string(e.what()).find("chatCommand"), std::string::npos);
        }
    }
}

// Eight commands give five marks: the repeated push, the edit of the unknown "0404" and the second
// deletion raise nothing. `log` follows arrival, with 0003 before 0001, while the store runs by
// id.
TEST_F(ChatManagerTest, TheStoreKeepsIdOrderOneMessagePerIdAndKnownEditsAndDeletions) {
    chat.SetActive(true);
    chat.TryDoChatCommand(Push("0003", "u-2", "three"));
    chat.TryDoChatCommand(Push("0001", "u-3", "one"));
    chat.TryDoChatCommand(Push("0003", "u-2", "three again")); // delivered twice
    chat.TryDoChatCommand(Push("0002", "u-1", "two"));
    chat.TryDoChatCommand(
        std::make_shared<ServerCommands::EditMessageServerCommand>("0001", "uno"));
    chat.TryDoChatCommand(std::make_shared<ServerCommands::EditMessageServerCommand>("0404", "x"));
    chat.TryDoChatCommand(std::make_shared<ServerCommands::DeleteMessageServerCommand>("0002"));
    chat.TryDoChatCommand(std::make_shared<ServerCommands::DeleteMessageServerCommand>("0002"));
    EXPECT_EQ(log, (std::vector<std::string>{"+0003", "+0001", "+0002", "~0001=uno", "-0002"}));
    EXPECT_EQ(StoredIds(), (std::vector<std::string>{"0001", "0003"}));
    // The first delivery wins: the repeated push of 0003 carried another text, which must not
    // replace it.
    EXPECT_EQ(chat.Store().Messages().at("0003")->Content, "three");
    EXPECT_EQ(chat.Store().Messages().at("0001")->Content, "uno");
}

TEST_F(ChatManagerTest, DatesBeyondTheClocksYearsAreHeldAtItsEnds) {
    using Network::Game::Room::Commands::WireTime;
    using Clock = Platform::Async::UtcTimePoint;
    using Ticks = WireTime::duration;
    chat.SetActive(true);
    // Midnight of a date as a wire time, counted from 1970, so year 1 gives a negative count.
    const auto at = [](int y, unsigned m, unsigned d) {
        return WireTime{
            Ticks{std::chrono::sys_days{std::chrono::year{y} / m / d}.time_since_epoch()}};
    };
    struct Case {
        WireTime sent;
        Clock stored;
    };
    // A signed 64-bit count of nanoseconds reaches about 292 years either side of 1970, so years 1
    // and 9999 are expected at the clock's ends. The third date fits and must keep its precision:
    // one wire tick is 100 ns.
    const Case cases[] = {
        {at(1, 1, 1), Clock::min()}, // a server's "no date"
        {at(9999, 12, 31), Clock::max()},
        {at(2026, 3, 4) + Ticks{1},
         Clock{std::chrono::sys_days{std::chrono::year{2026} / 3 / 4}.time_since_epoch()} +
             std::chrono::nanoseconds(100)},
    };
    int id = 0;
    for (const auto& c : cases) {
        // Each case needs its own id, because a repeated one would be dropped as a duplicate.
        const std::string name = std::to_string(++id);
        chat.TryDoChatCommand(Push(name, "u-2", "hi", c.sent));
        EXPECT_EQ(chat.Store().Messages().at(name)->CreatedAt, c.stored) << name;
    }
}

// The receiver is compared with the user's name, "Sara", not with the id "u-1". The comparison
// counts for types 4 and 7 here, while type 1 is kept even when it names Omid.
TEST_F(ChatManagerTest, ActionLinesAreKeptForTheLocalUserOrEveryone) {
    chat.SetActive(true);
    struct Case {
        int32_t type;
        std::optional<std::string> receiver;
        bool kept;
    };
    const std::vector<Case> cases = {
        {4, "Omid", false},      // a counteraction addressed to another player
        {4, "Sara", true},       // addressed to the local user
        {4, std::nullopt, true}, // addressed to nobody
        {1, "Omid", true},       // a main action, whoever it names
        {7, "", false},          // an empty name is a name, and not the local user's
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // Cleared for each case, so the size is 1 or 0 for this line alone.
        log.clear();
        chat.TryDoChatCommand(
            PushAction("a" + std::to_string(i), cases[i].type, cases[i].receiver));
        EXPECT_EQ(log.size(), cases[i].kept ? 1u : 0u) << i;
    }
}

TEST_F(ChatManagerTest, RequestsAreSentReliablyAndChangeNothingUntilTheServerAnswers) {
    chat.SetActive(true);
    chat.TryDoChatCommand(Push("0001", "u-1", "mine"));
    chat.TryDoChatCommand(Push("0002", "u-2", "theirs"));
    chat.TryDoChatCommand(PushAction("0003", 1, std::nullopt));
    // Drops the marks of the three pushes above, so an empty log at the end shows that the
    // requests raised no event.
    log.clear();
    EXPECT_TRUE(chat.PushMessage("hello"));
    EXPECT_TRUE(chat.EditMessage("0001", "mine, edited"));
    EXPECT_TRUE(chat.DeleteMessage("0001"));
    // Another player's message, an action line and an unknown id can be neither edited nor
    // deleted.
    for (const auto& [id, allowed] : std::vector<std::pair<std::string, bool>>{
             {"0002", false}, {"0003", false}, {"0404", false}}) {
        EXPECT_EQ(chat.EditMessage(id, "x"), allowed) << id;
        EXPECT_EQ(chat.DeleteMessage(id), allowed) << id;
    }
    // Three accepted requests, and nothing from the six refused ones. The assertion stops the test
    // here, before sent[0] to sent[2] are read.
    ASSERT_EQ(sent.size(), 3u);
    for (const auto& [text, reliable] : sent)
        EXPECT_TRUE(reliable);
    auto push =
        GameSerializer::Deserialize<ClientCommands::PushMessageClientCommand>(sent[0].first);
    EXPECT_EQ(push->UserId, "u-1");
    EXPECT_EQ(push->Content, "hello");
    auto edit =
        GameSerializer::Deserialize<ClientCommands::EditMessageClientCommand>(sent[1].first);
    EXPECT_EQ(edit->MessageId, "0001");
    EXPECT_EQ(edit->Content, "mine, edited");
    GameSerializer::Deserialize<ClientCommands::DeleteMessageClientCommand>(sent[2].first);
    EXPECT_TRUE(log.empty());
    // An edit and a deletion of 0001 were both accepted, yet the message still stands with its
    // first text.
    EXPECT_EQ(chat.Store().Messages().at("0001")->Content, "mine");
}

} // namespace
