#include "realtime/event/EventSocketListeners.hpp"

namespace Network::EventSocket {

namespace Json = NetworkAdapter::Json;

namespace {
template <typename T> T ReadPayload(const Json::Value& message) {
    if (message.is_null()) throw Json::JsonReadError("push without a Message");
    if (message.is_string()) return Json::Deserialize<T>(message.get<std::string>());
    T value{};
    Json::FromJson(message, value);
    return value;
}
} // namespace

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
    default:
        break;
    }
}

} // namespace Network::EventSocket
