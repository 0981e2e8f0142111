/*
 * Picks a seat's moves by checking fixed rules against its own hand, the burned cards and the
 * opponents' card and coin counts. The main action and the challenge may first depart from the
 * rules at random, while a block is bluffed only when no honest one was found. The reaction to an
 * action aimed at the seat joins two other decisions, the block and then the challenge. The player
 * and the mediator are read after the pause, so a decision sees the table as it then stands.
 */
#include "client/ai/FirstGenerationBot.hpp"

#include <algorithm>

#include "client/ai/BotSupport.hpp"
#include "platform/core/Errors.hpp"
#include "rules/Errors.hpp"
#include "rules/player/PlayerExtension.hpp"

namespace GameLogic::AI {

using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions;
using GameLogic::Player::PlayerExtension;

// Draws whole seconds with max excluded: (2, 4) gives 2 or 3, and (4, 5) is always 4.
Task<> FirstGenerationBot::Wait(int32_t min, int32_t max, CtsPtr ct) {
    return Think(static_cast<float>(GetRandomIntBetween(min, max)), ct);
}

// Throws InvalidOperation when no opponent is in the game. Of seats with 2 cards and 5 coins, 2
// cards and 3 coins, and 1 card and no coins, the second is taken: cards count before coins.
int32_t FirstGenerationBot::GetBestTargetForKilling() const {
    auto candidates = Candidates(_gameManagerMediator, _player->GetIndex());
    SortByMostCardsThenFewestCoins(candidates, _gameManagerMediator);
    return candidates.front();
}

MainActions::MainActionPtr FirstGenerationBot::GetMainAction(MainActionType type) const {
    return BuildMainAction(*_player, type, [this](MainActionType t) {
        return t == MainActionType::Steal ? GetBestTargetForStealing() : GetBestTargetForKilling();
    });
}

Task<MainActions::MainActionPtr>
FirstGenerationBot::PickAnAction(std::vector<MainActionType> available, CtsPtr ct) {
    auto pause = Wait(2, 4, ct);
    co_await Platform::Async::Relay(pause);
    if (available.empty()) throw InvalidOperation("No main action was offered.");
    // The random pick ignores the hand, so this is where the bot may claim a character it does not
    // hold.
    if (Chance(MistakenlyChanceForPickingMainAction))
        co_return GetMainAction(
            available[GetRandomIntBetween(0, static_cast<int32_t>(available.size()))]);
    const auto& self = *_player;
    auto burned = _gameManagerMediator.BurnedCards();
    // IsThereActionToKill
    if (Contains(available, MainActionType::Zelk)) co_return GetMainAction(MainActionType::Zelk);
    // From here down, an action that claims a character is taken only with that character in hand.
    if (Contains(available, MainActionType::Assassinate) && Holds(self, CardType::Assassin))
        co_return GetMainAction(MainActionType::Assassinate);
    // IsThereActionToTakeCoin
    if (Contains(available, MainActionType::Tax) && Holds(self, CardType::Duke))
        co_return GetMainAction(MainActionType::Tax);
    if (Contains(available, MainActionType::Steal) && Holds(self, CardType::Captain))
        co_return GetMainAction(MainActionType::Steal);
    // Two burned Dukes are not enough: the third could still be in an opponent's hand and block
    // the aid.
    if (Contains(available, MainActionType::ForeignAid) &&
        CountOf(burned, CardType::Duke) == CardsCountPerType)
        co_return GetMainAction(MainActionType::ForeignAid);
    // HandleOtherStats
    const auto& cards = self.Cards();
    if ((cards.size() == 1 && cards[0].Type == CardType::Contessa) ||
        !Contains(available, MainActionType::Exchange) || !Holds(self, CardType::Ambassador))
        co_return GetMainAction(MainActionType::Income);
    co_return GetMainAction(Chance(50) ? MainActionType::Exchange : MainActionType::Income);
}

int32_t FirstGenerationBot::GetARandomTargetForAnarchy() {
    return RandomAnarchyTarget(_gameManagerMediator,
                               [this](int32_t count) { return GetRandomIntBetween(0, count); });
}

Task<CounterActions::CounterActionPtr>
FirstGenerationBot::PickACounterAction(MainActions::MainActionPtr,
                                       CounterActionType availableAction, CtsPtr ct) {
    auto pause = Wait(4, 5, ct);
    co_await Platform::Async::Relay(pause);
    const auto& self = *_player;
    bool honest = false;
    for (const auto& card : self.Cards()) {
        const auto& kinds = card.GetCounterActionTypes();
        if (Contains(kinds, CounterActionType::None)) continue;
        if (kinds.front() == availableAction) honest = true;
    }
    if (honest) {
        switch (availableAction) {
        case CounterActionType::BlockAssassination:
            co_return PlayerExtension::BlockAssassinate(self);
        case CounterActionType::BlockStealing:
            if (Holds(self, CardType::Captain))
                co_return PlayerExtension::BlockStealingByCaptain(self);
            co_return PlayerExtension::BlockStealingByAmbassador(self);
        case CounterActionType::BlockForeignAid:
            co_return PlayerExtension::BlockForeignAid(self);
        default:
            throw Platform::Core::ArgumentOutOfRange(
                "availableAction", std::to_string(static_cast<int32_t>(availableAction)));
        }
    }
    if (Chance(MistakenlyChanceForPickingCounter)) {
        switch (availableAction) {
        case CounterActionType::BlockAssassination:
            co_return PlayerExtension::BlockAssassinate(self);
        case CounterActionType::BlockStealing:
            if (Chance(50)) co_return PlayerExtension::BlockStealingByCaptain(self);
            co_return PlayerExtension::BlockStealingByAmbassador(self);
        case CounterActionType::BlockForeignAid:
            co_return PlayerExtension::BlockForeignAid(self);
        case CounterActionType::BlockAnarchizing:
            // As the third generation answers it: pass the Anarchist on at random, or to nobody.
            co_return PlayerExtension::BlockAnarchizing(self, GetARandomTargetForAnarchy());
        case CounterActionType::None:
            break;
        }
    }
    // The pass is a real object of kind None, which BlockOrChallenge reads to go on to a
    // challenge.
    co_return PlayerExtension::None(self);
}

Task<ChallengePtr> FirstGenerationBot::DecideToChallenge(std::shared_ptr<ICardAction> action,
                                                         CtsPtr ct) {
    bool open = co_await ThinkBeforeChallenge(static_cast<float>(GetRandomIntBetween(4, 8)), ct);
    const int32_t self = _player->GetIndex();
    // The window closed during the pause: the answer is no challenge instead of an exception, and
    // the action is not examined.
    if (!open) co_return Platform::Async::MakePooled<Challenge>(self, false);
    if (!action) throw Platform::Core::ArgumentOutOfRange("action");
    if (Chance(MistakenlyChanceForChallenging))
        co_return Platform::Async::MakePooled<Challenge>(self, true);
    float inSight =
        static_cast<float>(CountOf(_gameManagerMediator.BurnedCards(), action->CardType()) +
                           CountOf(_player->Cards(), action->CardType())) /
        3.0f;
    // The limits fall between thirds: three copies in sight (1.0) always bring a challenge, two
    // (0.67) only with two cards in hand, one (0.33) or none never.
    bool challenged = inSight > 0.9f || (inSight > 0.5f && _player->Cards().size() == 2);
    co_return Platform::Async::MakePooled<Challenge>(self, challenged);
}

// The pauses add up: a pass after 4 seconds and then a challenge decision of 4 to 7 more take 8 to
// 11. The task works on a reference to the bot, which must live until it ends.
Task<std::shared_ptr<ICounterAct>>
FirstGenerationBot::PickACounterAct(MainActions::MainActionPtr mainAction,
                                    CounterActionType availableCounterAction, CtsPtr ct) {
    return BlockOrChallenge(*this, std::move(mainAction), availableCounterAction, std::move(ct));
}

Task<std::vector<Card>>
FirstGenerationBot::ExchangeCardsWithAdditionalCards(std::vector<Card> additionalCards, CtsPtr ct) {
    auto pause = Wait(4, 5, ct);
    co_await Platform::Async::Relay(pause);
    // With two cards held and two added, positions 0 to 3 are drawn until two cards are kept.
    co_return DrawKeptCards(_player->Cards(), additionalCards,
                            [this](int32_t size) { return GetRandomIntBetween(0, size); });
}

// The reason plays no part in the choice. An empty hand throws, and a single card is given up
// without a draw.
Task<Card> FirstGenerationBot::PickOneCardForExpiring(ExpiringCardReason::ExpiringCardReasonPtr,
                                                      CtsPtr ct) {
    auto pause = Wait(2, 4, ct);
    co_await Platform::Async::Relay(pause);
    co_return CardToLose(*_player, [this](int32_t percent) { return Chance(percent); });
}

} // namespace GameLogic::AI
