#pragma once
// The game server's part of a hosted match: its own copy of the rules engine deals, sends
// StartGameCommand to every person, relays each decision it accepts as a ClientEventCommand to
// every person, plays the bots' seats (and the seats of people who left or timed out) with our
// third-generation bots, answers SyncRequestCommand with a SyncCommand of its own snapshot, and
// passes chat commands to the chat relay when one is set, and
// ends the match with EndGameCommand and the records (Lose to a person knocked out, GameFinished
// to the rest, Timeout after too many missed decisions).
//
// A decision goes out only while the host's engine waits for it, so every client applies the
// same decisions in the same order: one that comes before the engine asks (the client a step
// ahead) waits for the question, a late or unexpected one is dropped. The players of a hosted
// match hear only the host, never each other's raw commands. All matches run on one
// host thread with a main loop of its own on a manual clock, moved by the wall clock times
// `speed` (tests make bots think fast). Public operations may be called from any thread.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "realtime/commands/RoomDataModel.hpp"
#include "rules/datamodel/TimesConfig.hpp"
#include "rules/room/RoomMode.hpp"
#include "wire/records/EndMatchRecords.hpp"

namespace Testing::FakeServer::Room {
class RoomServer;
}
namespace Testing::FakeServer::Chat {
class ChatRelay;
}

namespace Testing::FakeServer::Match {

struct HostOptions {
    double speed = 1;    // host seconds per wall second
    float delayTime = 3; // the start command's DelayTime
    GameLogic::DataModel::DecisionTimesConfig decisionTimes{15, 10, 10};
    GameLogic::DataModel::AnnouncementTimesConfig announcementTimes{0, 2.5f, 1, 6.25f, 3.25f, 2, 0};
    bool activeChat = true;
    // A person's decision is answered for them this long after its decision time (seconds of
    // the wall clock, as the person's are); zero: never (tests that want no time-outs).
    float timeoutGrace = 3;
    int maxTimeouts = 3;
    uint64_t seed = 1;
    // Holds each resynchronisation request until the match next announces a change of turn
    // and answers with the snapshot of that moment (tests of that snapshot); a request that
    // comes, or is held, while the match waits on a person's decision is answered then, and
    // so is one held when the match ends or sent after it.
    bool syncAtTurnChange = false;
};

// One seat of a match to host.
struct SeatInfo {
    std::string userId;
    std::string name;
    bool bot = false;
    int32_t avatar = 0;
    int32_t coins = 500; // the fixture user's
    int32_t trophy = 0;
    int32_t exp = 0;
    int32_t wins = 0;
    int32_t loses = 0;
};

struct MatchRules {
    Scenes::GameRoom::RoomMode mode = Scenes::GameRoom::RoomMode::Classic;
    int32_t entry = 0;
    int32_t prize = 0;
    int32_t winTrophies = 10;
    int32_t loseTrophies = 5;
    int32_t exp = 10;
};

// What a test reads of a hosted match.
struct MatchReport {
    bool started = false;
    bool ended = false;
    int32_t winner = -1;
    int32_t turns = 0;
    std::vector<std::string> relayed;      // every relayed decision, in order
    std::map<std::string, int> endReasons; // user -> EndGameReason sent
    std::map<std::string, int> timeouts;   // user -> decisions answered for them
    std::map<std::string, bool> left;      // user -> sent the leave packet
    int syncsAnswered = 0;
    int dropped = 0; // decisions that came when none was awaited
};

class MatchHost : public std::enable_shared_from_this<MatchHost> {
public:
    MatchHost(std::shared_ptr<Room::RoomServer> rooms, HostOptions options = {});
    ~MatchHost();
    MatchHost(const MatchHost&) = delete;
    MatchHost& operator=(const MatchHost&) = delete;

    // The matches' chat: its commands go to `chat` (which sends through the host's room server)
    // and every person of a hosted match is a member. Set before Start.
    void SetChat(std::shared_ptr<Chat::ChatRelay> chat);
    // Told each person's own result once, when the match sends it to them (the host thread):
    // the server keeps the figures it reports.
    using ResultSink = std::function<void(const NetworkAdapter::Entities::EndMatchUserResult&)>;
    void SetResultSink(ResultSink sink);
    // Starts the host thread and takes the room server's hooks.
    void Start();
    void Stop();

    const HostOptions& Options() const { return _options; }
    Room::RoomServer& Rooms() const { return *_rooms; }
    // Deals and starts the match: every person gets the start command on the room socket.
    void Host(const std::string& matchId, std::vector<SeatInfo> seats, MatchRules rules);
    // Whether `userId` is in a hosted match that has not ended for them.
    bool IsPlaying(const std::string& userId) const;
    std::optional<MatchReport> Report(const std::string& matchId) const;
    // Ends the match for one person at once with `reason` (the server's own decision).
    void EndFor(const std::string& matchId, const std::string& userId, int reason);

    struct Hosted;

private:
    void Post(std::function<void()> work);
    void Run();
    void OnClientMessage(const std::string& match, const std::string& user,
                         const std::string& json);
    void OnUserLeft(const std::string& match, const std::string& user);
    void Publish(const Hosted& hosted);
    void AnswerSync(Hosted& hosted, size_t seat);
    void RecordResult(const NetworkAdapter::Entities::EndMatchUserResult& result) const;
    // The match and the seat `user` holds in it; none (a null match) when either is unknown.
    // Host thread only.
    std::pair<std::shared_ptr<Hosted>, std::optional<size_t>> SeatIn(const std::string& match,
                                                                     const std::string& user) const;

    std::shared_ptr<Room::RoomServer> _rooms;
    std::shared_ptr<Chat::ChatRelay> _chat;
    HostOptions _options;
    std::thread _thread;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::vector<std::function<void()>> _inbox;
    bool _stop = false;
    bool _started = false;
    // Host thread only.
    std::map<std::string, std::shared_ptr<Hosted>> _matches;
    // Under the mutex: what tests and the matchmaker read.
    std::map<std::string, MatchReport> _reports;
    std::map<std::string, std::string> _playing; // user -> match, while it runs for them
    ResultSink _resultSink;                      // under the mutex
};

} // namespace Testing::FakeServer::Match
