#pragma once
// What the bots share: the facts they read off the table (what a seat holds, what has been
// burned, who is left to aim at), their opponent histories, the thinking pause, and the rules
// of thumb that more than one generation follows. Where a rule draws a random number, the bot
// passes its own draw (`chance(percent)`, `draw(count)`), so that each keeps its generator and
// the order of its draws.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/ai/IPlayerDecisionsHandler.hpp"
#include "client/ai/OpponentHistoryHandler.hpp"
#include "platform/async/Awaitables.hpp"
#include "platform/core/Errors.hpp"
#include "rules/AsyncTypes.hpp"
#include "rules/Errors.hpp"
#include "rules/agents/IGameManagerMediator.hpp"
#include "rules/datamodel/Card.hpp"
#include "rules/player/PlayerExtension.hpp"
#include "rules/predicates/LogicalExtension.hpp"

namespace GameLogic::AI {

// Copies of each character in the deck.
inline constexpr int32_t CopiesOfEachCard = 3;

inline int32_t CountOf(const std::vector<DataModel::Card>& cards, DataModel::CardType type) {
    return static_cast<int32_t>(std::count_if(cards.begin(), cards.end(),
                                              [type](const auto& c) { return c.Type == type; }));
}

inline bool Holds(const Player::IZelkPlayer& player, DataModel::CardType type) {
    return CountOf(player.Cards(), type) > 0;
}

template <typename T> bool Contains(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The in-game seats other than `self`, in the mediator's order.
inline std::vector<int32_t> Opponents(const Agents::IGameManagerMediator& mediator, int32_t self) {
    auto seats = mediator.GetInGamePlayersIndexes();
    std::erase(seats, self);
    return seats;
}

// The opponents to aim at; an InvalidOperation when there is none.
inline std::vector<int32_t> Candidates(const Agents::IGameManagerMediator& mediator, int32_t self) {
    auto candidates = Opponents(mediator, self);
    if (candidates.empty()) throw InvalidOperation("There is no seat to aim at.");
    return candidates;
}

// A stable sort for a handful of seats: the order std::stable_sort gives, without the
// temporary buffer it allocates.
template <typename Less> void StableSortSeats(std::vector<int32_t>& seats, Less&& less) {
    for (size_t i = 1; i < seats.size(); ++i) {
        const int32_t seat = seats[i];
        size_t j = i;
        for (; j > 0 && less(seat, seats[j - 1]); --j)
            seats[j] = seats[j - 1];
        seats[j] = seat;
    }
}

// Sorts stably: most cards first, then fewest coins (the first and second generations' order).
inline void SortByMostCardsThenFewestCoins(std::vector<int32_t>& candidates,
                                           const Agents::IGameManagerMediator& mediator) {
    StableSortSeats(candidates, [&mediator](int32_t a, int32_t b) {
        const auto& pa = mediator.Players()[static_cast<size_t>(a)];
        const auto& pb = mediator.Players()[static_cast<size_t>(b)];
        if (pa->Cards().size() != pb->Cards().size())
            return pa->Cards().size() > pb->Cards().size();
        return pa->Coins() < pb->Coins();
    });
}

inline bool AllBurned(const Agents::IGameManagerMediator& mediator, DataModel::CardType type) {
    return CountOf(mediator.BurnedCards(), type) == CopiesOfEachCard;
}

inline bool AnyGoodToAssassinate(const OpponentHistories& histories) {
    for (const auto& [seat, history] : histories)
        if (history->IsGoodToAssassinate()) return true;
    return false;
}

inline bool AnyGoodToSteal(const OpponentHistories& histories) {
    for (const auto& [seat, history] : histories)
        if (history->IsGoodToSteal()) return true;
    return false;
}

// The main action of `type` for `self`; `targetFor(type)` is asked only for an action that
// aims at a seat (each bot picks its targets its own way).
template <typename TargetFor>
GameActions::MainActions::MainActionPtr BuildMainAction(const Player::IZelkPlayer& self,
                                                        GameActions::MainActionType type,
                                                        TargetFor&& targetFor) {
    using GameActions::MainActionType;
    using Player::PlayerExtension;
    switch (type) {
    case MainActionType::None:
    case MainActionType::Income:
        return PlayerExtension::Income(self);
    case MainActionType::ForeignAid:
        return PlayerExtension::ForeignAid(self);
    case MainActionType::Tax:
        return PlayerExtension::Tax(self);
    case MainActionType::Exchange:
        return PlayerExtension::Exchange(self);
    case MainActionType::Zelk:
        return PlayerExtension::Zelk(self, targetFor(type));
    case MainActionType::Assassinate:
        return PlayerExtension::Assassinate(self, targetFor(type));
    case MainActionType::Anarchize:
        return PlayerExtension::Anarchize(self, targetFor(type));
    case MainActionType::Steal:
        return PlayerExtension::Steal(self, targetFor(type));
    }
    throw Platform::Core::ArgumentOutOfRange("mainActionType",
                                             std::to_string(static_cast<int32_t>(type)));
}

// ---- the second and third generations' main action ----

// The killing action: on an even chance (always drawn) Anarchize when an opponent is good to
// kill, else Zelk, else Assassinate with an Assassin in hand; else None.
template <typename Chance>
GameActions::MainActionType
ChooseKillingAction(const std::vector<GameActions::MainActionType>& available,
                    const Player::IZelkPlayer& self, const OpponentHistories& histories,
                    Chance&& chance) {
    using GameActions::MainActionType;
    bool roll = chance(50);
    if (roll && Contains(available, MainActionType::Anarchize) && AnyGoodToAssassinate(histories))
        return MainActionType::Anarchize;
    if (Contains(available, MainActionType::Zelk)) return MainActionType::Zelk;
    if (Contains(available, MainActionType::Assassinate) && AnyGoodToAssassinate(histories) &&
        Holds(self, DataModel::CardType::Assassin))
        return MainActionType::Assassinate;
    return MainActionType::None;
}

// The coin-taking action: Tax with a Duke, Steal with a Captain when an opponent is good to
// rob, Foreign Aid once every Duke is burned; else None.
inline GameActions::MainActionType
ChooseTakingCoinAction(const std::vector<GameActions::MainActionType>& available,
                       const Player::IZelkPlayer& self, const OpponentHistories& histories,
                       const Agents::IGameManagerMediator& mediator) {
    using DataModel::CardType;
    using GameActions::MainActionType;
    if (Contains(available, MainActionType::Tax) && Holds(self, CardType::Duke))
        return MainActionType::Tax;
    if (Contains(available, MainActionType::Steal) && AnyGoodToSteal(histories) &&
        Holds(self, CardType::Captain))
        return MainActionType::Steal;
    if (Contains(available, MainActionType::ForeignAid) && AllBurned(mediator, CardType::Duke))
        return MainActionType::ForeignAid;
    return MainActionType::None;
}

// The common action: Income (Foreign Aid once every Duke is burned) with a lone Contessa or
// no Exchange offered; Income without an Ambassador; else Exchange or Income on an even chance.
template <typename Chance>
GameActions::MainActionType
ChooseCommonAction(const std::vector<GameActions::MainActionType>& available,
                   const Player::IZelkPlayer& self, const Agents::IGameManagerMediator& mediator,
                   Chance&& chance) {
    using DataModel::CardType;
    using GameActions::MainActionType;
    const auto& cards = self.Cards();
    if ((cards.size() == 1 && cards[0].Type == CardType::Contessa) ||
        !Contains(available, MainActionType::Exchange))
        return AllBurned(mediator, CardType::Duke) ? MainActionType::ForeignAid
                                                   : MainActionType::Income;
    if (!Holds(self, CardType::Ambassador)) return MainActionType::Income;
    return chance(50) ? MainActionType::Exchange : MainActionType::Income;
}

// The chance of taking a drawn action as it is: `basePercent` plus 3 per copy of the claimed
// character neither burned nor held; none when every copy is burned, or for a Steal when no
// opponent is good to rob. `basePercent` for an action that claims nothing.
inline int32_t DrawnActionPercent(const GameActions::MainActions::MainAction& drawn,
                                  GameActions::MainActionType drawnType, int32_t basePercent,
                                  const Player::IZelkPlayer& self,
                                  const Agents::IGameManagerMediator& mediator,
                                  const OpponentHistories& histories) {
    auto* claim = drawn.AsCardAction();
    if (!claim) return basePercent;
    int32_t burned = CountOf(mediator.BurnedCards(), claim->CardType());
    int32_t own = CountOf(self.Cards(), claim->CardType());
    if (burned == CopiesOfEachCard ||
        (drawnType == GameActions::MainActionType::Steal && !AnyGoodToSteal(histories)))
        return 0;
    return basePercent + 3 * (CopiesOfEachCard - burned - own);
}

// ---- blocks and challenges ----

// -1 (nobody) or one of the seats the Anarchist may be passed on to, drawn with `draw(count)`.
template <typename Draw>
int32_t RandomAnarchyTarget(const Agents::IGameManagerMediator& mediator, Draw&& draw) {
    auto targets = mediator.GetCounterActionEligibleTargetsIndexes();
    targets.push_back(-1);
    return targets[draw(static_cast<int32_t>(targets.size()))];
}

// A bluffed block of a steal claims the character with fewer copies burned (the Ambassador
// on a tie).
inline GameActions::CounterActions::CounterActionPtr
BetterBluffBlockForStealing(const Player::IZelkPlayer& self,
                            const Agents::IGameManagerMediator& mediator) {
    using DataModel::CardType;
    const auto& burned = mediator.BurnedCards();
    if (CountOf(burned, CardType::Captain) < CountOf(burned, CardType::Ambassador))
        return Player::PlayerExtension::BlockStealingByCaptain(self);
    return Player::PlayerExtension::BlockStealingByAmbassador(self);
}

// The block of `kind`: an honest block of a steal claims the Captain when held, else the
// Ambassador; a block of anarchy names `anarchyTarget()`.
template <typename AnarchyTarget>
GameActions::CounterActions::CounterActionPtr
BlockOf(const Player::IZelkPlayer& self, const Agents::IGameManagerMediator& mediator,
        GameActions::CounterActionType kind, bool honest, AnarchyTarget&& anarchyTarget) {
    using GameActions::CounterActionType;
    using Player::PlayerExtension;
    switch (kind) {
    case CounterActionType::BlockForeignAid:
        return PlayerExtension::BlockForeignAid(self);
    case CounterActionType::BlockStealing:
        if (!honest) return BetterBluffBlockForStealing(self, mediator);
        return Holds(self, DataModel::CardType::Captain)
                   ? GameActions::CounterActions::CounterActionPtr(
                         PlayerExtension::BlockStealingByCaptain(self))
                   : PlayerExtension::BlockStealingByAmbassador(self);
    case CounterActionType::BlockAssassination:
        return PlayerExtension::BlockAssassinate(self);
    case CounterActionType::BlockAnarchizing:
        return PlayerExtension::BlockAnarchizing(self, anarchyTarget());
    case CounterActionType::None:
        break;
    }
    throw Platform::Core::ArgumentOutOfRange("availableAction",
                                             std::to_string(static_cast<int32_t>(kind)));
}

// The second and third generations' block: honest when a card in hand blocks `kind`; else a
// bluff with `bluffPercent` plus 2 per unseen counter card (none when all are in sight), that
// times `oneCardFactor` with one card left; else the pass.
template <typename Chance, typename AnarchyTarget>
GameActions::CounterActions::CounterActionPtr
ChooseBlock(const Player::IZelkPlayer& self, const Agents::IGameManagerMediator& mediator,
            const GameActions::MainActions::MainAction& mainAction,
            GameActions::CounterActionType kind, int32_t bluffPercent, int32_t oneCardFactor,
            Chance&& chance, AnarchyTarget&& anarchyTarget) {
    using GameActions::CounterActionType;
    for (const auto& card : self.Cards()) {
        const auto& kinds = card.GetCounterActionTypes();
        if (Contains(kinds, CounterActionType::None)) continue;
        if (Contains(kinds, kind)) return BlockOf(self, mediator, kind, true, anarchyTarget);
    }
    const auto& counterTypes = Utils::LogicalExtension::GetCounterCardTypes(mainAction);
    int32_t seen = 0;
    for (const auto& card : mediator.BurnedCards())
        if (Contains(counterTypes, card.Type)) ++seen;
    int32_t unseen = CopiesOfEachCard * static_cast<int32_t>(counterTypes.size()) - seen;
    int32_t percent = unseen <= 0 ? 0 : bluffPercent + 2 * unseen;
    if (self.Cards().size() == 1) percent *= oneCardFactor;
    if (chance(percent)) return BlockOf(self, mediator, kind, false, anarchyTarget);
    return Player::PlayerExtension::None(self);
}

// The second and third generations' challenge: at random with `randomPercent`; when all three
// copies are in sight (burned or held); with one card left, an Assassinate aimed at `self`;
// with two cards, two copies in sight.
template <typename Chance>
bool ChallengesByCardsInSight(const Player::IZelkPlayer& self,
                              const Agents::IGameManagerMediator& mediator,
                              const GameActions::ICardAction& action, int32_t randomPercent,
                              Chance&& chance) {
    if (chance(randomPercent)) return true;
    float inSight = static_cast<float>(CountOf(mediator.BurnedCards(), action.CardType()) +
                                       CountOf(self.Cards(), action.CardType())) /
                    3.0f;
    if (inSight > 0.9f) return true;
    if (self.Cards().size() == 1) {
        auto* main = action.AsMainAction();
        auto* assassinate = main ? main->AsAssassinate() : nullptr;
        return assassinate && assassinate->TargetPlayer() == self.GetIndex();
    }
    return self.Cards().size() == 2 && inSight > 0.5f;
}

// The bots' reaction to a steal or an assassination aimed at them: their block, or, when they
// pass on a claim, their challenge of it.
inline Task<std::shared_ptr<GameActions::ICounterAct>>
BlockOrChallenge(IPlayerDecisionsHandler& bot, GameActions::MainActions::MainActionPtr mainAction,
                 GameActions::CounterActionType kind, CtsPtr ct) {
    auto picked = bot.PickACounterAction(mainAction, kind, ct);
    auto counter = co_await Platform::Async::Relay(picked);
    auto claim = GameActions::MainActions::CardActionOf(mainAction);
    if (counter->CounterActionType() == GameActions::CounterActionType::None && claim) {
        auto challenge = bot.DecideToChallenge(claim, ct);
        co_return co_await Platform::Async::Relay(challenge);
    }
    co_return counter;
}

// ---- cards ----

// The card a bot loses: its only one, else its first or last on an even chance.
template <typename Chance>
DataModel::Card CardToLose(const Player::IZelkPlayer& self, Chance&& chance) {
    const auto& cards = self.Cards();
    if (cards.empty()) throw InvalidOperation("The seat holds no card to lose.");
    if (cards.size() == 1) return cards.front();
    return chance(50) ? cards.front() : cards.back();
}

// A thinking pause on the loop's clock, ended early (as cancelled) by the decision's source.
// The delay itself, with no coroutine around it.
inline Task<> Think(float seconds, const CtsPtr& ct) {
    return Platform::Async::Delay(Platform::Async::Seconds(seconds), TokenOf(ct));
}

// The pause before a challenge: false when the window closed meanwhile (the bot then answers
// no challenge rather than failing). A closed window ends the pause without an exception.
inline Task<bool> ThinkBeforeChallenge(float seconds, const CtsPtr& ct) {
    return Platform::Async::DelayUnlessCancelled(Platform::Async::Seconds(seconds), TokenOf(ct));
}

// The kept cards of an exchange: uniformly drawn positions of own cards then additional ones,
// each card kept once, until as many are kept as the seat holds.
template <typename DrawIndex>
std::vector<DataModel::Card> DrawKeptCards(const std::vector<DataModel::Card>& own,
                                           const std::vector<DataModel::Card>& additional,
                                           DrawIndex&& draw) {
    std::vector<DataModel::Card> pool = own;
    pool.insert(pool.end(), additional.begin(), additional.end());
    std::vector<DataModel::Card> kept;
    while (kept.size() < own.size()) {
        const auto& card = pool[draw(static_cast<int32_t>(pool.size()))];
        if (!Contains(kept, card)) kept.push_back(card);
    }
    return kept;
}

} // namespace GameLogic::AI
