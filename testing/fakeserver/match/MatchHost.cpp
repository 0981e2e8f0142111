/*
 * Plays hosted matches to their end on one thread, with a real game engine for each match and bots
 * for the seats no person answers. Calls from outside and the room server's messages become
 * closures in an inbox; the thread runs them between steps of its own main loop, whose clock is
 * advanced by wall time multiplied by the speed option. When the engine needs a decision, the
 * solver opens a slot for the seat and waits until a client's command, a bot or a cancellation
 * completes it; a delivered decision is relayed to the people in the match before the engine sees
 * it. The live matches belong to that thread and are used without a lock, while the mutex guards
 * the inbox, the published reports, the record of who is playing and the result sink. The chat
 * relay and the room callbacks have to be in place before matches are hosted.
 */
#include "testing/fakeserver/match/MatchHost.hpp"

#include <algorithm>
#include <deque>

#include "client/BotMatch.hpp"
#include "client/ClientGameAgent.hpp"
#include "client/DecisionRequests.hpp"
#include "client/HeadlessAnnouncementBus.hpp"
#include "client/players/DummyPlayerDecisionsHandler.hpp"
#include "client/players/ThirdGenerationBot.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/async/Random.hpp"
#include "realtime/commands/GameSerializer.hpp"
#include "realtime/commands/InteractionCommands.hpp"
#include "realtime/commands/ServerCommands.hpp"
#include "testing/fakeserver/chat/ChatRelay.hpp"
#include "testing/fakeserver/room/RoomServer.hpp"

namespace Testing::FakeServer::Match {

using namespace GameLogic;
using namespace GameLogic::DataModel;
using namespace Network::Game::Room::Commands;
using namespace Network::Game::Room::Commands::ClientCommands;
using namespace Network::Game::Room::Commands::ServerCommands;
using Network::Game::Room::Commands::DataModel::EndGameReason;
using Network::Game::Room::Commands::DataModel::Participant;
using Network::Game::Room::Commands::Serializer::GameSerializer;
using NetworkAdapter::Entities::EndMatchResult;
using NetworkAdapter::Entities::EndMatchUserResult;
using NetworkAdapter::Entities::MatchResult;
using Platform::Async::Task;
using Platform::Async::TaskCompletionSource;

namespace {

class HostSolver;

// A client is at most a step or two ahead; more decisions before the engine asks are dropped.
constexpr size_t MaxEarlyDecisions = 4;

// One open question to a seat. The solver's coroutine waits on the source; whoever completes it
// first gives the answer, and later attempts have no effect because they go through the Try calls.
struct Slot {
    TaskCompletionSource<ClientGameCommandPtr> source;
    // Tells whether a command is of the type this question wants. A plain function pointer is
    // enough, as the lambda stored here captures nothing, and it lets code outside the solver's
    // template test the type.
    bool (*accepts)(const ClientGameCommand&) = nullptr;
    // Answers the decision with the seat's bot (a bot's seat, a person who left or timed out).
    std::function<void()> playByBot;
    // Set just before the bot is asked. The time limit, a departure and an end sent to the person
    // can all ask for the bot on the same slot, and this lets the first one through. Once it is
    // set, the person's own command is dropped.
    bool botAsked = false;
};

} // namespace

// The state of one match, used on the host's thread. The match map owns it; the engine's and bus's
// handlers, timers and slots hold weak pointers, so they do not prolong its life and must check
// that it still exists.
struct MatchHost::Hosted : std::enable_shared_from_this<MatchHost::Hosted> {
    struct SeatState {
        SeatInfo info;
        bool byBot = false;   // the host answers this seat
        bool endSent = false; // the match ended for this person
        // Stops messages to the person. A seat that is merely played by the bot after a loss or a
        // timeout still receives the relayed commands, because this stays false.
        bool left = false;
        int timeouts = 0;
    };

