#pragma once
// The messages of one match's chat, kept in ascending id order, at most one per id. Edits
// change the stored message in place, so holders of a message see them.

#include <map>
#include <string>

#include "client/chat/Message.hpp"

namespace ChatSystem {

class ChatManager {
public:
    // False, changing nothing, when the id is already stored.
    bool PushMessage(MessagePtr message);
    // A new player message with a fresh sortable id and the current UTC time.
    bool PushMessage(const std::string& senderId, const std::string& content, MessagePtr& message);
    bool DeleteMessage(const std::string& messageId);
    bool EditMessage(const std::string& messageId, const std::string& content);
    // Only a stored player message written by `userId` (exact comparison).
    bool IsOwnerOfMessage(const std::string& userId, const std::string& messageId) const;

    const std::map<std::string, MessagePtr>& Messages() const { return _messages; }

    // "yyyyMMddHHmmssfff" in UTC, then 32 lower-case hexadecimal random digits: ids sort by
    // creation time to the millisecond and differ within one millisecond.
    static std::string GetSortableUniqueId(Platform::Async::UtcTimePoint now);

private:
    std::map<std::string, MessagePtr> _messages;
};

} // namespace ChatSystem
