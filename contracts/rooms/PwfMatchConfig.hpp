#pragma once
// The friendly match a friendly room serves, as the create and join presenters build it from
// the server's answer. Copied whole.

#include <string>

#include "platform/async/GameClock.hpp"
#include "wire/records/InitDataRecords.hpp"

namespace Scenes::GameRoom {

struct PwfMatchConfig {
    PwfMatchConfig() = default;
    PwfMatchConfig(std::string matchToken, std::string trackerId,
                   NetworkAdapter::Entities::RoomsDTO roomDto,
                   Platform::Async::Duration timeoutDuration)
        : MatchToken(std::move(matchToken)), TrackerId(std::move(trackerId)),
          RoomDto(std::move(roomDto)), TimeoutDuration(timeoutDuration) {}

    // The four-character join code; also the match's id in the cancel and early-start requests.
    std::string MatchToken;
    // The matchmaking tracker the server pushes for this match (also the match id).
    std::string TrackerId;
    NetworkAdapter::Entities::RoomsDTO RoomDto;
    // How long the room waits for the match to fill.
    Platform::Async::Duration TimeoutDuration{};
};

} // namespace Scenes::GameRoom
