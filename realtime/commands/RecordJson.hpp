#pragma once
// The JSON form of the records the room commands carry, exactly as the serializer writes them
// inside a command (for traces and tools that show one record).

#include "realtime/commands/EndMatchTag.hpp"
#include "realtime/commands/GameSerializer.hpp"
#include "realtime/commands/RoomDataModel.hpp"
#include "rules/datamodel/PlayerData.hpp"
#include "rules/datamodel/TimesConfig.hpp"
#include "rules/datamodel/turn/GamePhasesData.hpp"
#include "wire/records/EndMatchRecords.hpp"

namespace Network::Game::Room::Commands::Serializer {

Json ToJson(const GameLogic::DataModel::Card& card);
Json ToJson(const std::vector<GameLogic::DataModel::Card>& cards);
Json ToJson(const GameLogic::DataModel::PlayerData& player);
Json ToJson(const GameLogic::DataModel::GameData& gameData);
Json ToJson(const GameLogic::DataModel::ChallengeStat& stat);
Json ToJson(const std::vector<GameLogic::DataModel::ChallengeStat>& stats);
Json ToJson(const GameLogic::DataModel::AnnouncementTimesConfig& times);
Json ToJson(const GameLogic::DataModel::DecisionTimesConfig& times);
Json ToJson(const GameLogic::GameActions::GameAction* action);
Json CounterActToJson(const GameLogic::GameActions::ICounterAct* counterAct);
Json ToJson(const GameLogic::GameActions::ActionEffects::ActionEffect* effect);
Json ToJson(const std::vector<GameLogic::GameActions::ActionEffects::ActionEffectPtr>& effects);
Json ToJson(const GameLogic::GameActions::ChallengeResult* result);
Json ToJson(const GameLogic::GameActions::CounterActionPhaseModel* model);
Json ToJson(const GameLogic::DataModel::MainActionResult* result);
Json ToJson(const GameLogic::DataModel::TurnResult* result);
Json ToJson(const GameLogic::DataModel::GamePhasesData& data);
Json ToJson(const DataModel::Participant& participant);
Json ToJson(const NetworkAdapter::Entities::EndMatchResult& result);
Json TrophyDataToJson(const NetworkAdapter::Entities::EndGameTrophyData& data);
Json TagToJson(const DataModel::EndMatchUserFeedbackDTO::EndMatchTagActionDto& tag);
// A game action held by a pointer of any of its kinds; null writes null.
template <typename Action> Json ActionToJson(const std::shared_ptr<Action>& action) {
    return ToJson(static_cast<const GameLogic::GameActions::GameAction*>(action.get()));
}
// A 32-bit float as the server writes it: its shortest decimal form, with a decimal point.
Json FloatJson(float value);

} // namespace Network::Game::Room::Commands::Serializer