    MatchHost* host = nullptr;
    std::string matchId;
    MatchRules rules;
    std::vector<SeatState> seats;
    std::vector<Participant> participants;
    std::shared_ptr<ClientGame::ClientGameAgent> agent;
    std::shared_ptr<ClientGame::HeadlessAnnouncementBus> bus;
    // Both are indexed by seat and have an entry for each seat, people's included, since a bot may
    // have to take over any of them in mid-match. The fallbacks answer when the first bot throws.
    std::vector<AI::IPlayerDecisionsHandlerPtr> bots, fallbacks;
    std::shared_ptr<Phase::IGameRequirementSolver> solver;
    CtsPtr operation = std::make_shared<CancellationTokenSource>();
    Task<> running;
    // The open slot of each seat, one at most. Callbacks that outlive their question compare the
    // slot found here with their own before acting, so they cannot touch a newer question of the
    // same seat.
    std::map<int32_t, std::shared_ptr<Slot>> pending;
    // A person's decisions that came before the host's engine asked for them (a client may be
    // a step ahead), in order; and, per seat and command type, until when an answer to a
    // window that closed meanwhile counts as late.
    std::map<int32_t, std::deque<ClientGameCommandPtr>> early;
    std::map<std::pair<int32_t, std::string>, Platform::Async::TimePoint> lateUntil;
    MatchReport report;
    Platform::Async::TimerId startTimer = 0;
    // Seats whose resynchronisation request waits for the next change of turn, or for a
    // person's decision, whichever comes first (no change of turn may come before it).
    std::vector<size_t> heldSyncs;
    void AnswerHeldSyncs();
    // True while some open question needs a human answer. A person's seat that the bot has taken
    // over does not count, as it will be answered without anyone's help.
    bool WaitsOnAPerson() const {
        for (const auto& [seat, slot] : pending)
            if (IsPerson(static_cast<size_t>(seat)) && !seats[static_cast<size_t>(seat)].byBot)
                return true;
        return false;
    }

    bool IsPerson(size_t seat) const { return seat < seats.size() && !seats[seat].info.bot; }
    // An answer to a window of the seat that closed a moment ago is late, not early for the
    // next window of its kind.
    bool IsLate(int32_t seat, const ClientGameCommand& decision) const {
        // The deadline is in the loop's time, not wall time. An expired entry may stay in the map:
        // it simply compares as past, and the next closed window of that kind overwrites it.
        auto it = lateUntil.find({seat, std::string(decision.TypeName())});
        auto* loop = Platform::Async::MainLoop::TryCurrent();
        return it != lateUntil.end() && loop && loop->Clock().Now() < it->second;
    }

    // Silently does nothing for a bot's seat, a seat out of range or a person who has left, so
    // callers can loop over all seats without checks of their own.
    void SendTo(size_t seat, const std::string& json) const {
        if (!IsPerson(seat) || seats[seat].left) return;
        host->_rooms->SendReliable(matchId, seats[seat].info.userId, json);
    }
    void SendToPeople(const std::string& json) const {
        for (size_t seat = 0; seat < seats.size(); ++seat)
            SendTo(seat, json);
    }
    std::optional<size_t> SeatOf(const std::string& userId) const {
        for (size_t seat = 0; seat < seats.size(); ++seat)
            if (seats[seat].info.userId == userId) return seat;
        return std::nullopt;
    }

    // Answers the seat's open question. The slot leaves the map before its source is completed, so
    // that a new question for the same seat, should the engine go on at once, is not the one
    // erased. The command goes to everyone, its sender included, before the engine can act on it.
    void Deliver(int32_t seat, ClientGameCommandPtr command) {
        auto it = pending.find(seat);
        if (it == pending.end()) return;
        auto slot = it->second;
        pending.erase(it);
        const auto json = GameSerializer::Serialize(ClientEventCommand(command));
        report.relayed.push_back(json);
        SendToPeople(json);
        slot->source.TrySetResult(std::move(command));
        host->Publish(*this);
    }

    EndMatchUserResult ResultOf(size_t seat, bool won) const {
        const auto& info = seats[seat].info;
        EndMatchUserResult r;
        r.UserId = info.userId;
        r.Name = info.name;
        r.AvatarId = info.avatar;
        r.MatchResult = won ? MatchResult::Winner : MatchResult::Looser;
        r.CoinsBefor = info.coins;
        // The entry is charged to winner and loser alike. With 1000 coins, an entry of 100 and a
        // prize of 180, the winner ends with 1000 - 100 + 180 = 1080 and a loser with 900.
        r.CoinsAfter = info.coins - rules.entry + (won ? rules.prize : 0);
        r.TrophyBefor = info.trophy;
        // A loser's trophies stop at zero: with 5 trophies and a loss of 8, max(0, 5 - 8) gives 0.
        r.TrophyAfter =
            won ? info.trophy + rules.winTrophies : std::max(0, info.trophy - rules.loseTrophies);
        r.XpBefor = info.exp;
        r.XpAfter = info.exp + rules.exp;
        r.Wins = info.wins + (won ? 1 : 0);
        r.Loses = info.loses + (won ? 0 : 1);
        return r;
    }

    // The person's own result among those sent to them, to the server's records.
    void Record(size_t seat, const std::optional<EndMatchResult>& data) const {
        // An end without result data, as for a match that could not start, leaves the records
        // untouched.
        if (!data) return;
        for (const auto& r : data->EndUsersResult)
            if (r.UserId.value_or("") == seats[seat].info.userId) host->RecordResult(r);
    }

