/*
 * Turns signs of lost step into a limited series of resynchronisation requests. Listen hooks the
 * command buffer and the agent, and their signs are posted to the main loop, where Request decides
 * whether to drop the sign, ask now, ask later or give up. Two marks follow a sent request:
 * _askedAt holds back new requests until the snapshot comes or the wait runs out, and _unconfirmed
 * keeps the attempt count from being reset until the agent reports the table resynchronised.
 * Unlisten must be given the chance to run before another Listen, which overwrites the listener
 * ids.
 */
#include "rooms/online/MatchResync.hpp"

#include <fmt/format.h>

namespace Scenes::GameRoom {

void MatchResync::Listen(std::shared_ptr<ClientGame::OnlineCommandsHandler> commands,
                         std::shared_ptr<ClientGame::ClientGameAgent> agent) {
    _commands = std::move(commands);
    _agent = std::move(agent);
    // Listeners hold a weak pointer, so they neither keep this object alive nor touch it once it
    // is gone. The object must be owned by a shared_ptr; otherwise the lock fails and signs are
    // ignored.
    std::weak_ptr<MatchResync> self = weak_from_this();
    // Asked on the main loop: the freeze check may come from elsewhere.
    auto request = [self] {
        Platform::Async::MainLoop::Main().Post([self] {
            if (auto resync = self.lock()) resync->Request();
        });
    };
    if (_commands) {
        _unexpectedListener = _commands->UnexpectedCommandReceived.Add(request);
        _freezingListener = _commands->FreezingCommandDetected.Add(request);
        _stalledListener = _commands->StalledWaitDetected.Add(request);
        // A decision taken on a table known to be in step: the match is back.
        _takenListener = _commands->CommandTaken.Add([self] {
            if (auto resync = self.lock(); resync && !resync->_unconfirmed)
                resync->_syncsWithoutProgress = 0;
        });
    }
    if (_agent) {
        _failedListener = _agent->PhaseStepFailed.Add([request](std::exception_ptr) { request(); });
        _divergedListener = _agent->Diverged.Add([request](const std::string&) { request(); });
        _resynchronisedListener = _agent->Resynchronised.Add([self] {
            if (auto resync = self.lock()) resync->_unconfirmed = false;
        });
    }
}

void MatchResync::Unlisten() {
    Cancel();
    if (_commands) {
        _commands->UnexpectedCommandReceived.Remove(_unexpectedListener);
        _commands->FreezingCommandDetected.Remove(_freezingListener);
        _commands->StalledWaitDetected.Remove(_stalledListener);
        _commands->CommandTaken.Remove(_takenListener);
    }
    if (_agent) {
        _agent->PhaseStepFailed.Remove(_failedListener);
        _agent->Diverged.Remove(_divergedListener);
        _agent->Resynchronised.Remove(_resynchronisedListener);
    }
    _commands.reset();
    _agent.reset();
}

void MatchResync::Asked() {
    _askedAt = Platform::Async::MainLoop::Current().Clock().Now();
    _unconfirmed = true;
}

void MatchResync::Request() {
    // A pending timer already stands for a request, so further signs add neither a second one nor
    // an attempt.
    if (_timer || !_road.canAsk || !_road.canAsk()) return;
    auto& loop = Platform::Async::MainLoop::Current();
    if (_askedAt && loop.Clock().Now() - *_askedAt < SyncAnswerWait) return;
    if (_syncsWithoutProgress >= MaxSyncsWithoutProgress) {
        if (_road.giveUp)
            _road.giveUp(fmt::format("{} resynchronisations did not bring the match back",
                                     _syncsWithoutProgress));
        return;
    }
    // The first request goes out at once, the second after 1 second and the third after 2; the
    // next sign gives up.
    const auto wait = _syncsWithoutProgress == 0
                          ? Platform::Async::Duration::zero()
                          : FirstSyncBackOff * (1 << (_syncsWithoutProgress - 1));
    // Counted when the request is decided, not when it is sent, so a delayed one uses up its
    // attempt even if canAsk refuses it later.
    ++_syncsWithoutProgress;
    if (wait == Platform::Async::Duration::zero()) {
        if (_road.ask) _road.ask();
        return;
    }
    std::weak_ptr<MatchResync> self = weak_from_this();
    _timer = loop.ScheduleAfter(wait, [self] {
        auto resync = self.lock();
        if (!resync) return;
        // Cleared first, because a non-zero id would make Request drop later signs. canAsk is
        // tested again since the table may have gone during the wait.
        resync->_timer = 0;
        if (resync->_road.canAsk && resync->_road.canAsk() && resync->_road.ask)
            resync->_road.ask();
    });
}

void MatchResync::Cancel() {
    if (!_timer) return;
    // The loop may already be gone at shutdown; the id is cleared all the same. The attempt count
    // is kept.
    if (auto* loop = Platform::Async::MainLoop::TryCurrent()) loop->CancelTimer(_timer);
    _timer = 0;
}

} // namespace Scenes::GameRoom
