#pragma once
// The records and delegates the friends page's parts share: the tabs, a friend as a row shows
// it, the terms of a friendly match, the match types offered and a pending invitation.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Scenes::Pwf {

enum class PwfTabType : int32_t { None = 0, FriendsList = 1, CreateGame = 2, JoinGame = 3 };

using StringHandler = std::function<void(const std::string&)>;
using StringsHandler = std::function<void(const std::vector<std::string>&)>;
using FriendsStatues = std::function<void(const std::map<std::string, bool>&)>;

struct FriendViewModel {
    std::string Name;
    std::string UserId;
    int32_t AvatarId = 0;
    int32_t Trophy = 0;
    bool IsAlreadyFriend = true;
    bool operator==(const FriendViewModel&) const = default;
};

struct MatchData {
    MatchData() = default;
    MatchData(std::vector<std::string> invitations, int32_t matchType, int32_t playersCount)
        : PlayersCount(playersCount), MatchType(matchType), Invitations(std::move(invitations)) {}
    int32_t PlayersCount = 0;
    int32_t MatchType = 0;
    std::vector<std::string> Invitations;
};
using MatchDataHandler = std::function<void(const MatchData&)>;

class PwfMatchCondition {
public:
    PwfMatchCondition(std::string matchName, std::vector<int32_t> availableParticipantsCounts)
        : MatchName(std::move(matchName)),
          AvailableParticipantsCounts(std::move(availableParticipantsCounts)) {}
    std::string MatchName;
    std::vector<int32_t> AvailableParticipantsCounts;
};
// Keys equal the pairs' positions; the key is the match type the server is sent.
using MatchConditions = std::vector<std::pair<int32_t, PwfMatchCondition>>;

struct InvitationModel {
    std::string UserName;
    std::string Id; // the match's join code
    MatchData Match;
    std::chrono::system_clock::time_point ExpiresAtUtc;
};

} // namespace Scenes::Pwf