    // Ends the match for one person while it goes on for the others. The first call for a seat
    // wins, so the person gets one end command and one recorded result. The seat is handed to the
    // bot before the open question is looked up, and the bot answers that question at once so that
    // the engine does not wait for someone who is out.
    void EndFor(size_t seat, EndGameReason reason, std::optional<EndMatchResult> data) {
        if (!IsPerson(seat) || seats[seat].endSent) return;
        seats[seat].endSent = true;
        Record(seat, data);
        seats[seat].byBot = true;
        report.endReasons[seats[seat].info.userId] = static_cast<int>(reason);
        SendTo(seat, GameSerializer::Serialize(EndGameCommand(reason, std::move(data))));
        if (auto it = pending.find(static_cast<int32_t>(seat)); it != pending.end())
            if (it->second->playByBot) it->second->playByBot();
        host->Publish(*this);
    }

    // Runs after each turn's result. A person whose player is now fired gets a losing result
    // straight away instead of at the end of the match; the sent mark keeps later turns from
    // repeating it.
    void OnResulted() {
        ++report.turns;
        for (size_t seat = 0; seat < seats.size(); ++seat) {
            if (!IsPerson(seat) || seats[seat].endSent) continue;
            auto player = agent->GetIZelkPlayer(static_cast<int32_t>(seat));
            if (!player || !player->IsFired()) continue;
            EndMatchResult data;
            data.EndUsersResult.push_back(ResultOf(seat, false));
            EndFor(seat, EndGameReason::Lose, std::move(data));
        }
        host->Publish(*this);
    }

    // Sends the full table, with all seats and bots included, to the people still in the match.
    // Those who lost, timed out or left earlier already carry the sent mark and are skipped, so
    // their result is not recorded twice.
    void OnEnded(const PlayerData& winner) {
        report.ended = true;
        report.winner = winner.Index;
        // No change of turn comes any more: a held request is answered before the end.
        AnswerHeldSyncs();
        EndMatchResult data;
        for (size_t seat = 0; seat < seats.size(); ++seat)
            data.EndUsersResult.push_back(
                ResultOf(seat, static_cast<int32_t>(seat) == winner.Index));
        for (size_t seat = 0; seat < seats.size(); ++seat)
            if (IsPerson(seat) && !seats[seat].endSent) {
                seats[seat].endSent = true;
                Record(seat, data);
                report.endReasons[seats[seat].info.userId] =
                    static_cast<int>(EndGameReason::GameFinished);
                SendTo(seat, GameSerializer::Serialize(
                                 EndGameCommand(EndGameReason::GameFinished, data)));
            }
        host->Publish(*this);
    }

    // Counts a missed decision and warns the person, also on the last one. With a limit of 2, the
    // first miss brings a warning; the second brings a warning and then the end with a losing
    // result. Answering in time does not reset the count.
    void TimedOut(int32_t seat) {
        auto& state = seats[static_cast<size_t>(seat)];
        ++state.timeouts;
        report.timeouts[state.info.userId] = state.timeouts;
        SendTo(static_cast<size_t>(seat),
               GameSerializer::Serialize(TimeoutWarningCommand(
                   static_cast<float>(host->_options.maxTimeouts), state.timeouts)));
        if (state.timeouts >= host->_options.maxTimeouts) {
            EndMatchResult data;
            data.EndUsersResult.push_back(ResultOf(static_cast<size_t>(seat), false));
            EndFor(static_cast<size_t>(seat), EndGameReason::Timeout, std::move(data));
        }
    }

    // Run calls this while its loop still exists, as the start timer has to be cancelled on that
    // loop. The engine's token is cancelled first; slots still open after that are cancelled
    // directly, so no coroutine is left waiting.
    void Stop() {
        if (startTimer)
            if (auto* loop = Platform::Async::MainLoop::TryCurrent()) loop->CancelTimer(startTimer);
        if (!operation->IsCancellationRequested()) operation->Cancel();
        for (auto& [seat, slot] : pending)
            slot->source.TrySetCanceled();
        pending.clear();
    }
};

namespace {

// Every seat's decision through the host: the seat's bot answers where the host plays it, the
// person's relayed command otherwise (answered by the bot after the decision time and grace).
class HostSolver final : public ClientGame::RequestSolver<HostSolver> {
public:
    // `speed`: host seconds per wall second; a person's time is wall time.
    HostSolver(std::weak_ptr<MatchHost::Hosted> hosted, float grace, double speed)
        : _hosted(std::move(hosted)), _grace(grace), _speed(speed) {}

