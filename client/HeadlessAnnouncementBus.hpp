#pragma once
// The announcement bus of a match that no table shows (the bot bench, the headless run, tests):
// it raises every event to its listeners (the client agent, the bots' histories) and completes
// at once; the safety valve in front of it keeps the announcements' seconds. An observer, when
// set, receives each operation's name and its arguments as the room-command serializer writes
// them.

#include <functional>
#include <string_view>

#include "realtime/commands/GameSerializer.hpp"
#include "rules/agents/announcement/IGameAnnouncement.hpp"

namespace ClientGame {

class HeadlessAnnouncementBus final : public GameLogic::Announcement::IGameAnnouncementBus,
                                      public GameLogic::Announcement::GameAnnouncementEvents {
public:
    using Json = Network::Game::Room::Commands::Serializer::Json;
    using Observer = std::function<void(std::string_view operation, Json args)>;

    explicit HeadlessAnnouncementBus(Observer observer = {}) : _observer(std::move(observer)) {}

    GameLogic::Task<> AnnounceStartGame(const GameLogic::DataModel::GameData& gameData,
                                        int32_t turnHolderIndex,
                                        GameLogic::Announcement::StartMode startMode, float seconds,
                                        GameLogic::CtsPtr ct) override;
    GameLogic::Task<> AnnounceMainAction(GameLogic::DataModel::MainActionResultPtr mainActionResult,
                                         float seconds, GameLogic::CtsPtr ct) override;
    void
    AnnounceMainActionChallengeStats(const GameLogic::Announcement::Stats& challengeStats) override;
    GameLogic::Task<> AnnounceMainActionChallenged(GameLogic::GameActions::ChallengePtr challenge,
                                                   float seconds, GameLogic::CtsPtr ct) override;
    GameLogic::Task<>
    AnnounceMainActionChallengeResult(GameLogic::GameActions::ChallengeResultPtr challengeResult,
                                      float seconds, GameLogic::CtsPtr ct) override;
    GameLogic::Task<>
    AnnounceCounterAction(GameLogic::GameActions::CounterActions::CounterActionPtr counterAction,
                          float seconds, GameLogic::CtsPtr ct) override;
    void AnnounceNewMainActionTargets(const std::vector<int32_t>& newTargetIndexes) override;
    void AnnounceCounterActionChallengeStats(
        const GameLogic::Announcement::Stats& challengeStats) override;
    GameLogic::Task<>
    AnnounceCounterActionChallenged(GameLogic::GameActions::ChallengePtr challenge, float seconds,
                                    GameLogic::CtsPtr ct) override;
    GameLogic::Task<>
    AnnounceCounterActionChallengeResult(GameLogic::GameActions::ChallengeResultPtr challengeResult,
                                         float seconds, GameLogic::CtsPtr ct) override;
    GameLogic::Task<> AnnounceTurnResult(GameLogic::DataModel::TurnResultPtr turnResult,
                                         float seconds, GameLogic::CtsPtr ct) override;
    GameLogic::Task<> AnnounceTurnChanged(int32_t playerIndex, float seconds,
                                          GameLogic::CtsPtr ct) override;
    GameLogic::Task<> AnnounceEndGame(const GameLogic::DataModel::PlayerData& winnerPlayer,
                                      float seconds, GameLogic::CtsPtr ct) override;
    GameLogic::Task<> AnnouncementSync(GameLogic::CtsPtr getTurnOperationToken) override;

private:
    // The arguments are written only when somebody observes.
    template <typename MakeArgs> void Observe(std::string_view operation, MakeArgs&& makeArgs) {
        if (_observer) _observer(operation, makeArgs());
    }
    // An operation of one argument, `name`.
    template <typename MakeValue>
    void Observe(std::string_view operation, const char* name, MakeValue&& makeValue) {
        Observe(operation, [&] {
            Json args = Json::object();
            args[name] = makeValue();
            return args;
        });
    }

    Observer _observer;
};

} // namespace ClientGame
