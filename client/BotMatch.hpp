#pragma once
// One offline match between bots with no table: the client agent, the offline solver, one bot
// per seat and a headless announcement bus behind the safety valve. The match runs on the
// current thread's main loop; the caller drives the loop (advancing a manual clock, or running
// the real one) until Ended().

#include <functional>
#include <memory>
#include <vector>

#include "client/ClientGameAgent.hpp"
#include "client/HeadlessAnnouncementBus.hpp"
#include "client/ITimerController.hpp"
#include "client/ai/IPlayerDecisionsHandler.hpp"
#include "platform/async/Random.hpp"
#include "realtime/commands/RoomDataModel.hpp"

namespace ClientGame {

enum class BotKind { First, Second, Third, Random };

struct BotMatchOptions {
    int32_t seats = 4;
    Scenes::GameRoom::RoomMode mode = Scenes::GameRoom::RoomMode::Classic;
    BotKind bots = BotKind::Third;
    GameLogic::DataModel::AnnouncementTimesConfig announcementTimes{}; // all zero: no pauses
    GameLogic::DataModel::DecisionTimesConfig decisionTimes{15, 10, 10};
    int32_t starter = 0;
    GameLogic::Agents::IGameLoggerPtr logger; // none: lines are dropped
    ITimerControllerPtr timerController;
    HeadlessAnnouncementBus::Observer observer;
    // Wraps the offline solver (to record or replay the decisions it hands the rules engine).
    std::function<GameLogic::Phase::IGameRequirementSolverPtr(
        GameLogic::Phase::IGameRequirementSolverPtr)>
        wrapSolver;
};

class BotMatch {
public:
    // The offline deal: the 15 cards (Duke 1-3, Ambassador 4-6, Assassin 7-9, Captain 10-12,
    // Contessa 13-15) shuffled, two to each seat, two coins each.
    static GameLogic::DataModel::GameData RandomDeal(int32_t seats,
                                                     Platform::Async::Random& random);

    BotMatch(BotMatchOptions options, GameLogic::DataModel::GameData deal);
    ~BotMatch();
    BotMatch(const BotMatch&) = delete;
    BotMatch& operator=(const BotMatch&) = delete;

    // Starts the match; completes once the start has been announced.
    GameLogic::Task<> Start();
    void Stop();

    bool Ended() const { return _ended; }
    const GameLogic::DataModel::PlayerData& Winner() const { return _winner; }
    int32_t Turns() const { return _turns; }
    ClientGameAgent& Agent() { return *_agent; }
    const std::vector<Network::Game::Room::Commands::DataModel::Participant>& Participants() const {
        return _participants;
    }
    // A phase step stopped: the match will not go on.
    bool Faulted() const { return _faulted; }

private:
    BotMatchOptions _options;
    GameLogic::DataModel::GameData _deal;
    std::shared_ptr<ClientGameAgent> _agent;
    std::shared_ptr<HeadlessAnnouncementBus> _bus;
    std::vector<Network::Game::Room::Commands::DataModel::Participant> _participants;
    std::vector<GameLogic::AI::IPlayerDecisionsHandlerPtr> _handlers;
    GameLogic::CtsPtr _operation;
    bool _ended = false;
    bool _faulted = false;
    GameLogic::DataModel::PlayerData _winner;
    int32_t _turns = 0;
};

// Drops every line (a match run in bulk has nobody to read them).
class SilentLogger final : public GameLogic::Agents::IGameLogger {
public:
    void Info(const std::string&, GameLogic::Agents::LogColor) override {}
    void Error(const std::string&, GameLogic::Agents::LogColor) override {}
    bool WantsInfo() const override { return false; }
};

} // namespace ClientGame
