/*
 * Stores one match's chat in a map keyed by message id and makes the ids that set its order. A
 * player's line takes its id and creation time from one clock reading, then passes the same null
 * and duplicate checks as a ready-made message. Edit, delete and the ownership test look a message
 * up by id and answer false when none is stored under it.
 */
#include "client/chat/ChatManager.hpp"

#include <chrono>
#include <random>

#include <fmt/core.h>

#include "platform/async/MainLoop.hpp"

namespace ChatSystem {

namespace {

Platform::Async::UtcTimePoint UtcNow() {
    if (auto* loop = Platform::Async::MainLoop::TryCurrent()) return loop->Clock().UtcNow();
    return std::chrono::system_clock::now();
}

// The ids are not secrets: a generator seeded once from the system's entropy is enough.
uint64_t RandomWord() {
    static thread_local std::mt19937_64 engine{[] {
        std::random_device device;
        // The cast to 64 bits comes before the shift; shifting a 32-bit value by 32 would be
        // undefined.
        return (uint64_t(device()) << 32) ^ device();
    }()};
    return engine();
}

} // namespace

std::string ChatManager::GetSortableUniqueId(Platform::Async::UtcTimePoint now) {
    using namespace std::chrono;
    auto ms = floor<milliseconds>(now.time_since_epoch());
    // Rounding down rather than towards zero keeps inDay within 0 to 86,399,999 even for times
    // before 1970.
    auto days = floor<std::chrono::days>(ms);
    year_month_day ymd{sys_days{days}};
    int64_t inDay = (ms - days).count();
    // Fixed widths with leading zeros make text order match time order: inDay 3,723,004 gives 01,
    // 02, 03 and 004.
    return fmt::format("{:04}{:02}{:02}{:02}{:02}{:02}{:03}{:016x}{:016x}", int(ymd.year()),
                       unsigned(ymd.month()), unsigned(ymd.day()), inDay / 3'600'000,
                       inDay / 60'000 % 60, inDay / 1000 % 60, inDay % 1000, RandomWord(),
                       RandomWord());
}

bool ChatManager::PushMessage(MessagePtr message) {
    if (!message) return false;
    return _messages.emplace(message->MessageId, message).second;
}

bool ChatManager::PushMessage(const std::string& senderId, const std::string& content,
                              MessagePtr& message) {
    auto now = UtcNow();
    // The caller receives the new message even if the push then returns false.
    message = std::make_shared<PlayerMessage>(GetSortableUniqueId(now), content, now, senderId);
    return PushMessage(message);
}

bool ChatManager::DeleteMessage(const std::string& messageId) {
    return _messages.erase(messageId) > 0;
}

bool ChatManager::EditMessage(const std::string& messageId, const std::string& content) {
    auto it = _messages.find(messageId);
    if (it == _messages.end()) return false;
    it->second->Content = content;
    return true;
}

bool ChatManager::IsOwnerOfMessage(const std::string& userId, const std::string& messageId) const {
    auto it = _messages.find(messageId);
    if (it == _messages.end()) return false;
    // The cast yields null for an ActionMessage, so nobody owns a narrated line.
    auto* player = dynamic_cast<const PlayerMessage*>(it->second.get());
    return player && player->SenderId == userId;
}

} // namespace ChatSystem
