#pragma once
// Reading the records that room commands carry, the counterpart of RecordJson, for the
// serializer's own files. A member declared as an abstract kind is read by the row of the
// registry its "$type" names (ReadKnown); a record of one fixed type by its own reader.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "realtime/commands/KnownTypes.hpp"
#include "realtime/commands/ObjectReader.hpp"
#include "realtime/commands/ServerCommands.hpp"

namespace Network::Game::Room::Commands::Serializer {

// What the row of `type` builds, as a `Base`; a kind that is not a `Base` is a CommandReadError
// saying it is not the `expected` one.
template <typename Base>
std::shared_ptr<Base> ReadAs(const KnownType& type, const ObjectReader& r,
                             std::string_view expected) {
    return std::visit(
        [&](const auto& kind) -> std::shared_ptr<Base> {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (!std::is_same_v<Kind, std::monostate>) {
                if constexpr (std::is_convertible_v<decltype(kind.read(r)), std::shared_ptr<Base>>)
                    return kind.read(r);
            }
            WrongType(r.Path(), type.name, expected);
        },
        type.codec);
}

// A member declared as `expected` (abstract, or a concrete type its "$type" may restate);
// absent or null gives null.
template <typename Base>
std::shared_ptr<Base> ReadKnown(const Json* json, const std::string& path,
                                std::string_view expected, bool isAbstract) {
    if (!json || json->is_null()) return nullptr;
    ObjectReader r(*json, path);
    return ReadAs<Base>(r.Type(expected, isAbstract), r, expected);
}

GameLogic::DataModel::Card ReadCard(const Json& json, const std::string& path);
std::vector<GameLogic::DataModel::Card> ReadCards(const Json* array, const std::string& path);
// A card member; absent gives the default card.
GameLogic::DataModel::Card ReadCardMember(const ObjectReader& r, std::string_view name);
GameLogic::DataModel::PlayerData ReadPlayerData(const Json& json, const std::string& path);
GameLogic::DataModel::GameData ReadGameData(const Json& json, const std::string& path);

GameLogic::GameActions::MainActions::MainActionPtr ReadMainAction(const Json* json,
                                                                  const std::string& path);
GameLogic::GameActions::CounterActions::CounterActionPtr ReadCounterAction(const Json* json,
                                                                           const std::string& path);
GameLogic::GameActions::ChallengePtr ReadChallenge(const Json* json, const std::string& path);
std::shared_ptr<GameLogic::GameActions::ICounterAct> ReadCounterAct(const Json* json,
                                                                    const std::string& path);
std::vector<GameLogic::GameActions::ActionEffects::ActionEffectPtr>
ReadEffects(const Json* array, const std::string& path);
GameLogic::DataModel::GamePhasesData ReadGamePhasesData(const Json& json, const std::string& path);

// The members of StartGameCommand; absent gives the defaults.
std::vector<DataModel::Participant> ReadParticipants(const ObjectReader& r, std::string_view name);
GameLogic::DataModel::DecisionTimesConfig ReadDecisionTimes(const ObjectReader& r,
                                                            std::string_view name);
GameLogic::DataModel::AnnouncementTimesConfig ReadAnnouncementTimes(const ObjectReader& r,
                                                                    std::string_view name);
DataModel::MatchConfig ReadMatchConfig(const ObjectReader& r, std::string_view name);

// The end-of-match records; a null member gives nothing.
std::optional<NetworkAdapter::Entities::EndMatchResult> ReadEndMatchResult(const ObjectReader& r,
                                                                           std::string_view name);
std::optional<NetworkAdapter::Entities::EndGameTrophyData> ReadTrophyData(const ObjectReader& r,
                                                                          std::string_view name);
std::vector<DataModel::EndMatchUserFeedbackDTO::EndMatchTagActionDto>
ReadTags(const ObjectReader& r, std::string_view name);

} // namespace Network::Game::Room::Commands::Serializer
