#pragma once
// The client game commands: one player's decision, sent by the deciding client and relayed
// unchanged by the server to every client of the match inside a ClientEventCommand.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "realtime/commands/Command.hpp"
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

class PickMainActionGameCommand final
    : public ClientGameCommandOf<GameLogic::GameActions::MainActions::MainActionPtr> {
public:
    static constexpr std::string_view Name = "PickMainActionGameCommand";
    PickMainActionGameCommand(std::string userId, DataType data)
        : ClientGameCommandOf(std::move(userId), std::move(data)) {}
    std::string_view TypeName() const override { return Name; }
    std::string ToString() const override;
};

class PickCounterActionGameCommand final
    : public ClientGameCommandOf<GameLogic::GameActions::CounterActions::CounterActionPtr> {
public:
    static constexpr std::string_view Name = "PickCounterActionGameCommand";
    PickCounterActionGameCommand(std::string userId, DataType data)
        : ClientGameCommandOf(std::move(userId), std::move(data)) {}
    std::string_view TypeName() const override { return Name; }
    std::string ToString() const override;
};

class ChallengeGameCommand final
    : public ClientGameCommandOf<GameLogic::GameActions::ChallengePtr> {
public:
    static constexpr std::string_view Name = "ChallengeGameCommand";
    ChallengeGameCommand(std::string userId, DataType data)
        : ClientGameCommandOf(std::move(userId), std::move(data)) {}
    std::string_view TypeName() const override { return Name; }
    std::string ToString() const override;
};

// Data is a Challenge or a CounterAction; its own "$type" tells which.
class PickCounterActGameCommand final
    : public ClientGameCommandOf<std::shared_ptr<GameLogic::GameActions::ICounterAct>> {
public:
    static constexpr std::string_view Name = "PickCounterActGameCommand";
    PickCounterActGameCommand(std::string userId, DataType data)
        : ClientGameCommandOf(std::move(userId), std::move(data)) {}
    std::string_view TypeName() const override { return Name; }
    std::string ToString() const override;
};

class ExchangeCardsGameCommand final
    : public ClientGameCommandOf<std::vector<GameLogic::DataModel::Card>> {
public:
    static constexpr std::string_view Name = "ExchangeCardsGameCommand";
    ExchangeCardsGameCommand(std::string userId, DataType data)
        : ClientGameCommandOf(std::move(userId), std::move(data)) {}
    std::string_view TypeName() const override { return Name; }
    std::string ToString() const override;
};

class ExpireCardGameCommand final : public ClientGameCommandOf<GameLogic::DataModel::Card> {
public:
    static constexpr std::string_view Name = "ExpireCardGameCommand";
    ExpireCardGameCommand(std::string userId, DataType data)
        : ClientGameCommandOf(std::move(userId), data) {}
    std::string_view TypeName() const override { return Name; }
    std::string ToString() const override;
};

// Asks the server for a resynchronisation; it answers with a SyncCommand.
class SyncRequestCommand final : public ClientGameCommand {
public:
    static constexpr std::string_view Name = "SyncRequestCommand";
    explicit SyncRequestCommand(std::string userId) : ClientGameCommand(std::move(userId)) {}
    std::string_view TypeName() const override { return Name; }
};

} // namespace Network::Game::Room::Commands::ClientCommands
