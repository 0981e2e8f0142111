/*
 * Wires a rules agent to scripted answers and a text log, so that a test can play a match by
 * advancing time and then read what happened. The agent puts its questions to the solver and its
 * announcements to the bus. The bus turns the announcements it notes into short lines and hands
 * each one to a hook, which is how a match is cut off after some turns. A match deals the cards,
 * hands over its solver, bus and times, and points the solver back at the agent, all before the
 * start. One cancellation source, shared by the start and the teardown, stops the chain.
 */
#pragma once
// Test harness: a match on the manual clock with a recording announcement bus and a
// requirement solver whose answers come from functions (scripted or random).

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/async/Awaitables.hpp"
#include "platform/async/MainLoop.hpp"
#include "rules/agents/logic/LogicalAgent.hpp"
#include "rules/player/PlayerExtension.hpp"
#include "rules/player/ZelkPlayer.hpp"

namespace RulesTest {

using namespace GameLogic;
using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions;
using namespace GameLogic::GameActions::MainActions;
using namespace GameLogic::GameActions::CounterActions;
using GameLogic::Player::PlayerExtension;

// Info lines can be switched off, while errors are kept whatever the switch says, so a long run
// can stay small and still report what went wrong.
class TestLogger final : public Agents::IGameLogger {
public:
    // Turn this off only where no test searches the info lines, since Has looks through stored
    // text and a dropped line cannot be found.
    bool keep = true;
    std::vector<std::string> infos, errors;
    void Info(const std::string& m, Agents::LogColor) override {
        if (keep) infos.push_back(m);
    }
    void Error(const std::string& m, Agents::LogColor) override { errors.push_back(m); }
    // Matches any part of a line, upper and lower case apart. An empty fragment is found as soon
    // as one line is stored.
    bool Has(const std::string& fragment) const {
        for (const auto* list : {&infos, &errors})
            for (const auto& l : *list)
                if (l.find(fragment) != std::string::npos) return true;
        return false;
    }
};

// Records every announcement as a short line; `after` runs after each one.
class RecordingBus final : public Announcement::IGameAnnouncementBus,
                           public Announcement::GameAnnouncementEvents {
public:
    std::vector<std::string> lines;
    // Runs even while `record` is false, so counting turns does not depend on keeping the lines.
    std::function<void(const std::string&)> after;
    bool record = true;

    // The line is stored before the hook runs, so a hook that reads `lines` already finds its own
    // line at the end.
    void Note(std::string line) {
        if (record) lines.push_back(line);
        if (after) after(line);
    }
    Task<> AnnounceStartGame(const GameData&, int32_t holder, Announcement::StartMode mode, float,
                             CtsPtr) override {
        Note("Start " + std::to_string(holder) + " " + std::to_string(static_cast<int>(mode)));
        co_return;
    }
    Task<> AnnounceMainAction(MainActionResultPtr r, float, CtsPtr) override {
        std::string line = std::string("Main ") +
                           GameActions::ToString(r->MainAction->MainActionType()) + " " +
                           std::to_string(r->MainAction->PlayerIndex());
        // The cast gives null for an action without a target, and its line then ends at the acting
        // seat. An action of seat 0 against seat 2 ends in " 0>2".
        if (auto* t = dynamic_cast<const ITargetableAction*>(r->MainAction.get()))
            line += ">" + std::to_string(t->TargetPlayer());
        Note(line);
        co_return;
    }
    void AnnounceMainActionChallengeStats(const Announcement::Stats&) override {}
    Task<> AnnounceMainActionChallenged(ChallengePtr c, float, CtsPtr) override {
        return NoteChallenged("Main", c);
    }
    Task<> AnnounceMainActionChallengeResult(ChallengeResultPtr r, float, CtsPtr) override {
        return NoteChallengeResult("Main", r);
    }
    Task<> AnnounceCounterAction(CounterActionPtr c, float, CtsPtr) override {
        Note(std::string("Counter ") + GameActions::ToString(c->CounterActionType()) + " " +
             std::to_string(c->PlayerIndex()));
        co_return;
    }
    // New targets are kept as lists of their own and do not go through Note, so they show neither
    // in `lines` nor in the hook.
    std::vector<std::vector<int32_t>> newTargets;
    void AnnounceNewMainActionTargets(const std::vector<int32_t>& targets) override {
        newTargets.push_back(targets);
    }
    void AnnounceCounterActionChallengeStats(const Announcement::Stats&) override {}
    Task<> AnnounceCounterActionChallenged(ChallengePtr c, float, CtsPtr) override {
        return NoteChallenged("Counter", c);
    }
    Task<> AnnounceCounterActionChallengeResult(ChallengeResultPtr r, float, CtsPtr) override {
        return NoteChallengeResult("Counter", r);
    }
    Task<> AnnounceTurnResult(TurnResultPtr r, float, CtsPtr) override {
        // The first number is how many final effects the turn had, the second the fail reason as
        // its enum value. A test that compares whole lines therefore depends on the order of that
        // enum.
        Note("Result " + std::to_string(r->MainActionFinalEffects.size()) + " " +
             std::to_string(static_cast<int>(r->GetMainActionFailReason())));
        co_return;
    }
    Task<> AnnounceTurnChanged(int32_t holder, float, CtsPtr) override {
        Note("Turn " + std::to_string(holder));
        co_return;
    }
    Task<> AnnounceEndGame(const PlayerData& winner, float seconds, CtsPtr) override {
        Note("End " + std::to_string(winner.Index));
        // Raised after the line is noted, so a handler that stops the match on this event leaves
        // the "End" line in the record.
        GameEnded().Raise(winner, seconds);
        co_return;
    }
    Task<> AnnouncementSync(CtsPtr) override {
        Note("Sync");
        co_return;
    }

private:
    // A challenge of the main action and one of the counter action read alike but for the side.
    Task<> NoteChallenged(std::string side, ChallengePtr c) {
        Note(side + "Challenged " + std::to_string(c->PlayerIndex()));
        co_return;
    }
    // The side is taken by value because callers pass a temporary string and return the task at
    // once. The coroutine's frame has to own the text, as a reference could outlive it.
    Task<> NoteChallengeResult(std::string side, ChallengeResultPtr r) {
        Note(side + "ChallengeResult " + (r->Bluff ? "bluff" : "true"));
        co_return;
    }
};

// Answers from functions; each defaults to a pass (or the first legal card).
class FunctionSolver final : public Phase::IGameRequirementSolver {
public:
    // An empty function selects the default answer, so a test sets just the decisions it cares
    // about.
    std::function<MainActionPtr(int32_t, const std::vector<MainActionType>&)> mainAction;
    std::function<CounterActionPtr(int32_t, const MainActionPtr&, CounterActionType)> counterAction;
    std::function<ChallengePtr(int32_t, const std::shared_ptr<ICardAction>&)> challenge;
    std::function<std::shared_ptr<ICounterAct>(int32_t, const MainActionPtr&, CounterActionType)>
        counterAct;
    std::function<std::vector<Card>(int32_t, const std::vector<Card>&)> exchange;
    std::function<Card(int32_t, const ExpiringCardReason::ExpiringCardReasonPtr&)> cardToLose;
    // Not owned. The default answers for the main action, the exchange and the lost card read it,
    // so it must be set before such a question comes; Match does that in its constructor.
    const Agents::IGameManagerMediator* agent = nullptr;
    // One entry for each question in the order asked, such as "challenge 2". It is written before
    // any delay, so it shows the order of the questions and not of the answers.
    std::vector<std::string> asked;
    // Negative means that no main action has been asked for yet. Later questions leave the first
    // value alone.
    float firstDecisionTime = -1;
    // Seconds before a challenge answer comes; it ignores a withdrawn question.
    std::function<double(int32_t)> challengeDelay;
    int decisions = 0;

