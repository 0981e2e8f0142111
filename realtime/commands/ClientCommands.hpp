#pragma once
// The client game commands: one player's decision, sent by the deciding client and relayed
// unchanged by the server to every client of the match inside a ClientEventCommand.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "realtime/commands/Command.hpp"
#include "rules/TemplateName.hpp"
#include "rules/datamodel/Card.hpp"
#include "rules/gameactions/Challenge.hpp"
#include "rules/gameactions/CounterActions.hpp"
#include "rules/gameactions/MainActions.hpp"

namespace Network::Game::Room::Commands::ClientCommands {

class ClientGameCommand : public Command {
public:
    std::string UserId; // the deciding user

protected:
    explicit ClientGameCommand(std::string userId) : UserId(std::move(userId)) {}
};

using ClientGameCommandPtr = std::shared_ptr<ClientGameCommand>;

template <typename T> class ClientGameCommandOf : public ClientGameCommand {
public:
    using DataType = T;
    T Data;

protected:
    ClientGameCommandOf(std::string userId, T data)
        : ClientGameCommand(std::move(userId)), Data(std::move(data)) {}
};

// The decision as a command's log line shows it.
std::string DescribeDecision(const GameLogic::GameActions::MainActions::MainActionPtr& action);
std::string DescribeDecision(const GameLogic::GameActions::CounterActions::CounterActionPtr& block);
std::string DescribeDecision(const GameLogic::GameActions::ChallengePtr& challenge);
std::string DescribeDecision(const std::shared_ptr<GameLogic::GameActions::ICounterAct>& act);
std::string DescribeDecision(const std::vector<GameLogic::DataModel::Card>& cards);
std::string DescribeDecision(const GameLogic::DataModel::Card& card);
std::string DecisionLine(std::string_view name, const std::string& decision);

// One decision of one user under its wire name.
template <GameLogic::TemplateName TypeNameText, typename T>
class DecisionCommand final : public ClientGameCommandOf<T> {
public:
    static constexpr std::string_view Name = TypeNameText.View();
    DecisionCommand(std::string userId, T data)
        : ClientGameCommandOf<T>(std::move(userId), std::move(data)) {}
    std::string_view TypeName() const override { return Name; }
    std::string ToString() const override {
        return DecisionLine(Name, DescribeDecision(this->Data));
    }
};

using PickMainActionGameCommand =
    DecisionCommand<"PickMainActionGameCommand",
                    GameLogic::GameActions::MainActions::MainActionPtr>;
using PickCounterActionGameCommand =
    DecisionCommand<"PickCounterActionGameCommand",
                    GameLogic::GameActions::CounterActions::CounterActionPtr>;
using ChallengeGameCommand =
    DecisionCommand<"ChallengeGameCommand", GameLogic::GameActions::ChallengePtr>;
// Data is a Challenge or a CounterAction; its own "$type" tells which.
using PickCounterActGameCommand =
    DecisionCommand<"PickCounterActGameCommand",
                    std::shared_ptr<GameLogic::GameActions::ICounterAct>>;
using ExchangeCardsGameCommand =
    DecisionCommand<"ExchangeCardsGameCommand", std::vector<GameLogic::DataModel::Card>>;
using ExpireCardGameCommand = DecisionCommand<"ExpireCardGameCommand", GameLogic::DataModel::Card>;

// Asks the server for a resynchronisation; it answers with a SyncCommand.
class SyncRequestCommand final : public ClientGameCommand {
public:
    static constexpr std::string_view Name = "SyncRequestCommand";
    explicit SyncRequestCommand(std::string userId) : ClientGameCommand(std::move(userId)) {}
    std::string_view TypeName() const override { return Name; }
};

} // namespace Network::Game::Room::Commands::ClientCommands
