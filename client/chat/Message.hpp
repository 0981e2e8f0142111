/*
 * Defines a common message base and two final kinds, filled through their constructors and shared
 * through MessagePtr. Everything but the text is const, so a stored message cannot drift from the
 * key it is filed under.
 */
#pragma once
// The messages of a match's free-text chat: a player's line, or a line narrating a game event.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/async/GameClock.hpp"

namespace ChatSystem {

enum class MessageActionType : int32_t {
    None = 0,
    MainAction = 1,
    MainActionChallenge = 2,
    MainActionChallengeResulted = 3,
    CounterAction = 4,
    CounterActionChallenge = 5,
    CounterActionChallengeResulted = 6,
    TurnChange = 7,
    EndGame = 8,
};

class Message {
public:
    Message(std::string messageId, std::string content, Platform::Async::UtcTimePoint createdAt)
        : MessageId(std::move(messageId)), Content(std::move(content)), CreatedAt(createdAt) {}
    // Having a virtual member is also what lets ChatManager use dynamic_cast to find out whether a
    // message is a PlayerMessage.
    virtual ~Message() = default;

    const std::string MessageId; // unique; the store's key and sort key
    std::string Content;         // the only member an edit changes
    // Held apart from the id, though for a player's line ChatManager fills both from the same
    // clock reading.
    const Platform::Async::UtcTimePoint CreatedAt;
};

class PlayerMessage final : public Message {
public:
    PlayerMessage(std::string messageId, std::string content,
                  Platform::Async::UtcTimePoint createdAt, std::string senderId)
        : Message(std::move(messageId), std::move(content), createdAt),
          SenderId(std::move(senderId)) {}

    const std::string SenderId;
};

// Carries names instead of a sender id, so IsOwnerOfMessage answers false for it whoever asks.
class ActionMessage final : public Message {
public:
    ActionMessage(std::string messageId, MessageActionType type, std::string content,
                  Platform::Async::UtcTimePoint createdAt, std::string actionDoerName,
                  std::string actionReceiverName)
        : Message(std::move(messageId), std::move(content), createdAt), Type(type),
          ActionDoerName(std::move(actionDoerName)),
          ActionReceiverName(std::move(actionReceiverName)) {}

    const MessageActionType Type;
    const std::string ActionDoerName;
    const std::string ActionReceiverName; // may be empty
};

using MessagePtr = std::shared_ptr<Message>;

} // namespace ChatSystem
