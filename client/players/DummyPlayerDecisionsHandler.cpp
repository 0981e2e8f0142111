/*
 * Answers each decision of a seat after a pause, mostly by a coin toss or a uniform draw from what
 * is offered. Two generators are in use: pauses draw from the program's one, choices from the
 * handler's own _rnd, so the order and number of draws in each method decide what a seeded run
 * does next. PickACounterAct adds no pause of its own; it hands over to DecideToChallenge or
 * PickACounterAction, which wait for themselves.
 */
#include "client/players/DummyPlayerDecisionsHandler.hpp"

#include "client/ai/BotSupport.hpp"
#include "platform/core/Errors.hpp"
#include "rules/Errors.hpp"
#include "rules/player/PlayerExtension.hpp"
#include "rules/predicates/LogicalExtension.hpp"

namespace ClientGame::Players {

using namespace GameLogic;
using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions;
using namespace GameLogic::AI;
using GameLogic::Player::PlayerExtension;
using GameLogic::Utils::LogicalExtension;
using Platform::Async::Random;

DummyPlayerDecisionsHandler::DummyPlayerDecisionsHandler(
    Player::IZelkPlayerPtr player, const Agents::IGameManagerMediator& gameManagerMediator)
    : _gameManagerMediator(gameManagerMediator), _player(std::move(player)),
      // Started from the program's generator, so that seeded runs repeat.
      _rnd(static_cast<uint64_t>(Random::Global().Range(0, 0x7FFFFFFF))) {}

Task<> DummyPlayerDecisionsHandler::Pause(int32_t min, int32_t max, CtsPtr ct) {
    return Think(static_cast<float>(Random::Global().Range(min, max)), ct);
}

bool DummyPlayerDecisionsHandler::ThrowCoin() { return _rnd.Range(0, 2) == 1; }

int32_t DummyPlayerDecisionsHandler::GetRandomTargetPlayerIndex() {
    auto candidates = Candidates(_gameManagerMediator, _player->GetIndex());
    // The index runs from 0 to size - 1, so the candidate list must hold at least one seat by now.
    return candidates[_rnd.Range(0, static_cast<int32_t>(candidates.size()))];
}

Task<MainActions::MainActionPtr>
DummyPlayerDecisionsHandler::PickAnAction(std::vector<MainActionType> available, CtsPtr ct) {
    auto pause = Pause(2, 3, ct);
    co_await Platform::Async::Relay(pause);
    // The draw below needs at least one entry; with three offered actions it gives 0, 1 or 2,
    // equally likely.
    if (available.empty()) throw InvalidOperation("No main action was offered.");
    auto type = available[_rnd.Range(0, static_cast<int32_t>(available.size()))];
    // The target is drawn only for an action aimed at a seat, so the seeded draws stay in step.
    const int32_t target =
        LogicalExtension::IsTargetable(type) ? GetRandomTargetPlayerIndex() : -1;
    co_return PlayerExtension::MainActionOf(*_player, type, target);
}

Task<CounterActions::CounterActionPtr>
DummyPlayerDecisionsHandler::PickACounterAction(MainActions::MainActionPtr,
                                                CounterActionType available, CtsPtr ct) {
    auto pause = Pause(4, 5, ct);
    co_await Platform::Async::Relay(pause);
    const auto& self = *_player;
    // Collects the held card types that can truthfully make this block. The hand is read after the
    // pause, so it is the hand as it stands when the answer is given.
    std::vector<CardType> honest;
    for (const auto& card : self.Cards())
        if (Contains(card.GetCounterActionTypes(), available)) honest.push_back(card.Type);
    switch (available) {
    case CounterActionType::None:
        co_return PlayerExtension::None(self);
    case CounterActionType::BlockForeignAid:
        // With a Duke in hand the coin is not tossed, so an honest block uses no draw from _rnd.
        // Without one, the block is a bluff half the time.
        if (Contains(honest, CardType::Duke) || ThrowCoin())
            co_return PlayerExtension::BlockForeignAid(self);
        co_return PlayerExtension::None(self);
    case CounterActionType::BlockStealing:
        // Holding both cards, the seat claims the Ambassador, because that test comes first.
        if (Contains(honest, CardType::Ambassador))
            co_return PlayerExtension::BlockStealingByAmbassador(self);
        if (Contains(honest, CardType::Captain))
            co_return PlayerExtension::BlockStealingByCaptain(self);
        // Without either card two coins decide: no block half the time, and a quarter each for
        // claiming the Ambassador or the Captain.
        if (!ThrowCoin()) co_return PlayerExtension::None(self);
        if (ThrowCoin()) co_return PlayerExtension::BlockStealingByAmbassador(self);
        co_return PlayerExtension::BlockStealingByCaptain(self);
    case CounterActionType::BlockAssassination:
        if (!honest.empty() || ThrowCoin()) co_return PlayerExtension::BlockAssassinate(self);
        co_return PlayerExtension::None(self);
    case CounterActionType::BlockAnarchizing: {
        // As the third generation answers it: pass the Anarchist on at random, or to nobody.
        co_return PlayerExtension::BlockAnarchizing(
            self, RandomAnarchyTarget(_gameManagerMediator,
                                      [this](int32_t count) { return _rnd.Range(0, count); }));
    }
    }
    // Each case above returns, so only a value that has no case gets here.
    throw Platform::Core::ArgumentOutOfRange("availableCounterAction",
                                             std::to_string(static_cast<int32_t>(available)));
}

Task<ChallengePtr> DummyPlayerDecisionsHandler::DecideToChallenge(std::shared_ptr<ICardAction>,
                                                                  CtsPtr ct) {
    // The upper bound is excluded, so the wait drawn is 4, 5, 6 or 7.
    bool open = co_await ThinkBeforeChallenge(static_cast<float>(Random::Global().Range(4, 8)), ct);
    // A Challenge is returned either way and carries the yes or no. When open is false the answer
    // is no and no coin is tossed.
    co_return Platform::Async::MakePooled<Challenge>(_player->GetIndex(), open && ThrowCoin());
}

Task<std::shared_ptr<ICounterAct>>
DummyPlayerDecisionsHandler::PickACounterAct(MainActions::MainActionPtr mainAction,
                                             CounterActionType available, CtsPtr ct) {
    auto claim = MainActions::CardActionOf(mainAction);
    // The coin comes first in the test, so it uses one draw even when the action holds no claim to
    // challenge.
    if (ThrowCoin() && claim) {
        // Once this path is taken its answer stands, even a refusal, and no block is considered.
        // With a claim present, a real challenge therefore comes at most one time in four.
        auto challenge = DecideToChallenge(claim, ct);
        co_return co_await Platform::Async::Relay(challenge);
    }
    auto counter = PickACounterAction(mainAction, available, ct);
    co_return co_await Platform::Async::Relay(counter);
}

Task<std::vector<Card>>
DummyPlayerDecisionsHandler::ExchangeCardsWithAdditionalCards(std::vector<Card> additional,
                                                              CtsPtr ct) {
    auto pause = Pause(4, 5, ct);
    co_await Platform::Async::Relay(pause);
    // The hand and the additional cards go in together, and the random picks come from _rnd, not
    // from the program's generator.
    co_return DrawKeptCards(_player->Cards(), additional,
                            [this](int32_t size) { return _rnd.Range(0, size); });
}

Task<Card>
DummyPlayerDecisionsHandler::PickOneCardForExpiring(ExpiringCardReason::ExpiringCardReasonPtr,
                                                    CtsPtr ct) {
    auto pause = Pause(2, 3, ct);
    co_await Platform::Async::Relay(pause);
    const auto& cards = _player->Cards();
    if (cards.empty()) throw InvalidOperation("The seat holds no card to lose.");
    if (cards.size() == 1) co_return cards.front();
    // Gives up the first card that is not a Contessa: from Contessa and Duke it loses the Duke.
    // Only a hand made up entirely of Contessas falls through to its first card.
    for (const auto& card : cards)
        if (card.Type != CardType::Contessa) co_return card;
    co_return cards.front();
}

} // namespace ClientGame::Players
