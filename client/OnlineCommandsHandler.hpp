#pragma once
// The buffer between the relayed client game commands of an online match and the online
// solver that waits for them. A command that arrives before anybody waits for it is queued per
// player; a wait with nothing queued is parked until the command comes. Two signs of lost step
// with the server are raised as events, which the online room answers with a
// resynchronisation request: a command of another type than the one awaited (or of a user who
// is not in the match, or one that names another seat than its sender's), and commands left
// waiting too long (the freeze check, a timer of the main loop every 5 s). The same check
// also reports a wait that nothing has answered for StalledWaitTime: a client that took a
// relayed decision for the wrong question waits for one the server will never send, while
// the server waits on somebody the client does not ask; nothing piles up to show it.

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/GameClock.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/async/Task.hpp"
#include "platform/core/Event.hpp"
#include "realtime/commands/ClientCommands.hpp"
#include "realtime/commands/Command.hpp"
#include "realtime/commands/RoomDataModel.hpp"
#include "rules/AsyncTypes.hpp"

namespace ClientGame {

// A relayed command that is not of the type awaited.
class InvalidCastException final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class OnlineCommandsHandler {
public:
    using ClientGameCommand = Network::Game::Room::Commands::ClientCommands::ClientGameCommand;
    using ClientGameCommandPtr =
        Network::Game::Room::Commands::ClientCommands::ClientGameCommandPtr;
    using Participant = Network::Game::Room::Commands::DataModel::Participant;

    // Seconds the oldest of two or more buffered commands may wait before the freeze event.
    static constexpr float FreezingDetectionTime = 5;
    static constexpr Platform::Async::Duration CheckInterval = std::chrono::milliseconds(5000);
    // Seconds a wait may stay unanswered: well past every decision time and the server's
    // answer for a player who let theirs run out.
    static constexpr float StalledWaitTime = 40;

    // Starts the freeze check on the current thread's main loop.
    OnlineCommandsHandler();
    ~OnlineCommandsHandler();
    OnlineCommandsHandler(const OnlineCommandsHandler&) = delete;
    OnlineCommandsHandler& operator=(const OnlineCommandsHandler&) = delete;

    Platform::Core::Event<> UnexpectedCommandReceived;
    Platform::Core::Event<> FreezingCommandDetected;
    // A wait has stayed unanswered for StalledWaitTime (freeze check).
    Platform::Core::Event<> StalledWaitDetected;
    // A wait took the command it waited for: the match moved on.
    Platform::Core::Event<> CommandTaken;

    void SetParticipants(std::vector<Participant> participants);
    // Delivers one relayed command: to the player's pending wait, or into its queue. A command
    // whose data names another seat than its sender's is dropped like one of a user who is
    // not in the match.
    void DoCommand(ClientGameCommandPtr command);
    // The seat's next command, which must be a T: an InvalidCastException (after the
    // unexpected-command event) otherwise; an InvalidOperation for a second wait on one seat or a
    // seat with no participant; cancelled through `ct` or by ResetBuffer.
    template <typename T>
    GameLogic::Task<std::shared_ptr<T>> WaitForCommand(int32_t playerIndex, GameLogic::CtsPtr ct) {
        auto command = co_await WaitFor(
            playerIndex, std::move(ct), std::string(T::Name),
            [](const ClientGameCommand& c) { return dynamic_cast<const T*>(&c) != nullptr; });
        co_return std::static_pointer_cast<T>(command);
    }
    // Reads one room message with the room-command serializer. A message that cannot be read
    // (malformed, or of a type the registry does not know) is logged and answered like a
    // command of the wrong type: UnexpectedCommandReceived, so that the room asks for a
    // resynchronisation instead of losing the message silently. Null then.
    Network::Game::Room::Commands::CommandPtr ReadMessage(std::string_view text);
    // Drops everything buffered and cancels every pending wait.
    void ResetBuffer();
    // Stops the freeze check.
    void Dispose();

    size_t BufferedCount() const;
    bool IsWaiting(int32_t playerIndex) const;

private:
    struct Slot {
        Platform::Async::TaskCompletionSource<ClientGameCommandPtr> source;
        Platform::Async::CancellationRegistration registration;
        Platform::Async::TimePoint since;
    };
    using Matcher = bool (*)(const ClientGameCommand&);

    GameLogic::Task<ClientGameCommandPtr> WaitFor(int32_t playerIndex, GameLogic::CtsPtr ct,
                                                  std::string typeName, Matcher isT);
    // Why the command's own seat is not its sender's, if it is not.
    std::optional<std::string> FindSenderProblem(const ClientGameCommand& command) const;
    [[noreturn]] void Mismatch(const std::string& typeName, const ClientGameCommand& command);
    void InitMemory();
    ClientGameCommandPtr DequeueCommand(const std::string& userId);
    void CheckFrozenCommands();
    void ScheduleCheck();

    Platform::Async::MainLoop& _loop;
    Platform::Async::TimerId _timer = 0;
    std::vector<Participant> _participants;
    std::map<const ClientGameCommand*, Platform::Async::TimePoint> _commandsReceivedTime;
    std::map<std::string, std::deque<ClientGameCommandPtr>> _bufferedCommands;
    std::map<std::string, std::unique_ptr<Slot>> _completionSources;
};

} // namespace ClientGame
