/*
 * Turns each announcement into an operation name and a JSON object for the observer. Heard visits
 * the call, Args builds the object, and a Value overload serializes the argument inside it. The
 * Value and Args overloads have to stay above the code that calls them, because argument-dependent
 * lookup does not search this unnamed namespace.
 */
#include "client/HeadlessAnnouncementBus.hpp"

#include "realtime/commands/RecordJson.hpp"

namespace ClientGame {

using namespace Network::Game::Room::Commands::Serializer;
namespace Calls = GameLogic::Announcement::Calls;
using Json = HeadlessAnnouncementBus::Json;

namespace {

using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions;

Json Action(const GameAction* action) { return ToJson(action); }

// Each argument as the room-command serializer writes it.
Json Value(const ChallengePtr& challenge) { return Action(challenge.get()); }
Json Value(const CounterActions::CounterActionPtr& counter) { return Action(counter.get()); }
Json Value(const ChallengeResultPtr& result) { return ToJson(result.get()); }
Json Value(const MainActionResultPtr& result) { return ToJson(result.get()); }
Json Value(const TurnResultPtr& result) { return ToJson(result.get()); }
Json Value(const GameLogic::Announcement::Stats& stats) { return ToJson(stats); }
Json Value(const std::vector<int32_t>& indexes) { return Json(indexes); }
Json Value(int32_t index) { return Json(index); }
Json Value(const PlayerData& player) { return ToJson(player); }

// Covers the calls that carry one value and name it through kArgument. StartGame, with three
// arguments, and Sync, with none, have overloads of their own.
template <typename Call>
requires requires { Call::kArgument; }
Json Args(const Call& call) {
    Json args = Json::object();
    args[std::string(Call::kArgument)] = Value(call.value);
    return args;
}
Json Args(const Calls::StartGame& call) {
    Json args = Json::object();
    args["gameData"] = ToJson(call.gameData);
    args["turnHolderIndex"] = call.turnHolderIndex;
    args["startMode"] = static_cast<int32_t>(call.startMode);
    return args;
}
Json Args(const Calls::Sync&) { return Json::object(); }

} // namespace

void HeadlessAnnouncementBus::Heard(const Calls::Any& call) {
    if (!_observer) return;
    // The visitor is instantiated for each alternative of Calls::Any, so a new call without a
    // matching Args overload stops the build here.
    std::visit([this](const auto& c) { _observer(std::decay_t<decltype(c)>::kName, Args(c)); },
               call);
}

} // namespace ClientGame
