/*
 * Runs the rule logic for one match and relays what the announcement bus reports. Start loads the
 * deal, subscribes to the bus and only then starts the game; Dispose takes the subscriptions back.
 * Sync applies a server snapshot and audits the result with the two static checks, ending in
 * Resynchronised or Diverged, or in neither when it was cancelled. The turn counter fed by the bus
 * tells Sync whether the table has already moved past the snapshot's turn.
 */
#include "client/ClientGameAgent.hpp"

#include <set>

#include "platform/async/Task.hpp"

namespace ClientGame {

using namespace GameLogic;
using namespace GameLogic::DataModel;

ClientGameAgent::ClientGameAgent(Agents::IGameLoggerPtr logger, Scenes::GameRoom::RoomMode roomMode)
    : LogicalAgent(std::move(logger), roomMode) {
    SetPhaseStepFailedCallback([this](std::exception_ptr error) { PhaseStepFailed.Raise(error); });
}

// The bus is shared and may outlive the agent, while its listeners hold this, so they have to be
// removed here at the latest.
ClientGameAgent::~ClientGameAgent() { Dispose(); }

void ClientGameAgent::InitPlayersCount(int32_t playersCount,
                                       const std::vector<std::string>& names) {
    SetPlayers(playersCount, names);
}

Task<> ClientGameAgent::Start(GameData gameData, int32_t starterPlayerIndex,
                              Phase::IGameRequirementSolverPtr requirementSolver,
                              Announcement::IGameAnnouncementBusPtr announcementBus,
                              AnnouncementTimesConfig announcementTimesConfig,
                              DecisionTimesConfig decisionTimesConfig, bool activeSafetyValve,
                              CtsPtr operationCancellationToken, bool isStartingRecoveryRoom) {
    // The base is named explicitly because this class declares its own Sync, which hides the
    // inherited ones.
    GameAgent::Sync(gameData);
    // Keeps a share of the bus, since the parameter is moved away below. Subscribing before
    // StartGame means the announcements of the start itself are heard too.
    _innerGameAnnouncement = announcementBus;
    _resultedListener = _innerGameAnnouncement->Resulted().Add(
        [this](const TurnResultPtr& result, float seconds) { OnResulted(result, seconds); });
    _endedListener = _innerGameAnnouncement->GameEnded().Add(
        [this](const PlayerData& winner, float seconds) { OnInnerGameEnded(winner, seconds); });
    _turnListener =
        _innerGameAnnouncement->TurnHolderChanged().Add([this](int32_t, float) { ++_turnChanges; });
    SetGameRequirements(std::move(requirementSolver), std::move(announcementBus),
                        announcementTimesConfig, decisionTimesConfig, activeSafetyValve);
    co_await StartGame(starterPlayerIndex,
                       isStartingRecoveryRoom ? Announcement::StartMode::RoomRecovery
                                              : Announcement::StartMode::NewGame,
                       std::move(operationCancellationToken));
}

void ClientGameAgent::Dispose() {
    // The stored bus doubles as the mark that listeners are registered: it is null before Start
    // and again after the reset below.
    if (!_innerGameAnnouncement) return;
    _innerGameAnnouncement->Resulted().Remove(_resultedListener);
    _innerGameAnnouncement->GameEnded().Remove(_endedListener);
    _innerGameAnnouncement->TurnHolderChanged().Remove(_turnListener);
    _innerGameAnnouncement = nullptr;
}

void ClientGameAgent::OnResulted(const TurnResultPtr& turnResult, float seconds) {
    Resulted.Raise(turnResult, seconds);
}

void ClientGameAgent::OnInnerGameEnded(const PlayerData& winner, float seconds) {
    // Listeners are given a copy, so one that changes the table does not alter the winner being
    // announced.
    PlayerData copy = winner;
    GameEnded.Raise(copy, seconds);
}

std::optional<std::string> ClientGameAgent::FindDivergence(const GameData& local,
                                                           const GameData& server) {
    // Equal sizes are settled first because the loops below use one index for both lists.
    if (local.Players.size() != server.Players.size()) return "the seat counts differ";
    for (size_t i = 0; i < local.Players.size(); ++i) {
        const auto& a = local.Players[i];
        const auto& b = server.Players[i];
        // A difference here means the two tables show different moments, so they cannot be
        // compared and no divergence is reported. If a seat has 2 coins locally and 3 on the
        // server, the result is empty even when the hands differ.
        if (a.Coins != b.Coins || a.BurnedCard != b.BurnedCard || a.Fired != b.Fired)
            return std::nullopt;
    }
    for (size_t i = 0; i < local.Players.size(); ++i) {
        // Hands are compared without regard to order but with duplicates counted: cards 1 and 7
        // match 7 and 1, while 1 and 1 do not match 1.
        std::multiset<std::pair<int32_t, int32_t>> a, b;
        for (const auto& c : local.Players[i].Cards)
            a.emplace(c.Number, int32_t(c.Type));
        for (const auto& c : server.Players[i].Cards)
            b.emplace(c.Number, int32_t(c.Type));
        if (a != b) return "seat " + std::to_string(i) + " holds other cards than on the server";
    }
    // Unlike the hands, the deck is compared position by position, so the same cards in another
    // order count as a divergence.
    if (local.DeckCards != server.DeckCards)
        return "the deck is in another order than on the server";
    return std::nullopt;
}

std::optional<std::string> ClientGameAgent::CheckCards(const GameData& table) {
    // The set drops repeats while the counter keeps them, so both are needed. If one card is lost
    // and another appears twice, the counter still says 15 but the set holds 14.
    std::set<std::pair<int32_t, int32_t>> seen;
    size_t count = 0;
    auto add = [&](const std::vector<Card>& cards) {
        for (const auto& c : cards) {
            seen.emplace(c.Number, int32_t(c.Type));
            ++count;
        }
    };
    for (const auto& p : table.Players) {
        add(p.Cards);
        add(p.BurnedCard);
    }
    add(table.DeckCards);
    if (count != 15 || seen.size() != 15)
        return "the table holds " + std::to_string(count) + " cards, " +
               std::to_string(seen.size()) + " of them distinct, instead of 15";
    return std::nullopt;
}

Task<> ClientGameAgent::Sync(GamePhasesData gamePhasesData, CtsPtr operationCancellationToken) {
    // Copied now because the snapshot is moved into the base call below, and the restored table is
    // compared with it afterwards.
    const GameData server = gamePhasesData.StartingTurnGameData;
    {
        // The same turn on both sides: a table that is announcing the change of turn already
        // names the next holder but still holds the ending turn's start.
        const auto local = GetGamePhasesData();
        // A mismatch found here is only logged; the snapshot is applied either way.
        const bool endingTurn = local.Phase == GamePhase::EndTurn;
        if (local.TurnHolderIndex == gamePhasesData.TurnHolderIndex &&
            endingTurn == (gamePhasesData.Phase == GamePhase::EndTurn))
            if (auto before = FindDivergence(local.StartingTurnGameData, server))
                _logger->Error("The match had lost step with the server before resynchronising: " +
                               *before + ".");
    }
    // Read before the wait, so that a change of turn announced while the snapshot is applied shows
    // up as a different count afterwards.
    const uint64_t turnChanges = _turnChanges;
    std::exception_ptr failure;
    try {
        co_await LogicalAgent::Sync(std::move(gamePhasesData),
                                    std::move(operationCancellationToken));
    } catch (...) {
        // The failure is held back so that it can be logged and raised as Diverged before the
        // caller receives it.
        failure = std::current_exception();
    }
    // A later snapshot took over: it is the one checked.
    if (failure && Platform::Async::IsCancellation(failure)) std::rethrow_exception(failure);
    std::optional<std::string> problem;
    // A snapshot that could not be replayed leaves a turn that nothing drives on: only another
    // snapshot brings the match back.
    if (failure)
        problem =
            "the snapshot could not be applied: " + Platform::Async::DescribeException(failure);
    // The first problem found is the one reported: a failed snapshot skips the card count, and a
    // wrong card count skips the comparison with the snapshot.
    if (!problem) problem = CheckCards(GetGameData());
    // Unless the match has already moved on to the next turn, the turn's start is the snapshot's.
    if (!problem && _turnChanges == turnChanges &&
        !(GetGamePhasesData().StartingTurnGameData == server))
        problem = "the restored table differs from the snapshot";
    if (problem) {
        _logger->Error("After resynchronising, " + *problem + ".");
        Diverged.Raise(*problem);
        // A snapshot that failed to apply reaches the caller as an exception as well as through
        // Diverged. A table that merely fails the checks is told by the event alone, and the task
        // completes normally.
        if (failure) std::rethrow_exception(failure);
        co_return;
    }
    Resynchronised.Raise();
}

} // namespace ClientGame
