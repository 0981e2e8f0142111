/*
 * Plays every seat with random choices, so that many matches can run without a script. Each
 * question is counted, its decision is packed into a lambda, and the lambda runs either at once or
 * after a random pause. A decision reads the agent's state when it runs, not when it was asked, so
 * after a pause it works on the hand held by then. All draws come from one generator, so a game
 * repeats only if the seed and the order of the draws are the same. The solver and the agent must
 * outlive any answer still pending.
 */
#pragma once
// Random legal decisions, for soaks and the benchmark. Answers may come late and out of
// order; some ignore a withdrawn question and answer anyway.

#include <algorithm>
#include <random>

#include "platform/async/Awaitables.hpp"
#include "platform/async/BlockPool.hpp"
#include "rules/agents/logic/LogicalAgent.hpp"
#include "rules/player/PlayerExtension.hpp"

namespace RulesTest {

class RandomSolver final : public GameLogic::Phase::IGameRequirementSolver {
public:
    using MainActionType = GameLogic::GameActions::MainActionType;
    using CounterActionType = GameLogic::GameActions::CounterActionType;
    using Card = GameLogic::DataModel::Card;

    RandomSolver(const GameLogic::Agents::IGameManagerMediator& agent, uint32_t seed, bool delays)
        : _agent(agent), _rng(seed), _delays(delays) {}
    // Counts questions when they are put, so one that is withdrawn before its answer still counts.
    int decisions = 0;

    GameLogic::Task<GameLogic::Phase::MainActionAnswer>
    ResolveMainAction(int32_t seat, std::vector<MainActionType> offered, float,
                      GameLogic::CtsPtr ct) override {
        ++decisions;
        // The offered list is moved into the lambda, because the decision may run long after this
        // call has returned.
        return Answer(std::move(ct), [this, seat, offered = std::move(offered)] {
            return MainAction(seat, offered);
        });
    }

    GameLogic::Task<GameLogic::Phase::CounterActionAnswer>
    ResolveCounterAction(int32_t seat, GameLogic::GameActions::MainActions::MainActionPtr,
                         CounterActionType type, float, GameLogic::CtsPtr ct) override {
        ++decisions;
        return Answer(std::move(ct), [this, seat, type] {
            // The lambda builds the full answer type because Answer derives its Task type from
            // what the lambda returns; a bare action pointer would give a different Task. A block
            // comes in 35 of 100 cases, whether or not the seat holds the card for it.
            return GameLogic::Phase::CounterActionAnswer(Chance(35) ? Block(seat, type)
                                                                    : Pass(seat));
        });
    }

    GameLogic::Task<GameLogic::Phase::ChallengeAnswer>
    ResolveChallenge(int32_t seat, std::shared_ptr<GameLogic::GameActions::ICardAction>, float,
                     GameLogic::CtsPtr ct) override {
        ++decisions;
        return Answer(std::move(ct), [this, seat] {
            return GameLogic::Phase::ChallengeAnswer(
                Platform::Async::MakePooled<GameLogic::GameActions::Challenge>(seat, Chance(20)));
        });
    }

    GameLogic::Task<GameLogic::Phase::CounterActAnswer>
    ResolveCounterAct(int32_t seat, GameLogic::GameActions::MainActions::MainActionPtr,
                      CounterActionType type, float, GameLogic::CtsPtr ct) override {
        ++decisions;
        return Answer(std::move(ct), [this, seat, type] { return CounterAct(seat, type); });
    }

    GameLogic::Task<GameLogic::Phase::ExchangeAnswer>
    ResolveExchangeCards(int32_t seat, std::vector<Card> offered, float,
                         GameLogic::CtsPtr ct) override {
        ++decisions;
        return Answer(std::move(ct), [this, seat, offered = std::move(offered)] {
            const auto& hand = _agent.GetIZelkPlayer(seat)->Cards();
            // The seat must end with as many cards as it holds now. With 2 in hand and 2 offered,
            // 4 are shuffled and the first 2 are kept.
            const size_t kept = hand.size();
            std::vector<Card> pool;
            pool.reserve(kept + offered.size());
            pool.assign(hand.begin(), hand.end());
            pool.insert(pool.end(), offered.begin(), offered.end());
            std::shuffle(pool.begin(), pool.end(), _rng);
            pool.resize(kept);
            return GameLogic::Phase::ExchangeAnswer(std::move(pool));
        });
    }

    GameLogic::Task<GameLogic::Phase::CardAnswer>
    ResolveCardExpiring(int32_t seat,
                        GameLogic::DataModel::ExpiringCardReason::ExpiringCardReasonPtr, float,
                        GameLogic::CtsPtr ct) override {
        ++decisions;
        return Answer(std::move(ct), [this, seat] {
            const auto& hand = _agent.GetIZelkPlayer(seat)->Cards();
            // The hand must not be empty, since Pick needs at least one item to choose from.
            return GameLogic::Phase::CardAnswer(hand[Pick(hand.size())]);
        });
    }

private:
    // Without delays the answer is there at once (no coroutine); with them, after a pause.
    template <typename Decide> static auto Now(Decide& decide) {
        using T = decltype(decide());
        return GameLogic::Task<T>::FromResult(decide());
    }
    // The decision is taken by value, so it can either run here or move on into the coroutine that
    // waits.
    template <typename Decide>
    auto Answer(GameLogic::CtsPtr ct, Decide decide) -> GameLogic::Task<decltype(decide())> {
        if (!_delays) return Now(decide);
        return Later(std::move(ct), std::move(decide));
    }
    // Both parameters are by value and so live in the coroutine's frame. What the lambda captured
    // therefore survives the pause.
    template <typename Decide>
    auto Later(GameLogic::CtsPtr ct, Decide decide) -> GameLogic::Task<decltype(decide())> {
        co_await Think(ct);
        co_return decide();
    }

