/*
 * Turns the text of a push into a typed event: the outer object is read as a DirectMessage, its
 * Type selects the record, and the Message is decoded as that record and raised. Trackers are also
 * put in a short list before their event goes out, so a handler that calls LatestTracker already
 * finds the new one.
 */
#include "realtime/event/EventSocketListeners.hpp"

namespace Network::EventSocket {

namespace Json = NetworkAdapter::Json;

namespace {
template <typename T> T ReadPayload(const Json::Value& message) {
    if (message.is_null()) throw Json::JsonReadError("push without a Message");
    // The text form is a JSON document inside a JSON string, so it is parsed a second time.
    if (message.is_string()) return Json::Deserialize<T>(message.get<std::string>());
    T value{};
    Json::FromJson(message, value);
    return value;
}
} // namespace

void EventSocketListeners::Keep(const Tracker& tracker) {
    // Without an id no later lookup could find it.
    if (!tracker.id) return;
    // Dropping the older entry first keeps ids unique and moves this one to the back: after A, B,
    // C, D, a new B gives A, C, D, B, and then E pushes out A.
    std::erase_if(_latestTrackers, [&](const Tracker& kept) { return kept.id == tracker.id; });
    _latestTrackers.push_back(tracker);
    if (_latestTrackers.size() > KeptTrackers) _latestTrackers.pop_front();
}

std::optional<EventSocketListeners::Tracker>
EventSocketListeners::LatestTracker(const std::string& trackerId) const {
    for (const auto& kept : _latestTrackers)
        if (kept.id == trackerId) return kept;
    return std::nullopt;
}

void EventSocketListeners::CompileEvent(const std::string& msg) {
    const Json::Value json = Json::ParseText(msg);
    if (!json.is_object()) throw Json::JsonReadError("a push must be a JSON object");
    DirectMessage direct;
    Json::FromJson(json, direct);
    // The payload is read before the handlers are looked at, so a bad push fails the same way
    // with or without listeners.
    switch (direct.Type) {
    case PushEventType::TrackerChange: {
        auto tracker = ReadPayload<Tracker>(direct.Message);
        Keep(tracker);
        OnMatchMakingTrakerRecived.Raise(tracker);
        break;
    }
    case PushEventType::FriendlyInvitationSend: {
        auto invitation = ReadPayload<Invitation>(direct.Message);
        OnNewInvitationReceived.Raise(invitation);
        break;
    }
    case PushEventType::FriendlyInvitationsUpdate: {
        auto list = ReadPayload<std::vector<Invitation>>(direct.Message);
        OnInvitationListChanged.Raise(list);
        break;
    }
    // A type without a case is ignored, and its Message is not decoded.
    default:
        break;
    }
}

} // namespace Network::EventSocket
