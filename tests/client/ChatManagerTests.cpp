/*
 * Checks that ChatManager stores messages under their id, refuses duplicates, answers for missing
 * ids with false, and makes ids for its own messages that sort by time.
 */
#include <gtest/gtest.h>

#include "Fixtures.hpp"
#include "client/chat/ChatManager.hpp"

using namespace ClientTest;

namespace {

TEST(ChatManager, KeepsOneMessagePerIdInIdOrder) {
    using namespace ChatSystem;
    ManualLoop loop;
    ChatManager chat;
    auto at = loop.clock->UtcNow();
    // Message b goes in before a, so finding a first below shows that the id decides the order,
    // not the arrival.
    EXPECT_TRUE(chat.PushMessage(std::make_shared<PlayerMessage>("b", "second", at, "u")));
    EXPECT_TRUE(chat.PushMessage(
        std::make_shared<ActionMessage>("a", MessageActionType::TurnChange, "turn", at, "u", "")));
    EXPECT_FALSE(chat.PushMessage(std::make_shared<PlayerMessage>("b", "again", at, "v")));
    EXPECT_EQ(chat.Messages().at("b")->Content, "second");
    EXPECT_EQ(chat.Messages().begin()->first, "a");

    EXPECT_TRUE(chat.IsOwnerOfMessage("u", "b"));
    EXPECT_FALSE(chat.IsOwnerOfMessage("U", "b"));
    EXPECT_FALSE(chat.IsOwnerOfMessage("u", "a")); // an action message belongs to nobody
    EXPECT_FALSE(chat.IsOwnerOfMessage("u", "zz"));
    EXPECT_TRUE(chat.EditMessage("b", "edited"));
    EXPECT_EQ(chat.Messages().at("b")->Content, "edited");
    EXPECT_FALSE(chat.EditMessage("zz", "x"));
    EXPECT_FALSE(chat.DeleteMessage("zz"));
    EXPECT_TRUE(chat.DeleteMessage("a"));

    MessagePtr mine, later;
    EXPECT_TRUE(chat.PushMessage("me", "hi", mine));
    // Two milliseconds move the timestamp on, so the two ids must sort by time and not by their
    // random-looking ends.
    loop.Advance(0.002);
    EXPECT_TRUE(chat.PushMessage("me", "again", later));
    // The id starts with 17 digits of date and time down to the millisecond; 32 characters follow,
    // which keep ids of the same moment apart.
    EXPECT_EQ(mine->MessageId.size(), 49u);
    EXPECT_EQ(mine->MessageId.substr(0, 17), "20260101000000000");
    EXPECT_LT(mine->MessageId, later->MessageId);
    EXPECT_NE(ChatManager::GetSortableUniqueId(at), ChatManager::GetSortableUniqueId(at));
    EXPECT_TRUE(chat.IsOwnerOfMessage("me", mine->MessageId));
}

} // namespace
