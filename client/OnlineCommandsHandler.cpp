/*
 * Matches relayed commands with the waits for them, keyed by user id, while callers ask by seat
 * number. For each user there is a queue of early commands and at most one slot for a pending
 * wait. DoCommand fills one or the other, and WaitFor empties the queue before it parks.
 * SetParticipants has to run first, since it creates the entries by which a user is recognised.
 * Sources are copied out before the maps change, because completing or cancelling one can run code
 * that comes back into this class.
 */
#include "client/OnlineCommandsHandler.hpp"

#include "platform/async/Log.hpp"
#include "realtime/commands/CommandChecks.hpp"
#include "realtime/commands/GameSerializer.hpp"
#include "rules/Errors.hpp"

namespace ClientGame {

OnlineCommandsHandler::OnlineCommandsHandler() : _loop(Platform::Async::MainLoop::Current()) {
    ScheduleCheck();
}

// The timer's callback holds a bare pointer to this object, so it is cancelled first. The maps are
// emptied before the waits are cancelled, and a cancelled wait leaves WaitFor by exception without
// touching a member again.
OnlineCommandsHandler::~OnlineCommandsHandler() {
    Dispose();
    std::vector<Platform::Async::TaskCompletionSource<ClientGameCommandPtr>> pending;
    for (auto& [user, slot] : _completionSources)
        if (slot && !slot->source.IsCompleted()) pending.push_back(slot->source);
    _completionSources.clear();
    _bufferedCommands.clear();
    _commandsReceivedTime.clear();
    for (auto& source : pending)
        source.TrySetCanceled();
}

// Can be called repeatedly, as a zero id means that no check is scheduled.
void OnlineCommandsHandler::Dispose() {
    if (_timer) _loop.CancelTimer(_timer);
    _timer = 0;
}

void OnlineCommandsHandler::ScheduleCheck() {
    // The check runs on the main loop, like everything that touches the buffer.
    _timer = _loop.ScheduleAfter(CheckInterval, [this] {
        _timer = 0;
        // The next check is scheduled before the events are raised. A listener that calls Dispose
        // then cancels it; in the reverse order the check would be scheduled again after the
        // Dispose.
        ScheduleCheck();
        CheckFrozenCommands();
    });
}

void OnlineCommandsHandler::SetParticipants(std::vector<Participant> participants) {
    _participants = std::move(participants);
    InitMemory();
}

void OnlineCommandsHandler::InitMemory() {
    _commandsReceivedTime.clear();
    _bufferedCommands.clear();
    _completionSources.clear();
    for (const auto& participant : _participants) {
        // Indexing alone creates an empty queue and, below, an empty slot. DoCommand takes the
        // presence of the queue's key as proof that the user is in the match.
        _bufferedCommands[participant.UserId];
        _completionSources[participant.UserId];
    }
}

void OnlineCommandsHandler::DoCommand(ClientGameCommandPtr command) {
    if (!command) return;
    const std::string& user = command->UserId;
    auto queue = _bufferedCommands.find(user);
    if (queue == _bufferedCommands.end()) {
        // Nobody in this match can have sent it: the client has lost step with the server.
        Platform::Log::Error("A relayed {} names a user who is not in the match; it is dropped.",
                             command->TypeName());
        UnexpectedCommandReceived.Raise();
        return;
    }
    if (auto problem = FindSenderProblem(*command)) {
        // The server put one player's decision under another's name: applying it would act
        // for a seat its sender does not hold.
        Platform::Log::Error("A relayed {} is dropped: {}.", command->TypeName(), *problem);
        UnexpectedCommandReceived.Raise();
        return;
    }
    auto& slot = _completionSources[user];
    // A completed slot cannot take a second command, so the next one is queued. The queue must
    // also be empty, or a new command would overtake older ones.
    if (slot && !slot->source.IsCompleted() && queue->second.empty()) {
        // Completing resumes the wait, which empties the slot itself.
        auto source = slot->source;
        source.TrySetResult(std::move(command));
        return;
    }
    // The arrival time is recorded before the move, which would leave command null. The queue and
    // this map must change together, because BufferedCount and the freeze check read only the map.
    _commandsReceivedTime[command.get()] = _loop.Clock().Now();
    queue->second.push_back(std::move(command));
}

// Returns nothing when the command carries no seat or the seats agree. A command for seat 2 from
// the user at seat 1 returns a text naming both seats.
std::optional<std::string>
OnlineCommandsHandler::FindSenderProblem(const ClientGameCommand& command) const {
    const auto seat = Network::Game::Room::Commands::Checks::DecisionSeat(command);
    if (!seat) return std::nullopt;
    for (const auto& p : _participants)
        if (p.UserId == command.UserId)
            return p.Index == *seat
                       ? std::nullopt
                       : std::optional<std::string>("it names seat " + std::to_string(*seat) +
                                                    " but " + command.UserId + " sits at seat " +
                                                    std::to_string(p.Index));
    return std::nullopt;
}

// The caller makes sure that the queue is not empty. The time entry goes while the command is
// still held, since its key is the command's address.
OnlineCommandsHandler::ClientGameCommandPtr
OnlineCommandsHandler::DequeueCommand(const std::string& userId) {
    auto& queue = _bufferedCommands[userId];
    auto command = std::move(queue.front());
    queue.pop_front();
    _commandsReceivedTime.erase(command.get());
    return command;
}

// The event comes before the throw, so listeners have already run when the waiting caller sees the
// exception.
void OnlineCommandsHandler::Mismatch(const std::string& typeName,
                                     const ClientGameCommand& command) {
    UnexpectedCommandReceived.Raise();
    std::string cast = "Unable to cast object of type '" + std::string(command.TypeName()) +
                       "' to type '" + typeName + "'.";
    Platform::Log::Write(Platform::Log::Level::Error, "expected type was " + typeName + ".");
    Platform::Log::Write(Platform::Log::Level::Error, cast);
    throw InvalidCastException(cast);
}

GameLogic::Task<OnlineCommandsHandler::ClientGameCommandPtr>
OnlineCommandsHandler::WaitFor(int32_t playerIndex, GameLogic::CtsPtr ct, std::string typeName,
                               Matcher isT) {
    const Participant* participant = nullptr;
    for (const auto& p : _participants)
        if (p.Index == playerIndex) {
            participant = &p;
            break;
        }
    if (!participant)
        throw GameLogic::InvalidOperation("No participant sits at seat " +
                                          std::to_string(playerIndex) + ".");
    const std::string user = participant->UserId;
    // A seat has one slot, and a second wait would replace the first one's source.
    if (_completionSources[user]) throw GameLogic::InvalidOperation();

    // Queued commands are looked at before cancellation, so a decision that has already arrived is
    // returned even if ct is cancelled. A command of the wrong type has left the queue by the time
    // Mismatch throws.
    if (!_bufferedCommands[user].empty()) {
        auto command = DequeueCommand(user);
        if (!isT(*command)) Mismatch(typeName, *command);
        CommandTaken.Raise();
        co_return command;
    }
    if (GameLogic::IsCancelled(ct)) throw Platform::Async::OperationCanceledException();

    auto& slot = _completionSources[user];
    slot = std::make_unique<Slot>();
    slot->since = _loop.Clock().Now();
    // Only the slot holds the source: if the buffer goes, the abandoned source ends the wait.
    auto task = slot->source.GetTask();
    // The shared state serves as this wait's identity, telling its slot from a later one for the
    // same user.
    auto state = task.State();
    // Cancels only the wait that registered it: a missing slot or another state means that this
    // wait is over. The slot is emptied before the cancellation, so that code resumed by it can
    // wait on the seat again.
    slot->registration = GameLogic::TokenOf(ct).Register([this, user, state] {
        auto it = _completionSources.find(user);
        if (it == _completionSources.end() || !it->second) return;
        if (it->second->source.GetTask().State() != state) return;
        auto pending = it->second->source;
        it->second.reset();
        pending.TrySetCanceled();
    });

    auto command = co_await task;
    if (!isT(*command)) {
        // The slot stays taken until the resynchronisation resets the buffer.
        Mismatch(typeName, *command);
    }
    // The slot is looked up afresh because a reset during the wait may have rebuilt the map and
    // left the earlier reference dangling. A newer wait's slot has another state and is left
    // alone.
    auto it = _completionSources.find(user);
    if (it != _completionSources.end() && it->second &&
        it->second->source.GetTask().State() == state)
        it->second.reset();
    CommandTaken.Raise();
    co_return command;
}

Network::Game::Room::Commands::CommandPtr
OnlineCommandsHandler::ReadMessage(std::string_view text) {
    try {
        return Network::Game::Room::Commands::Serializer::GameSerializer::DeserializeCommand(text);
    } catch (const std::exception& error) {
        Platform::Log::Error("A room message could not be read: {}", error.what());
    }
    UnexpectedCommandReceived.Raise();
    return nullptr;
}

void OnlineCommandsHandler::ResetBuffer() {
    for (auto& [user, queue] : _bufferedCommands)
        queue.clear();
    _commandsReceivedTime.clear();
    std::vector<Platform::Async::TaskCompletionSource<ClientGameCommandPtr>> pending;
    for (auto& [user, slot] : _completionSources)
        if (slot && !slot->source.IsCompleted()) pending.push_back(slot->source);
    InitMemory();
    // The waits fail only once the memory is fresh, so that a wait they start again is kept.
    for (auto& source : pending)
        source.TrySetCanceled();
}

void OnlineCommandsHandler::CheckFrozenCommands() {
    const auto now = _loop.Clock().Now();
    for (const auto& [user, slot] : _completionSources)
        if (slot && !slot->source.IsCompleted() &&
            now - slot->since >= Platform::Async::Seconds(StalledWaitTime)) {
            StalledWaitDetected.Raise();
            // A listener may reset the buffer and so invalidate this iteration, hence the loop
            // ends right after the event. One event is enough for several stalled seats.
            break;
        }
    // A single queued command may just be early, so it never counts as frozen.
    if (_commandsReceivedTime.size() < 2) return;
    auto oldest = _commandsReceivedTime.begin()->second;
    // The map is ordered by address, not by time, so the oldest entry has to be searched for. With
    // arrivals at 10 s and 12 s, a check at 15 s raises the event.
    for (const auto& [command, at] : _commandsReceivedTime)
        oldest = std::min(oldest, at);
    if (_loop.Clock().Now() - oldest >= Platform::Async::Seconds(FreezingDetectionTime))
        FreezingCommandDetected.Raise();
}

size_t OnlineCommandsHandler::BufferedCount() const { return _commandsReceivedTime.size(); }

// Also true for a slot that is completed but not yet emptied, such as one kept after a mismatch.
bool OnlineCommandsHandler::IsWaiting(int32_t playerIndex) const {
    for (const auto& p : _participants)
        if (p.Index == playerIndex) {
            auto it = _completionSources.find(p.UserId);
            return it != _completionSources.end() && it->second != nullptr;
        }
    return false;
}

} // namespace ClientGame