    // Opens a slot for the seat and suspends until it is completed. The answer may come from the
    // early queue, the seat's bot, a client's message through Deliver, or the bot once the time is
    // up. The request is taken by value because the coroutine and its callbacks outlive the call.
    template <typename Request>
    Task<Phase::RequirementData<typename Request::Command::DataType>>
    Resolve(int32_t seat, float decisionTime, CtsPtr ct, Request request) {
        using Command = typename Request::Command;
        using Value = typename Command::DataType;
        auto hosted = _hosted.lock();
        if (!hosted) throw Platform::Async::OperationCanceledException();
        auto slot = std::make_shared<Slot>();
        slot->accepts = [](const ClientGameCommand& c) {
            return dynamic_cast<const Command*>(&c) != nullptr;
        };
        // The slot stores a function that refers back to the slot; a strong pointer there would
        // form a cycle and keep both alive.
        std::weak_ptr<MatchHost::Hosted> weak = hosted;
        std::weak_ptr<Slot> weakSlot = slot;
        slot->playByBot = [weak, weakSlot, seat, ct, request] {
            auto h = weak.lock();
            auto s = weakSlot.lock();
            if (!h || !s || s->botAsked) return;
            s->botAsked = true;
            AskBot<Request>(h, s, seat, ct, request, false);
        };
        // A seat has one question at a time. If an older one is still open, its coroutine is ended
        // as cancelled rather than left waiting for a slot nobody can find any more.
        if (auto old = hosted->pending.find(seat); old != hosted->pending.end())
            old->second->source.TrySetCanceled();
        hosted->pending[seat] = slot;
        // The new slot has to be in the map before this test. If a person must now decide, the
        // turn may not change until they do, so a client waiting to resynchronise gets its answer
        // now.
        if (hosted->WaitsOnAPerson()) hosted->AnswerHeldSyncs();
        const double speed = _speed;
        // Runs when the engine withdraws the question. The slot is compared with the one in the
        // map, so cancelling an old question leaves its successor alone. The three seconds are
        // wall time: at speed 10 the deadline lies 30 loop seconds ahead.
        auto registration = TokenOf(ct).Register([weak, weakSlot, seat, speed] {
            auto h = weak.lock();
            auto s = weakSlot.lock();
            if (!s) return;
            if (h)
                if (auto it = h->pending.find(seat); it != h->pending.end() && it->second == s) {
                    h->pending.erase(it);
                    // The window closed unanswered: an answer already on its way is late.
                    if (auto* loop = Platform::Async::MainLoop::TryCurrent())
                        h->lateUntil[{seat, std::string(Command::Name)}] =
                            loop->Clock().Now() + Platform::Async::Seconds(3 * speed);
                }
            s->source.TrySetCanceled();
        });
        Platform::Async::TimerId timer = 0;
        const auto& state = hosted->seats[static_cast<size_t>(seat)];
        // A decision the person sent before the engine asked.
        auto& early = hosted->early[seat];
        // Commands of another type ahead of the wanted one are dropped, and those behind it stay
        // for later questions. With A, B, C queued and B asked for, A is dropped, B is delivered
        // and C remains. If none fits, the queue ends up empty.
        while (!early.empty() && !(state.info.bot || state.byBot)) {
            auto first = early.front();
            early.pop_front();
            if (!slot->accepts(*first)) {
                ++hosted->report.dropped;
                continue;
            }
            hosted->Deliver(seat, first);
            break;
        }
        // An early command, or a token that was already cancelled, has completed the slot: neither
        // bot nor timer is needed.
        if (slot->source.GetTask().IsCompleted()) {
        } else if (state.info.bot || state.byBot) {
            slot->playByBot();
        } else if (_grace > 0) {
            // People decide in wall time, so the loop's delay is scaled up: 10 seconds plus 2 of
            // grace at speed 5 is 60 loop seconds, or 12 on the wall. With a grace of zero or less
            // there is no timer, and the question stays open until an answer or a cancellation.
            timer = Platform::Async::MainLoop::Current().ScheduleAfter(
                Platform::Async::Seconds((decisionTime + _grace) * _speed), [weak, weakSlot, seat] {
                    auto h = weak.lock();
                    auto s = weakSlot.lock();
                    // If the bot was asked meanwhile, because the person left or their match
                    // ended, this is not counted as a timeout.
                    if (!h || !s || s->botAsked) return;
                    h->TimedOut(seat);
                    // When this timeout was the last one allowed, ending the person's match has
                    // already asked the bot, and the second request is stopped by the slot's mark.
                    if (s->playByBot) s->playByBot();
                });
        }
        // Without this the suspended coroutine would keep the match alive for as long as it waits.
        hosted.reset();
        auto task = slot->source.GetTask();
        ClientGameCommandPtr command;
        std::exception_ptr failure;
        // The failure is kept rather than passed on at once, so that the timer and the
        // registration are released on both paths.
        try {
            command = co_await task;
        } catch (...) {
            failure = std::current_exception();
        }
        if (timer)
            if (auto* loop = Platform::Async::MainLoop::TryCurrent()) loop->CancelTimer(timer);
        registration.Dispose();
        // Drops the captured request and token with the question. Callers therefore test the
        // function before they call it.
        slot->playByBot = nullptr;
        if (failure) std::rethrow_exception(failure);
        // The unchecked cast holds because a person's command has passed the slot's type test and
        // a bot's answer is built as this very command type.
        co_return Phase::RequirementData<Value>(std::static_pointer_cast<Command>(command)->Data);
    }

private:
    // Asks the seat's bot and delivers its answer as if the seat's user had sent it, so clients
    // see no difference. An ordinary failure leads to one more try with the fallback handler; the
    // flag keeps that try from starting another.
    template <typename Request>
    static void AskBot(const std::shared_ptr<MatchHost::Hosted>& hosted,
                       const std::shared_ptr<Slot>& slot, int32_t seat, CtsPtr ct, Request request,
                       bool fallback) {
        using Command = typename Request::Command;
        using Value = typename Command::DataType;
        auto& handlers = fallback ? hosted->fallbacks : hosted->bots;
        Task<Value> ask;
        try {
            // A handler may throw before it returns a task. Turning that into a failed task sends
            // both kinds of failure through the same callback below.
            ask = request.Ask(*handlers.at(static_cast<size_t>(seat)), ct);
        } catch (...) {
            ask = Task<Value>::FromException(std::current_exception());
        }
        std::weak_ptr<MatchHost::Hosted> weak = hosted;
        std::weak_ptr<Slot> weakSlot = slot;
        const std::string user = hosted->seats[static_cast<size_t>(seat)].info.userId;
        Platform::Async::ForgetAndCallBack<Value>(
            std::move(ask),
            [weak, weakSlot, seat, user](const Value& answer) {
                auto h = weak.lock();
                auto s = weakSlot.lock();
                if (!h || !s) return;
                auto it = h->pending.find(seat);
                // The question may have been closed or replaced while the bot was thinking; its
                // answer is then discarded.
                if (it == h->pending.end() || it->second != s) return;
                h->Deliver(seat, std::make_shared<Command>(user, answer));
            },
            [weak, weakSlot, seat, ct, request, fallback](std::exception_ptr error) {
                try {
                    std::rethrow_exception(error);
                } catch (const Platform::Async::OperationCanceledException&) {
                    // A cancelled bot is not a broken one: the question was withdrawn, so no other
                    // answer is wanted.
                    return;
                } catch (...) {
                }
                Platform::Log::Warning("fake match host: a bot failed ({}); a random answer",
                                       Platform::Async::DescribeException(error));
                auto h = weak.lock();
                auto s = weakSlot.lock();
                if (h && s && !fallback) AskBot<Request>(h, s, seat, ct, request, true);
            });
    }

