#pragma once
// The server's pushes on the event socket: a DirectMessage {Type, Message} whose Message is
// itself JSON text, decoded into one of three typed events.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Event.hpp"
#include "wire/json/Json.hpp"
#include "wire/records/MatchRecords.hpp"

namespace Network::EventSocket {

enum class PushEventType : int32_t {
    TrackerChange = 0,
    FriendlyInvitationSend = 1,
    FriendlyInvitationsUpdate = 2,
};

struct DirectMessage {
    PushEventType Type = PushEventType::TrackerChange;
    // JSON text (a JSON string); an object or array in its place is read the same.
    NetworkAdapter::Json::Value Message;
};
ZELK_JSON_RECORD(DirectMessage, Type, Message)

class EventSocketListeners {
public:
    using Tracker = NetworkAdapter::Entities::PrivateMatchMakingTracker;
    using Invitation = NetworkAdapter::Entities::FriendlyMatchInvitationVM;

    // Decodes one push and raises its event; throws Json::JsonReadError when the text is not
    // a DirectMessage or its Message does not match the type. Other types raise nothing.
    void CompileEvent(const std::string& msg);

    // The latest tracker pushed for a match (by its id), for whoever starts following the match
    // after the server pushed it: a friendly match's tracker may come before the answer to the
    // join or the create, while the room is still being opened. The last few matches are kept.
    std::optional<Tracker> LatestTracker(const std::string& trackerId) const;

    Platform::Core::Event<Tracker> OnMatchMakingTrakerRecived;
    Platform::Core::Event<Invitation> OnNewInvitationReceived;
    Platform::Core::Event<std::vector<Invitation>> OnInvitationListChanged;

private:
    static constexpr size_t KeptTrackers = 4;
    void Keep(const Tracker& tracker);

    std::deque<Tracker> _latestTrackers; // one per match, the most recently pushed last
};

} // namespace Network::EventSocket

ZELK_ENUM_NAMES(Network::EventSocket::PushEventType, {TrackerChange, "TrackerChange"},
                {FriendlyInvitationSend, "FriendlyInvitationSend"},
                {FriendlyInvitationsUpdate, "FriendlyInvitationsUpdate"})
