#pragma once
// The end-of-match tags ("most exchanges", "most bluffs", ...) that the server sends after a
// match, for the table's end panels to show and let players be liked.

#include <cstdint>
#include <optional>
#include <string>

namespace Network::Game::Room::Commands::DataModel {

enum class EndMatchTagActionType : int32_t {
    MostExchanges = 0,
    MostZelks = 1,
    MostAssassinations = 2,
    MostGemsInEndGame = 3,
    MostBluffs = 4,
};

struct EndMatchUserFeedbackDTO {
    struct EndMatchTagActionDto {
        EndMatchTagActionType ActionType = EndMatchTagActionType::MostExchanges;
        int32_t ActionCount = 0;
        int32_t AvatarId = 0;
        std::optional<std::string> TitleKey;
        std::optional<std::string> DescriptionKey;
        std::optional<std::string> Username;
        std::optional<std::string> UserId;
        int32_t Weight = 0;

        bool operator==(const EndMatchTagActionDto&) const = default;
    };
};

} // namespace Network::Game::Room::Commands::DataModel
