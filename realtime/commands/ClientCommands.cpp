/*
 * Turns a decision into the text of its log line: DecisionCommand::ToString selects the
 * DescribeDecision overload by its data type at compile time and passes the result to
 * DecisionLine. An absent pointer gives an empty text, so such a line ends after "Value :".
 */
#include "realtime/commands/ClientCommands.hpp"

#include <fmt/core.h>

namespace Network::Game::Room::Commands::ClientCommands {

std::string DecisionLine(std::string_view name, const std::string& decision) {
    return fmt::format("{}, Value :{}", name, decision);
}

std::string DescribeDecision(const GameLogic::GameActions::MainActions::MainActionPtr& action) {
    return action ? GameLogic::GameActions::ToString(action->MainActionType()) : "";
}

std::string
DescribeDecision(const GameLogic::GameActions::CounterActions::CounterActionPtr& block) {
    return block ? GameLogic::GameActions::ToString(block->CounterActionType()) : "";
}

std::string DescribeDecision(const GameLogic::GameActions::ChallengePtr& challenge) {
    return challenge ? challenge->ToString() : "";
}

// Challenge and counteraction are not told apart here, and a null pointer gives the same dash.
std::string DescribeDecision(const std::shared_ptr<GameLogic::GameActions::ICounterAct>&) {
    return "-";
}

std::string DescribeDecision(const std::vector<GameLogic::DataModel::Card>& cards) {
    std::string text;
    for (const auto& card : cards) {
        // Text that is still empty means no separator is due yet.
        if (!text.empty()) text += ", ";
        text += GameLogic::DataModel::ToString(card.Type);
    }
    return text;
}

std::string DescribeDecision(const GameLogic::DataModel::Card& card) {
    return GameLogic::DataModel::ToString(card.Type);
}

} // namespace Network::Game::Room::Commands::ClientCommands