    // The default is an income whatever `offered` holds, so a script that must keep to the offered
    // types has to supply `mainAction`.
    Task<Phase::MainActionAnswer> ResolveMainAction(int32_t seat,
                                                    std::vector<MainActionType> offered,
                                                    float decisionTime, CtsPtr) override {
        Ask("main", seat);
        if (firstDecisionTime < 0) firstDecisionTime = decisionTime;
        co_return Phase::MainActionAnswer(
            mainAction ? mainAction(seat, offered)
                       : PlayerExtension::Income(*agent->GetIZelkPlayer(seat)));
    }
    Task<Phase::CounterActionAnswer> ResolveCounterAction(int32_t seat, MainActionPtr main,
                                                          CounterActionType type, float,
                                                          CtsPtr) override {
        Ask("counter", seat);
        co_return Phase::CounterActionAnswer(counterAction
                                                 ? counterAction(seat, main, type)
                                                 : std::make_shared<NoneCounterAction>(seat));
    }
    Task<Phase::ChallengeAnswer> ResolveChallenge(int32_t seat, std::shared_ptr<ICardAction> action,
                                                  float, CtsPtr) override {
        Ask("challenge", seat);
        if (challengeDelay) {
            const double delay = challengeDelay(seat);
            // The wait gets this fresh token instead of the one that came with the question, which
            // is why a withdrawal cannot cut it short.
            Platform::Async::CancellationToken never;
            // With a delay of zero or less there is no wait at all, and the answer follows within
            // the same step.
            if (delay > 0) co_await Platform::Async::DelaySeconds(delay, never);
        }
        // The function is called after the wait, so it sees the match as it stands when the answer
        // is given, not when the question was asked.
        co_return Phase::ChallengeAnswer(challenge ? challenge(seat, action)
                                                   : std::make_shared<Challenge>(seat, false));
    }
    Task<Phase::CounterActAnswer> ResolveCounterAct(int32_t seat, MainActionPtr main,
                                                    CounterActionType type, float,
                                                    CtsPtr) override {
        Ask("counteract", seat);
        // The answer may be a block, a challenge or a pass, since all of them are counter acts.
        // The default passes.
        co_return Phase::CounterActAnswer(counterAct ? counterAct(seat, main, type)
                                                     : std::make_shared<NoneCounterAction>(seat));
    }
    Task<Phase::ExchangeAnswer> ResolveExchangeCards(int32_t seat, std::vector<Card> offered, float,
                                                     CtsPtr) override {
        Ask("exchange", seat);
        // The answer is the hand to keep. Returning the present cards means that none of the
        // offered ones is taken.
        co_return Phase::ExchangeAnswer(exchange ? exchange(seat, offered)
                                                 : agent->GetIZelkPlayer(seat)->Cards());
    }
    Task<Phase::CardAnswer> ResolveCardExpiring(int32_t seat,
                                                ExpiringCardReason::ExpiringCardReasonPtr reason,
                                                float, CtsPtr) override {
        Ask("lose", seat);
        // The default takes the first card, so the seat must still hold at least one when this is
        // asked.
        co_return Phase::CardAnswer(cardToLose ? cardToLose(seat, reason)
                                               : agent->GetIZelkPlayer(seat)->Cards().front());
    }

private:
    void Ask(const char* what, int32_t seat) {
        ++decisions;
        asked.push_back(std::string(what) + " " + std::to_string(seat));
    }
};

// The rule logic with the deal opened up for tests.
class TestAgent final : public Agents::LogicalAgent {
public:
    using LogicalAgent::LogicalAgent;
    // The qualified call picks GameAgent's own Sync and skips virtual dispatch, so an override
    // further down is not run.
    void Deal(const GameData& data) { GameAgent::Sync(data); }
    std::vector<Card> Deck() const { return DeckCards(); }
    Phase::GamePhaseHandler& Handler() { return *_gamePhaseHandler; }
    std::vector<Card> Top(int count) const { return GetCardsFromDeck(count); }
};

// The 15 cards: Duke 1-3, Ambassador 4-6, Assassin 7-9, Captain 10-12, Contessa 13-15.
inline std::vector<Card> FullDeck() {
    std::vector<Card> cards;
    // This order fixes the card numbers: the type at position t gets 3t+1 to 3t+3, so Captain at
    // position 3 gets 10 to 12. Every hand written as numbers depends on it.
    const CardType order[] = {CardType::Duke, CardType::Ambassador, CardType::Assassin,
                              CardType::Captain, CardType::Contessa};
    int number = 1;
    for (auto type : order)
        for (int i = 0; i < 3; ++i)
            cards.emplace_back(number++, type);
    return cards;
}
// The number must be from 1 to 15, as the index is not checked. C(10) reads index 9, the first
// Captain.
inline Card C(int number) { return FullDeck()[static_cast<size_t>(number - 1)]; }

// Deals `hands` (the rest of the deck in number order) with `coins` each.
inline GameData MakeDeal(const std::vector<std::vector<int>>& hands, int coins = 2) {
    GameData data;
    // Sixteen flags let a card's number be its index; slot 0 stays unused. A number listed in two
    // hands would be dealt twice, because the flag only keeps cards out of the deck.
    std::vector<bool> used(16, false);
    for (size_t i = 0; i < hands.size(); ++i) {
        PlayerData p;
        p.Index = static_cast<int32_t>(i);
        p.Coins = coins;
        for (int n : hands[i]) {
            p.Cards.push_back(C(n));
            used[static_cast<size_t>(n)] = true;
        }
        data.Players.push_back(p);
    }
    for (int n = 1; n <= 15; ++n)
        if (!used[static_cast<size_t>(n)]) data.DeckCards.push_back(C(n));
    return data;
}

// Each seat takes two cards from the back of the shuffled deck, so at most 7 seats fit: they use
// 14 of the 15 cards. Four seats leave 7 in the deck.
inline GameData RandomDeal(int seats, std::mt19937& rng) {
    auto deck = FullDeck();
    std::shuffle(deck.begin(), deck.end(), rng);
    GameData data;
    for (int i = 0; i < seats; ++i) {
        PlayerData p;
        p.Index = i;
        p.Coins = 2;
        p.Cards = {deck.back()};
        deck.pop_back();
        p.Cards.push_back(deck.back());
        deck.pop_back();
        data.Players.push_back(p);
    }
    data.DeckCards = deck;
    return data;
}

// Seat 0: Duke 1, Assassin 7. Seat 1: Captain 10, Contessa 13. Seat 2: Ambassador 4, Duke 2.
// Seat 3: Contessa 14, Captain 11. Deck: 3 5 6 8 9 12 15; the first shuffle gives
// 15 6 12 3 5 8 9, so a replacement is card 15 and an exchange offers 15 and 6.
inline GameData FourSeats(int coins = 2) {
    return MakeDeal({{1, 7}, {10, 13}, {4, 2}, {14, 11}}, coins);
}

// A seat on its own, for the rules tables.
inline Player::ZelkPlayer Seat(int index, int coins, std::vector<Card> cards = {}) {
    Player::ZelkPlayer p(index, "P" + std::to_string(index));
    PlayerData data;
    data.Coins = coins;
    data.Cards = std::move(cards);
    p.Sync(data);
    return p;
}

// Members are destroyed in reverse order, so the loop, being declared first, outlives the tasks,
// the agent and the bus that run on it.
struct Match {
    Platform::Async::MainLoop loop{std::make_shared<Platform::Async::ManualGameClock>()};
    std::shared_ptr<TestLogger> logger = std::make_shared<TestLogger>();
    std::shared_ptr<RecordingBus> bus = std::make_shared<RecordingBus>();
    std::shared_ptr<FunctionSolver> solver = std::make_shared<FunctionSolver>();
    std::unique_ptr<TestAgent> agent;
    CtsPtr token = std::make_shared<CancellationTokenSource>();
    bool ended = false;
    // Held here so that the task is not dropped when Start returns.
    Task<> startTask;
    // Filled by the callback for failed phase steps. An entry stops Run and RunTurns but is not
    // thrown again, so a test has to look here itself.
    std::vector<std::exception_ptr> failures;

