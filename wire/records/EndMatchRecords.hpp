#pragma once
// The server's match-result records as the room commands carry them (EndGameCommand,
// UserTrophyCommand); the offline room builds the same records itself. Texts may be absent
// (JSON null).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace NetworkAdapter::Entities {

enum class MatchResult : int32_t { Looser = 0, Winner = 1 };

enum class TrophyActionTier : int32_t { None = -1, Gold = 0, Silver = 1, Bronze = 2 };

struct TrophyAction {
    TrophyActionTier ActionTier = TrophyActionTier::None;
    int32_t TrophyValue = 0;
    std::optional<std::string> DescriptionKey;
    std::optional<std::string> TitleKey;

    bool operator==(const TrophyAction&) const = default;
};

struct EndGameTrophyData {
    int32_t DefaultTrophy = 0;
    std::vector<TrophyAction> TrophyActions; // in display order
    int32_t FinalTrophyToAdd = 0;

    bool operator==(const EndGameTrophyData&) const = default;
};

struct EndMatchUserResult {
    std::optional<std::string> UserId;
    NetworkAdapter::Entities::MatchResult MatchResult = MatchResult::Looser;
    std::optional<std::string> Name;
    int32_t AvatarId = 0;
    int32_t CoinsBefor = 0;
    int32_t CoinsAfter = 0;
    int32_t TrophyBefor = 0;
    int32_t TrophyAfter = 0;
    std::optional<EndGameTrophyData> TrophyData;
    int32_t XpBefor = 0;
    int32_t XpAfter = 0;
    int32_t Wins = 0;
    int32_t Loses = 0;

    bool operator==(const EndMatchUserResult&) const = default;
};

struct EndMatchResult {
    std::vector<EndMatchUserResult> EndUsersResult; // one per player of the match
    int32_t TotalPlayedMinuts = 0;

    bool operator==(const EndMatchResult&) const = default;
};

} // namespace NetworkAdapter::Entities
