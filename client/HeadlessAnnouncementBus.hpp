#pragma once
// The announcement bus of a match that no table shows (the bot bench, the headless run, tests):
// it raises every event to its listeners (the client agent, the bots' histories) and completes
// at once; the safety valve in front of it keeps the announcements' seconds. An observer, when
// set, receives each operation's name and its arguments as the room-command serializer writes
// them.

#include <functional>
#include <string_view>

#include "realtime/commands/GameSerializer.hpp"
#include "rules/agents/announcement/RaisingAnnouncementBus.hpp"

namespace ClientGame {

class HeadlessAnnouncementBus final
    : public GameLogic::Announcement::RaisingAnnouncementBus<HeadlessAnnouncementBus> {
public:
    using Json = Network::Game::Room::Commands::Serializer::Json;
    using Observer = std::function<void(std::string_view operation, Json args)>;

    explicit HeadlessAnnouncementBus(Observer observer = {}) : _observer(std::move(observer)) {}
    void SetObserver(Observer observer) { _observer = std::move(observer); }

private:
    friend class GameLogic::Announcement::RaisingAnnouncementBus<HeadlessAnnouncementBus>;
    static GameLogic::Task<> Hold(float, GameLogic::CtsPtr) { return GameLogic::CompletedStep(); }
    // The arguments are written only when somebody observes.
    void Heard(const GameLogic::Announcement::Calls::Any& call);

    Observer _observer;
};

} // namespace ClientGame