    explicit Match(const GameData& deal,
                   Scenes::GameRoom::RoomMode mode = Scenes::GameRoom::RoomMode::Classic,
                   AnnouncementTimesConfig announcementTimes = {})
        : times(announcementTimes) {
        agent = std::make_unique<TestAgent>(logger, mode);
        std::vector<std::string> names;
        for (size_t i = 0; i < deal.Players.size(); ++i)
            names.push_back("P" + std::to_string(i));
        // The seats must exist before Deal lays coins and hands on them. The names are P0, P1 and
        // so on, by seat.
        agent->SetPlayers(static_cast<int32_t>(deal.Players.size()), names);
        agent->Deal(deal);
        agent->SetGameRequirements(solver, bus, times, DecisionTimesConfig{10, 8, 6}, true);
        // This handler and the one for the end of the game capture `this`, so a Match has to stay
        // where it was built.
        agent->SetPhaseStepFailedCallback([this](std::exception_ptr e) { failures.push_back(e); });
        solver->agent = agent.get();
        bus->GameEnded().Add([this](const PlayerData&, float) { ended = true; });
    }
    // Set in the initializer list, so it is ready when the constructor body passes it on, and kept
    // for UseSolver to pass again.
    AnnouncementTimesConfig times;
    // Replaces the scripted solver (before the start).
    void UseSolver(Phase::IGameRequirementSolverPtr other) {
        // Everything but the solver is passed again unchanged. The match's own `solver` stays
        // alive but is no longer the one handed to the agent, so its `asked` list says nothing
        // about such a match.
        agent->SetGameRequirements(std::move(other), bus, times, DecisionTimesConfig{10, 8, 6},
                                   true);
    }
    ~Match() {
        // Stop whatever still runs before the agent goes, so that no step outlives it.
        token->Cancel();
        // The agent must still exist here, because a late answer may read a hand from it. A
        // scripted delay has to stay under this minute to be finished in time.
        loop.Advance(Platform::Async::Seconds(60)); // late answers that ignore the withdrawal
        agent.reset();
        // Runs whatever is still queued once the agent is gone, while the bus and the solver are
        // still alive.
        loop.Poll();
    }
    void Start(int starter = 0, Announcement::StartMode mode = Announcement::StartMode::NewGame) {
        startTask = agent->StartGame(starter, mode, token);
    }
    // Runs until the end of the game, at most `seconds` of game time.
    void Run(double seconds = 600) {
        // Time moves in tenths of a second, 6000 steps by default. The end and the failures are
        // checked between steps, so whatever else falls due in the same step still runs.
        for (int i = 0; i < static_cast<int>(seconds * 10) && !ended && failures.empty(); ++i)
            loop.Advance(Platform::Async::Seconds(0.1));
    }
    // Runs until `turns` turn changes have been announced, then stops the chain there.
    void RunTurns(int turns) {
        int seen = 0;
        auto previous = bus->after;
        // The hook holds `seen` by reference, so it must be taken off again before this method
        // returns. The earlier hook is called first and so keeps working.
        bus->after = [this, &seen, turns, previous](const std::string& line) {
            if (previous) previous(line);
            // rfind with position 0 tests only the start of the line, so "Turn 2" counts and
            // "Result 1 0" does not. Cancelling inside the announcement stops the chain at that
            // turn. The token stays cancelled, so this match cannot be started again with it.
            if (line.rfind("Turn ", 0) == 0 && ++seen >= turns) token->Cancel();
        };
        // The bound is 10,000 seconds of game time, in case the turns never come.
        for (int i = 0; i < 100000 && seen < turns && !ended && failures.empty(); ++i)
            loop.Advance(Platform::Async::Seconds(0.1));
        // Lets the steps woken by the cancellation finish while the counting hook is still in
        // place.
        loop.Poll();
        bus->after = previous;
    }
    const Player::IZelkPlayer& Seat(int i) const { return *agent->GetIZelkPlayer(i); }
    std::string Lines() const {
        std::string all;
        for (const auto& l : bus->lines)
            all += l + "\n";
        return all;
    }
};

} // namespace RulesTest