    std::weak_ptr<MatchHost::Hosted> _hosted;
    float _grace;
    double _speed;
};

} // namespace

MatchHost::MatchHost(std::shared_ptr<Room::RoomServer> rooms, HostOptions options)
    : _rooms(std::move(rooms)), _options(options) {}

MatchHost::~MatchHost() { Stop(); }

void MatchHost::SetChat(std::shared_ptr<Chat::ChatRelay> chat) {
    // The relay is read without the lock, both in Host and on the host's thread, so it should be
    // set before Start. People of matches hosted earlier are not added to it afterwards.
    if (chat) chat->SendThrough(*_rooms);
    _chat = std::move(chat);
}

// Needs the host to be owned by a shared pointer. The room server gets weak pointers and so does
// not keep the host alive; the thread uses the bare pointer, which holds because Stop joins it. A
// second call does nothing, and neither does a call after Stop, so a host cannot be restarted.
void MatchHost::Start() {
    {
        std::lock_guard lock(_mutex);
        if (_started) return;
        _started = true;
    }
    std::weak_ptr<MatchHost> weak = shared_from_this();
    _rooms->SetOnClientMessage(
        [weak](const std::string& match, const std::string& user, const std::string& json) {
            if (auto self = weak.lock()) self->OnClientMessage(match, user, json);
        });
    _rooms->SetOnUserLeft([weak](const std::string& match, const std::string& user) {
        if (auto self = weak.lock()) self->OnUserLeft(match, user);
    });
    _thread = std::thread([this] { Run(); });
}

// Does nothing before Start or on a second call. It must not be called on the host's own thread,
// as that thread would then have to join itself.
void MatchHost::Stop() {
    {
        std::lock_guard lock(_mutex);
        if (!_started || _stop) return;
        _stop = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
}

void MatchHost::Post(std::function<void()> work) {
    {
        std::lock_guard lock(_mutex);
        // Work posted after the stop is discarded. Work posted before Start waits in the inbox
        // until the thread runs.
        if (_stop) return;
        _inbox.push_back(std::move(work));
    }
    _wake.notify_all();
}

// The loop is created here so that it belongs to this thread. Each round runs the posted work,
// then whatever that made ready, then the timers that have come due.
void MatchHost::Run() {
    auto clock = std::make_shared<Platform::Async::ManualGameClock>();
    Platform::Async::MainLoop loop(clock);
    auto last = std::chrono::steady_clock::now();
    for (;;) {
        std::vector<std::function<void()>> work;
        {
            std::unique_lock lock(_mutex);
            // The short time limit keeps the clock moving when no work arrives; without it, timers
            // would wait for the next message.
            _wake.wait_for(lock, std::chrono::milliseconds(2),
                           [this] { return _stop || !_inbox.empty(); });
            if (_stop) break;
            // The work is taken out and run without the lock, since closures publish reports and
            // so take the same mutex.
            work.swap(_inbox);
        }
        for (auto& w : work)
            w();
        loop.Poll();
        const auto now = std::chrono::steady_clock::now();
        const auto wall = std::chrono::duration<double>(now - last).count();
        last = now;
        // Scales the wall time since the last round: 2 ms at speed 10 advances the loop by 20 ms.
        // Time spent on the work itself counts too.
        loop.Advance(std::chrono::duration_cast<Platform::Async::Duration>(
            std::chrono::duration<double>(wall * _options.speed)));
    }
    // The order matters: all matches are cancelled, the loop then lets their coroutines finish
    // while the engines still exist, and only after that are the engines disposed of and the
    // matches released. The last poll runs what the release has queued.
    for (auto& [id, hosted] : _matches)
        hosted->Stop();
    loop.Poll();
    for (auto& [id, hosted] : _matches)
        if (hosted->agent) hosted->agent->Dispose();
    _matches.clear();
    loop.Poll();
}

// The room, the empty report and the players' marks are set on the caller's thread, so Report and
// IsPlaying know the match as soon as this returns. The engine is built later, on the host's
// thread.
void MatchHost::Host(const std::string& matchId, std::vector<SeatInfo> seats, MatchRules rules) {
    _rooms->SetHosted(matchId);
    {
        std::lock_guard lock(_mutex);
        _reports[matchId] = MatchReport{};
        for (const auto& s : seats)
            if (!s.bot) _playing[s.userId] = matchId;
    }
    if (_chat)
        for (const auto& s : seats)
            if (!s.bot) _chat->AddMember(matchId, s.userId);
    Post([this, matchId, seats = std::move(seats), rules] {
        auto hosted = std::make_shared<Hosted>();
        hosted->host = this;
        hosted->matchId = matchId;
        hosted->rules = rules;
        std::vector<std::string> names;
        for (size_t i = 0; i < seats.size(); ++i) {
            Hosted::SeatState state;
            state.info = seats[i];
            hosted->seats.push_back(state);
            Participant p;
            p.Bot = seats[i].bot;
            p.UserId = seats[i].userId;
            p.Username = seats[i].name;
            p.AvatarId = seats[i].avatar;
            p.Index = static_cast<int32_t>(i);
            p.Trophy = seats[i].trophy;
            p.Wins = seats[i].wins;
            p.Loses = seats[i].loses;
            hosted->participants.push_back(p);
            names.push_back(p.Username);
        }
        // Mixes the match id into the seed, so the same seed and id give the same deal again while
        // matches under one seed differ. From seed 1, the id "ab" gives 1 * 131 + 97 = 228, then
        // 228 * 131 + 98 = 29966. Overflow simply wraps, as the type is unsigned.
        uint64_t seed = _options.seed;
        for (char c : matchId)
            seed = seed * 131 + static_cast<unsigned char>(c);
        Platform::Async::Random random(seed);
        auto deal = ClientGame::BotMatch::RandomDeal(static_cast<int32_t>(seats.size()), random);

        hosted->agent = std::make_shared<ClientGame::ClientGameAgent>(
            std::make_shared<ClientGame::SilentLogger>(), rules.mode);
        hosted->bus = std::make_shared<ClientGame::HeadlessAnnouncementBus>();
        hosted->agent->InitPlayersCount(static_cast<int32_t>(seats.size()), names);
        for (size_t seat = 0; seat < seats.size(); ++seat) {
            auto player = hosted->agent->GetIZelkPlayer(static_cast<int32_t>(seat));
            hosted->bots.push_back(std::make_shared<ClientGame::Players::ThirdGenerationBot>(
                player, *hosted->agent, *hosted->bus, hosted->participants));
            hosted->fallbacks.push_back(
                std::make_shared<ClientGame::Players::DummyPlayerDecisionsHandler>(player,
                                                                                   *hosted->agent));
        }
        std::weak_ptr<Hosted> weak = hosted;
        hosted->agent->Resulted.Add([weak](const TurnResultPtr&, float) {
            if (auto h = weak.lock()) h->OnResulted();
        });
        hosted->agent->GameEnded.Add([weak](const PlayerData& winner, float) {
            if (auto h = weak.lock()) h->OnEnded(winner);
        });
        hosted->bus->TurnHolderChanged().Add([weak, this](int32_t, float) {
            auto h = weak.lock();
            if (!h) return;
            h->AnswerHeldSyncs();
        });
        hosted->solver = std::make_shared<HostSolver>(weak, _options.timeoutGrace, _options.speed);

        StartGameCommand start(
            deal, hosted->participants, _options.decisionTimes, _options.announcementTimes,
            _options.delayTime,
            Network::Game::Room::Commands::DataModel::MatchConfig{_options.activeChat});
        hosted->SendToPeople(GameSerializer::Serialize(start));
        hosted->report.started = true;
        // From here on client messages find their seat. The engine has not asked anything yet, so
        // decisions that arrive during the start delay go to the early queue.
        _matches[matchId] = hosted;
        Publish(*hosted);
        // Play starts when the clients start theirs.
        hosted->startTimer = Platform::Async::MainLoop::Current().ScheduleAfter(
            Platform::Async::Seconds(_options.delayTime), [weak, deal, this] {
                auto h = weak.lock();
                if (!h) return;
                // The timer has fired, so Stop must not try to cancel it.
                h->startTimer = 0;
                h->running = h->agent->Start(deal, 0, h->solver, h->bus, _options.announcementTimes,
                                             _options.decisionTimes, true, h->operation, false);
                Platform::Async::ForgetAndCallBack<void>(
                    h->running, [] {},
                    [](std::exception_ptr error) {
                        try {
                            std::rethrow_exception(error);
                        } catch (const Platform::Async::OperationCanceledException&) {
                        } catch (...) {
                            Platform::Log::Error("fake match host: the match stopped: {}",
                                                 Platform::Async::DescribeException(error));
                        }
                    });
            });
    });
}

// Gives both the match and the seat or neither, so callers test the match alone before they use
// the seat. It reads the match map without a lock and belongs on the host's thread.
std::pair<std::shared_ptr<MatchHost::Hosted>, std::optional<size_t>>
MatchHost::SeatIn(const std::string& match, const std::string& user) const {
    auto it = _matches.find(match);
    if (it == _matches.end()) return {};
    auto seat = it->second->SeatOf(user);
    if (!seat) return {};
    return {it->second, seat};
}

void MatchHost::Hosted::AnswerHeldSyncs() {
    // The list is emptied before the answers go out, so each held request is answered once even if
    // another is added meanwhile.
    for (size_t seat : std::exchange(heldSyncs, {}))
        host->AnswerSync(*this, seat);
}

// Sends the engine's state as it is at this moment, not as it was when the client asked; a held
// request thus gets the newer state.
void MatchHost::AnswerSync(Hosted& hosted, size_t seat) {
    ++hosted.report.syncsAnswered;
    hosted.SendTo(seat, GameSerializer::Serialize(SyncCommand(hosted.agent->GetGamePhasesData())));
    Publish(hosted);
}

void MatchHost::OnClientMessage(const std::string& match, const std::string& user,
                                const std::string& json) {
    Post([this, match, user, json] {
        auto [hosted, seat] = SeatIn(match, user);
        if (!hosted) return;
        CommandPtr command;
        try {
            command = GameSerializer::DeserializeCommand(json);
        } catch (const std::exception& e) {
            Platform::Log::Warning("fake match host: unreadable command from {}: {}", user,
                                   e.what());
            return;
        }
        if (auto chat = std::dynamic_pointer_cast<
                Network::Game::Room::Commands::Chat::ClientCommands::ClientChatCommand>(command)) {
            if (_chat) _chat->Handle(match, user, *chat);
            return;
        }
        if (std::dynamic_pointer_cast<SyncRequestCommand>(command)) {
            // Holding is possible only while play moves on by itself. If a person is being waited
            // for, or the match has ended, no change of turn may follow and the client could wait
            // in vain, so it is answered at once.
            if (_options.syncAtTurnChange && !hosted->WaitsOnAPerson() && !hosted->report.ended) {
                hosted->heldSyncs.push_back(*seat);
                return;
            }
            AnswerSync(*hosted, *seat);
            return;
        }
        if (auto like = std::dynamic_pointer_cast<ClientLikeCommand>(command)) {
            hosted->SendToPeople(
                GameSerializer::Serialize(ServerLikeCommand(user, like->LikeeUserId)));
            return;
        }
        auto decision = std::dynamic_pointer_cast<ClientGameCommand>(command);
        if (!decision) return;
        // The authenticated user decides, whatever the command says.
        decision->UserId = user;
        const auto index = static_cast<int32_t>(*seat);
        auto slot = hosted->pending.find(index);
        // Nothing is queued for a seat the bot plays, and a late answer must not be taken for the
        // next question of its kind. When the queue is full, the decision falls through and is
        // dropped below.
        if (!hosted->seats[*seat].byBot && slot == hosted->pending.end() &&
            !hosted->IsLate(index, *decision)) {
            // The person's client is a step ahead: the decision waits for the engine's question.
            auto& early = hosted->early[index];
            if (early.size() < MaxEarlyDecisions) {
                early.push_back(decision);
                return;
            }
        }
        // A command of the wrong type for the open question is dropped as well, not kept for
        // later. The report is published here because the count of dropped commands has changed.
        if (hosted->seats[*seat].byBot || slot == hosted->pending.end() || slot->second->botAsked ||
            !slot->second->accepts(*decision)) {
            ++hosted->report.dropped;
            Publish(*hosted);
            return;
        }
        hosted->Deliver(index, decision);
    });
}

// The person gets no end command and no recorded result. Marking the end as sent keeps later turns
// and the match's end from producing one, and lets Publish release them for another match. The bot
// takes over the open question at once.
void MatchHost::OnUserLeft(const std::string& match, const std::string& user) {
    Post([this, match, user] {
        auto [hosted, seat] = SeatIn(match, user);
        if (!hosted) return;
        auto& state = hosted->seats[*seat];
        state.left = true;
        state.byBot = true;
        state.endSent = true;
        hosted->report.left[user] = true;
        if (auto slot = hosted->pending.find(static_cast<int32_t>(*seat));
            slot != hosted->pending.end() && slot->second->playByBot)
            slot->second->playByBot();
        Publish(*hosted);
    });
}

void MatchHost::EndFor(const std::string& matchId, const std::string& userId, int reason) {
    Post([this, matchId, userId, reason] {
        auto [hosted, seat] = SeatIn(matchId, userId);
        if (!hosted) return;
        std::optional<EndMatchResult> data;
        // A match that failed to start carries no result, so nothing is recorded and the entry is
        // not charged. For other reasons the person is given a loss.
        if (reason != static_cast<int>(EndGameReason::StartingMatchError)) {
            data.emplace();
            data->EndUsersResult.push_back(hosted->ResultOf(*seat, false));
        }
        hosted->EndFor(*seat, static_cast<EndGameReason>(reason), std::move(data));
    });
}

void MatchHost::SetResultSink(ResultSink sink) {
    std::lock_guard lock(_mutex);
    _resultSink = std::move(sink);
}

// The sink is copied under the lock and called outside it, so it may itself call the host's
// locking methods without a deadlock. It runs on the host's thread.
void MatchHost::RecordResult(const EndMatchUserResult& result) const {
    ResultSink sink;
    {
        std::lock_guard lock(_mutex);
        sink = _resultSink;
    }
    if (sink) sink(result);
}

// Copies the report to where other threads can read it, so it has to follow each change they
// should see. A person is released once their part or the whole match is over, but only if their
// mark still names this match: someone who lost early and joined another one keeps the newer mark.
void MatchHost::Publish(const Hosted& hosted) {
    std::lock_guard lock(_mutex);
    _reports[hosted.matchId] = hosted.report;
    for (const auto& s : hosted.seats) {
        if (s.info.bot) continue;
        auto it = _playing.find(s.info.userId);
        if ((s.endSent || hosted.report.ended) && it != _playing.end() &&
            it->second == hosted.matchId)
            _playing.erase(it);
    }
}

bool MatchHost::IsPlaying(const std::string& userId) const {
    std::lock_guard lock(_mutex);
    return _playing.count(userId) != 0;
}

// Returns a copy of the report as last published, or nothing for an unknown id. Reports remain
// available after the match has ended and after the host has stopped.
std::optional<MatchReport> MatchHost::Report(const std::string& matchId) const {
    std::lock_guard lock(_mutex);
    auto it = _reports.find(matchId);
    if (it == _reports.end()) return std::nullopt;
    return it->second;
}

} // namespace Testing::FakeServer::Match
