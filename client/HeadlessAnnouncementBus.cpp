#include "client/HeadlessAnnouncementBus.hpp"

#include "realtime/commands/RecordJson.hpp"

namespace ClientGame {

using namespace Network::Game::Room::Commands::Serializer;
namespace Calls = GameLogic::Announcement::Calls;
using Json = HeadlessAnnouncementBus::Json;

namespace {

Json Action(const GameLogic::GameActions::GameAction* action) { return ToJson(action); }

// An operation of one argument, `name`.
Json One(const char* name, Json value) {
    Json args = Json::object();
    args[name] = std::move(value);
    return args;
}

Json Args(const Calls::StartGame& call) {
    Json args = Json::object();
    args["gameData"] = ToJson(call.gameData);
    args["turnHolderIndex"] = call.turnHolderIndex;
    args["startMode"] = static_cast<int32_t>(call.startMode);
    return args;
}
Json Args(const Calls::MainAction& call) {
    return One("mainActionResult", ToJson(call.mainActionResult.get()));
}
Json Args(const Calls::MainActionChallengeStats& call) {
    return One("challengeStats", ToJson(call.challengeStats));
}
Json Args(const Calls::MainActionChallenged& call) {
    return One("challenge", Action(call.challenge.get()));
}
Json Args(const Calls::MainActionChallengeResult& call) {
    return One("challengeResult", ToJson(call.challengeResult.get()));
}
Json Args(const Calls::CounterAction& call) {
    return One("counterAction", Action(call.counterAction.get()));
}
Json Args(const Calls::NewMainActionTargets& call) {
    return One("newTargetIndexes", Json(call.newTargetIndexes));
}
Json Args(const Calls::CounterActionChallengeStats& call) {
    return One("challengeStats", ToJson(call.challengeStats));
}
Json Args(const Calls::CounterActionChallenged& call) {
    return One("challenge", Action(call.challenge.get()));
}
Json Args(const Calls::CounterActionChallengeResult& call) {
    return One("challengeResult", ToJson(call.challengeResult.get()));
}
Json Args(const Calls::TurnResult& call) {
    return One("turnResult", ToJson(call.turnResult.get()));
}
Json Args(const Calls::TurnChanged& call) { return One("playerIndex", Json(call.playerIndex)); }
Json Args(const Calls::EndGame& call) { return One("winnerPlayer", ToJson(call.winnerPlayer)); }
Json Args(const Calls::Sync&) { return Json::object(); }

} // namespace

void HeadlessAnnouncementBus::Heard(const Calls::Any& call) {
    if (!_observer) return;
    std::visit([this](const auto& c) { _observer(std::decay_t<decltype(c)>::kName, Args(c)); },
               call);
}

} // namespace ClientGame