    GameLogic::Phase::MainActionAnswer MainAction(int32_t seat,
                                                  const std::vector<MainActionType>& offered) {
        const auto& player = *_agent.GetIZelkPlayer(seat);
        // Keeping to the offered list is what makes the action legal. The list must not be empty.
        const auto type = offered[Pick(offered.size())];
        // The other seats in the game, in seat order, written into storage kept for them.
        auto& targets = _targets;
        // Clearing keeps the capacity, so later turns need no new storage. One shared buffer is
        // enough, as nothing suspends between filling and reading it.
        targets.clear();
        for (const auto& p : _agent.Players())
            if (!p->IsFired() && p->GetIndex() != seat) targets.push_back(p->GetIndex());
        // A target is drawn for every type, and MainActionOf ignores it where none is needed. At
        // least one other seat must still be in the game.
        const int32_t target = targets[Pick(targets.size())];
        return GameLogic::Phase::MainActionAnswer(
            GameLogic::Player::PlayerExtension::MainActionOf(player, type, target));
    }

    GameLogic::Phase::CounterActAnswer CounterAct(int32_t seat, CounterActionType type) {
        std::shared_ptr<GameLogic::GameActions::ICounterAct> act;
        // A single roll decides: 0 to 2 blocks, 3 and 4 challenge, 5 to 9 pass, so 30, 20 and 50
        // percent.
        const auto roll = Pick(10);
        if (roll < 3)
            act = Block(seat, type);
        else if (roll < 5)
            act = Platform::Async::MakePooled<GameLogic::GameActions::Challenge>(seat, true);
        else
            act = Pass(seat);
        return GameLogic::Phase::CounterActAnswer(std::move(act));
    }
    std::vector<int32_t> _targets;
    // Both bounds are inclusive, hence n - 1. For n = 0 that would wrap to the largest size_t, so
    // callers must pass at least 1.
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(_rng); }
    // Pick(100) gives 0 to 99, so Chance(35) holds for 0 to 34, exactly 35 values.
    bool Chance(int percent) { return static_cast<int>(Pick(100)) < percent; }

    GameLogic::Task<> Think(GameLogic::CtsPtr ct) {
        if (!_delays) co_return;
        // One answer in four comes without a pause, two in four wait on the question's token, and
        // one in four waits on an empty token that no withdrawal reaches.
        const auto roll = Pick(4);
        if (roll == 0) co_return;
        // Now and then a seat answers a question that was already withdrawn.
        const bool ignoresWithdrawal = roll == 3;
        // A named token: GCC 12 destroys a conditional's temporary twice inside co_await.
        Platform::Async::CancellationToken token;
        if (!ignoresWithdrawal) token = GameLogic::TokenOf(ct);
        // Pauses are 0 to 0.2 seconds in steps of 0.05. The few distinct lengths make answers from
        // several seats often fall due together or change places.
        co_await Platform::Async::DelaySeconds(0.05 * static_cast<double>(Pick(5)), token);
    }

    GameLogic::GameActions::CounterActions::CounterActionPtr Pass(int32_t seat) {
        return Platform::Async::MakePooled<
            GameLogic::GameActions::CounterActions::NoneCounterAction>(seat);
    }
    GameLogic::GameActions::CounterActions::CounterActionPtr Block(int32_t seat,
                                                                   CounterActionType type) {
        using GameLogic::Player::PlayerExtension;
        const auto& p = *_agent.GetIZelkPlayer(seat);
        switch (type) {
        case CounterActionType::BlockForeignAid:
            return PlayerExtension::BlockForeignAid(p);
        case CounterActionType::BlockStealing:
            // The explicit pointer type gives both branches of the conditional one common type.
            return Chance(50) ? GameLogic::GameActions::CounterActions::CounterActionPtr(
                                    PlayerExtension::BlockStealingByCaptain(p))
                              : PlayerExtension::BlockStealingByAmbassador(p);
        case CounterActionType::BlockAssassination:
            return PlayerExtension::BlockAssassinate(p);
        case CounterActionType::BlockAnarchizing: {
            // The added -1 is no seat, so a block that names no next target gets tried too, and
            // the list is never empty. With seats 2 and 3 eligible, each of 2, 3 and -1 has one
            // chance in three.
            auto eligible = _agent.GetCounterActionEligibleTargetsIndexes();
            eligible.push_back(-1);
            return PlayerExtension::BlockAnarchizing(p, eligible[Pick(eligible.size())]);
        }
        default:
            return Pass(seat);
        }
    }

    // A reference, so the agent must exist before this solver is built and stay in place while
    // questions are open.
    const GameLogic::Agents::IGameManagerMediator& _agent;
    std::mt19937 _rng;
    bool _delays;
};

} // namespace RulesTest
