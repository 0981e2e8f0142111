#pragma once
// The resynchronisation road of an online match. The command buffer's and the agent's signs
// of lost step ask for a resynchronisation on the main loop. Requests are asked at most
// MaxSyncsWithoutProgress times until the match is back (a snapshot applied whole, then a
// relayed decision taken), each later one after a longer wait; signs that come while a
// request's answer is awaited are dropped (the answer is a fresh snapshot); the next sign after
// the limit gives up.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "client/ClientGameAgent.hpp"
#include "client/OnlineCommandsHandler.hpp"
#include "platform/async/MainLoop.hpp"

namespace Scenes::GameRoom {

class MatchResync : public std::enable_shared_from_this<MatchResync> {
public:
    // Resynchronisations asked while the match does not move on; the next need gives up.
    static constexpr int MaxSyncsWithoutProgress = 3;
    // The wait before the second such request; it doubles for each one after.
    static constexpr Platform::Async::Duration FirstSyncBackOff = std::chrono::seconds(1);
    // Signs of lost step this soon after a request wait for its answer instead of asking again.
    static constexpr Platform::Async::Duration SyncAnswerWait = std::chrono::seconds(5);

    struct Road {
        // Whether there is a table to bring up to date and somebody to ask.
        std::function<bool()> canAsk;
        // Sends the request (which calls Asked).
        std::function<void()> ask;
        std::function<void(const std::string& why)> giveUp;
    };

    explicit MatchResync(Road road) : _road(std::move(road)) {}

    void Listen(std::shared_ptr<ClientGame::OnlineCommandsHandler> commands,
                std::shared_ptr<ClientGame::ClientGameAgent> agent);
    void Unlisten();
    // A sign of lost step.
    void Request();
    // A request went out.
    void Asked();
    // The server's snapshot came.
    void Answered() { _askedAt.reset(); }
    void Cancel();

private:
    Road _road;
    std::shared_ptr<ClientGame::OnlineCommandsHandler> _commands;
    std::shared_ptr<ClientGame::ClientGameAgent> _agent;
    uint64_t _unexpectedListener = 0, _freezingListener = 0, _stalledListener = 0,
             _takenListener = 0, _failedListener = 0, _divergedListener = 0,
             _resynchronisedListener = 0;
    int _syncsWithoutProgress = 0;
    // A request went out and no snapshot has been applied whole since: decisions taken meanwhile
    // are taken on a table that may still be out of step.
    bool _unconfirmed = false;
    Platform::Async::TimerId _timer = 0;
    // When the last request went out while its answer has not come.
    std::optional<Platform::Async::TimePoint> _askedAt;
};

} // namespace Scenes::GameRoom
