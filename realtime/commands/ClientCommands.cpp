#include "realtime/commands/ClientCommands.hpp"

#include <fmt/core.h>

namespace Network::Game::Room::Commands::ClientCommands {

namespace {
std::string WithValue(std::string_view name, std::string_view value) {
    return fmt::format("{}, Value :{}", name, value);
}
} // namespace

std::string PickMainActionGameCommand::ToString() const {
    return WithValue(Name, Data ? GameLogic::GameActions::ToString(Data->MainActionType()) : "");
}

std::string PickCounterActionGameCommand::ToString() const {
    return WithValue(Name, Data ? GameLogic::GameActions::ToString(Data->CounterActionType()) : "");
}

std::string ChallengeGameCommand::ToString() const {
    return WithValue(Name, Data ? Data->ToString() : "");
}

std::string PickCounterActGameCommand::ToString() const { return WithValue(Name, "-"); }

std::string ExchangeCardsGameCommand::ToString() const {
    std::string cards;
    for (const auto& card : Data) {
        if (!cards.empty()) cards += ", ";
        cards += GameLogic::DataModel::ToString(card.Type);
    }
    return WithValue(Name, cards);
}

std::string ExpireCardGameCommand::ToString() const {
    return WithValue(Name, GameLogic::DataModel::ToString(Data.Type));
}

} // namespace Network::Game::Room::Commands::ClientCommands
