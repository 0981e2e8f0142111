/*
 * Gives the messages a server sends into a room one class per kind, so that code can pass them
 * around as Command and tell them apart by TypeName. A command built around a single record hands
 * it to ServerGameCommandOf, which stores it as Data, while the others derive from
 * ServerGameCommand directly and declare their own members. Constructors take their arguments by
 * value and move the larger ones into public members, without checking them.
 */
#pragma once
// The server game commands: the start of the match, relayed decisions, resynchronisations,
// time-out warnings, the end of the match and the end-of-match extras.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "realtime/commands/ClientCommands.hpp"
#include "realtime/commands/Command.hpp"
#include "realtime/commands/EndMatchTag.hpp"
#include "realtime/commands/RoomDataModel.hpp"
#include "rules/datamodel/PlayerData.hpp"
#include "rules/datamodel/TimesConfig.hpp"
#include "rules/datamodel/turn/GamePhasesData.hpp"
#include "wire/records/EndMatchRecords.hpp"

namespace Network::Game::Room::Commands::ServerCommands {

// Adds no members; it exists so that code can ask by type whether a Command is one of the
// server's.
class ServerGameCommand : public Command {};

// Keeps the payload by value under one member name, and DataType lets generic code name its type
// without knowing the command.
template <typename T> class ServerGameCommandOf : public ServerGameCommand {
public:
    using DataType = T;
    T Data;

protected:
    // Protected, so a payload command can be built only through a class that derives from this one
    // and supplies a TypeName.
    explicit ServerGameCommandOf(T data) : Data(std::move(data)) {}
};

class StartGameCommand final : public ServerGameCommandOf<GameLogic::DataModel::GameData> {
public:
    // Readable without an instance, and a view of a literal, so it stays valid for the whole run.
    static constexpr std::string_view Name = "StartGameCommand";
    StartGameCommand(GameLogic::DataModel::GameData data,
                     std::vector<DataModel::Participant> participants,
                     GameLogic::DataModel::DecisionTimesConfig decisionTimesConfig,
                     GameLogic::DataModel::AnnouncementTimesConfig announcementTimesConfig,
                     float delayTime, DataModel::MatchConfig matchConfig)
        : ServerGameCommandOf(std::move(data)), Participants(std::move(participants)),
          DecisionTimesConfig(decisionTimesConfig),
          AnnouncementTimesConfig(announcementTimesConfig), DelayTime(delayTime),
          MatchConfig(matchConfig) {}
    std::string_view TypeName() const override { return Name; }

    std::vector<DataModel::Participant> Participants;
    // From here on the bare name means the member inside this class, which is why the types are
    // written with their namespace.
    GameLogic::DataModel::DecisionTimesConfig DecisionTimesConfig;
    GameLogic::DataModel::AnnouncementTimesConfig AnnouncementTimesConfig;
    float DelayTime = 0; // seconds from receipt to the start of play
    DataModel::MatchConfig MatchConfig;
};

// One player's decision, relayed to every client.
class ClientEventCommand final : public ServerGameCommand {
public:
    static constexpr std::string_view Name = "ClientEventCommand";
    // Stores the pointer as it comes, including a null one; the decision itself is not copied.
    explicit ClientEventCommand(ClientCommands::ClientGameCommandPtr clientGameCommand)
        : ClientGameCommand(std::move(clientGameCommand)) {}
    std::string_view TypeName() const override { return Name; }

    ClientCommands::ClientGameCommandPtr ClientGameCommand;
};

class SyncCommand final : public ServerGameCommand {
public:
    static constexpr std::string_view Name = "SyncCommand";
    explicit SyncCommand(GameLogic::DataModel::GamePhasesData gamePhasesData)
        : GamePhasesData(std::move(gamePhasesData)) {}
    std::string_view TypeName() const override { return Name; }

    GameLogic::DataModel::GamePhasesData GamePhasesData;
};

class TimeoutWarningCommand final : public ServerGameCommand {
public:
    static constexpr std::string_view Name = "TimeoutWarningCommand";
    TimeoutWarningCommand(float maxTimeoutCount, int32_t timedOutCount)
        : MaxTimeoutCount(maxTimeoutCount), TimedOutCount(timedOutCount) {}
    std::string_view TypeName() const override { return Name; }

    // A float although the count beside it is an integer, so comparing the two converts
    // TimedOutCount.
    float MaxTimeoutCount = 0;
    int32_t TimedOutCount = 0;
};

// A match can end without a result record, in which case Data is empty while EndGameReason is
// still set; test Data before reading it.
class EndGameCommand final
    : public ServerGameCommandOf<std::optional<NetworkAdapter::Entities::EndMatchResult>> {
public:
    static constexpr std::string_view Name = "EndGameCommand";
    EndGameCommand(DataModel::EndGameReason endGameReason,
                   std::optional<NetworkAdapter::Entities::EndMatchResult> data)
        : ServerGameCommandOf(std::move(data)), EndGameReason(endGameReason) {}
    std::string_view TypeName() const override { return Name; }

    // Has no default value, because the one constructor sets it.
    DataModel::EndGameReason EndGameReason;
};

// Known to the registry; nothing in the client acts on it.
class UserTrophyCommand final
    : public ServerGameCommandOf<std::optional<NetworkAdapter::Entities::EndGameTrophyData>> {
public:
    static constexpr std::string_view Name = "UserTrophyCommand";
    explicit UserTrophyCommand(std::optional<NetworkAdapter::Entities::EndGameTrophyData> data)
        : ServerGameCommandOf(std::move(data)) {}
    std::string_view TypeName() const override { return Name; }
};

class EndMatchTagCommand final
    : public ServerGameCommandOf<
          std::vector<DataModel::EndMatchUserFeedbackDTO::EndMatchTagActionDto>> {
public:
    static constexpr std::string_view Name = "EndMatchTagCommand";
    explicit EndMatchTagCommand(DataType data) : ServerGameCommandOf(std::move(data)) {}
    std::string_view TypeName() const override { return Name; }
};

} // namespace Network::Game::Room::Commands::ServerCommands
