// Settling challenges and the turn's result.

#include <algorithm>

#include "platform/core/Errors.hpp"
#include "rules/Errors.hpp"
#include "rules/agents/LogLine.hpp"
#include "rules/agents/logic/LogicalAgent.hpp"
#include "rules/predicates/ActionEffectExtension.hpp"
#include "rules/predicates/LogicalExtension.hpp"

namespace GameLogic::Agents {

using namespace DataModel;
using namespace DataModel::ExpiringCardReason;
using namespace GameActions;
using namespace GameActions::MainActions;
using namespace GameActions::CounterActions;
using Platform::Async::OperationCanceledException;
using namespace Utils;

// A claim is a bluff when no card in the hand has the claimed type; one matching card is enough to
// make it truthful, and an empty hand always counts as a bluff.
bool LogicalAgent::WasCardActionBluff(int32_t actorPlayerIndex, CardType challengedCard) const {
    const auto& cards = GetIZelkPlayer(actorPlayerIndex)->Cards();
    return std::none_of(cards.begin(), cards.end(),
                        [challengedCard](const Card& c) { return c.Type == challengedCard; });
}

bool LogicalAgent::ChallengeAction(const CardMainAction& action) const {
    return WasCardActionBluff(action.PlayerIndex(), action.CardType());
}

bool LogicalAgent::ChallengeCounterAction(const CounterAction& counterAction) const {
    return WasCardActionBluff(counterAction.PlayerIndex(), counterAction.CardType());
}

// Shared by both sides of a challenge and by the three main actions that cost the target a card.
// The returned card is a checked choice, not yet removed: the callers turn it into effects.
Task<Card> LogicalAgent::AskCardToLose(int32_t playerIndex, ExpiringCardReasonPtr reason,
                                       float decisionTime, CtsPtr ct) {
    auto answer = co_await _gameRequirementSolver->ResolveCardExpiring(
        playerIndex, std::move(reason), decisionTime, ct);
    // The token is tested before the answer is used, so a cancelled step ends as cancelled even if
    // the solver delivered something.
    if (IsCancelled(ct)) throw OperationCanceledException();
    const Card card = answer.Use();
    // A card the seat does not hold would be burned from nowhere and leave its influence.
    const auto& hand = GetIZelkPlayer(playerIndex)->Cards();
    // The hand is looked up after the wait, so the choice is checked against the cards held when
    // the answer arrives.
    if (std::find(hand.begin(), hand.end(), card) == hand.end())
        throw InvalidOperation("Seat " + std::to_string(playerIndex) +
                               " does not hold the card it gave up.");
    co_return card;
}

// Exactly one side loses a card. If the claim was a bluff, the challenged seat gives one up and
// nothing is drawn. If it was true, the challenger gives one up, and the challenged seat trades
// the card it showed for a new one from the deck.
Task<ChallengeResultPtr> LogicalAgent::GetChallengeResult(bool bluff, int32_t challenger,
                                                          int32_t challenged, CardType cardType,
                                                          float decisionTime, CtsPtr ct,
                                                          bool syncing) {
    auto reason = Platform::Async::MakePooled<ChallengeExpiringCardReason>();
    reason->isChallengedPlayerExpiringACard = bluff;
    reason->challengedPlayerIndex = challenged;
    reason->challengerPlayerIndex = challenger;
    reason->challengedCardType = cardType;
    if (bluff) {
        const Card lost = co_await AskCardToLose(challenged, reason, decisionTime, ct);
        // No deck card is needed on this path, so syncing plays no part in it.
        co_return ActionEffectExtension::GetBluffEffects(*GetIZelkPlayer(challenger), challenged,
                                                         cardType, challenged, lost);
    }
    const Card lost = co_await AskCardToLose(challenger, reason, decisionTime, ct);
    const auto challengedPlayer = GetIZelkPlayer(challenged);
    const auto& hand = challengedPlayer->Cards();
    const auto shown = std::find_if(hand.begin(), hand.end(),
                                    [cardType](const Card& c) { return c.Type == cardType; });
    // The claim was judged truthful before the wait for the challenger's card, so the hand is
    // searched again here instead of trusting that earlier judgement.
    if (shown == hand.end())
        throw InvalidOperation("The challenged seat no longer holds the claimed card.");
    const Card shownCard = *shown;
    // In normal play the deck is shuffled and its new order recorded before the draw, so that the
    // phase handler's data matches the card taken next. A resumed step skips both: the restored
    // deck already has its order, and another shuffle could hand out a different replacement.
    if (!syncing) {
        ShuffleDeck();
        _gamePhaseHandler->SetNewDeckCards(DeckCards());
    }
    const Card replacement = GetCardsFromDeck(1)[0];
    co_return ActionEffectExtension::GetOffenderEffects(*GetIZelkPlayer(challenger), lost,
                                                        *challengedPlayer, shownCard, replacement);
}

Task<> LogicalAgent::HandleMainActionChallengingResult(float decisionTime, CtsPtr ct,
                                                       bool syncing) {
    const int32_t challenger = _gamePhaseHandler->MainActionChallenge()->PlayerIndex();
    LogInfo(*_logger, LogColor::LawnGreen(), NameOf(challenger), " challenged main-action result.");
    const auto& mainAction = _gamePhaseHandler->MainActionResult()->MainAction;
    auto* action = mainAction ? mainAction->AsCardMainAction() : nullptr;
    // AsCardMainAction gives null for an action that claims no card, and such an action has no
    // card type to test against the hand.
    if (!action) throw InvalidOperation("Only a claim can be challenged.");
    // Judged before the wait, while the hand is still the one the claim was made with. The call
    // below takes plain values from the action, so the raw pointer is not needed once the wait
    // begins.
    const bool bluff = ChallengeAction(*action);
    auto result = co_await GetChallengeResult(bluff, challenger, action->PlayerIndex(),
                                              action->CardType(), decisionTime, ct, syncing);
    co_await _gamePhaseHandler->SetMainActionChallengeResult(std::move(result));
}

Task<> LogicalAgent::HandleCounterActionChallengingResult(float decisionTime, CtsPtr ct,
                                                          bool syncing) {
    // The model and its counteraction are held as local copies because both are needed on the far
    // side of the wait, when the result is recorded.
    auto model = _gamePhaseHandler->CurrentCounterActionPhaseModel();
    const int32_t challenger = model->CounterActionChallenge->PlayerIndex();
    LogInfo(*_logger, LogColor::LawnGreen(), "Player ", NameOf(challenger),
            " challenged counter-action result.");
    auto counterAction = model->CounterAction;
    const bool bluff = ChallengeCounterAction(*counterAction);
    auto result = co_await GetChallengeResult(bluff, challenger, counterAction->PlayerIndex(),
                                              counterAction->CardType(), decisionTime, ct, syncing);
    // Applies to a BlockAnarchizing that names a next seat; a TargetIndex of -1 leaves the flag as
    // it was. The flag is written before the result is handed over, so it is in place when the
    // turn state machine goes on.
    if (auto* block = counterAction ? counterAction->AsBlockAnarchizing() : nullptr;
        block && block->TargetIndex != -1)
        if (auto* anarchize = AnarchizeOf(_gamePhaseHandler->MainActionResult()->MainAction))
            anarchize->PreviousTargetBluffed =
                result->Bluff; // a caught passer takes the Anarchist back
    co_await _gamePhaseHandler->SetCounterActionChallengeResult(std::move(result));
}

// Decides whether the main action takes effect, with the tests in order of weight: actor out,
// target out, claim exposed, then the block. An unchallenged block stops the action. A challenged
// block stops it if the block was truthful and lets it through if it was a bluff. With no block
// and no exposed claim the action goes ahead.
bool LogicalAgent::IsAllowToDoMainAction(const MainAction& mainAction,
                                         const ChallengeResult* mainActionChallengeResult,
                                         const CounterAction* counterAction,
                                         const ChallengeResult* counterActionChallengeResult,
                                         const std::vector<Player::IZelkPlayerPtr>& players) {
    auto fired = [&players](int32_t index) {
        for (const auto& p : players)
            if (p->GetIndex() == index) return p->IsFired();
        // An index that matches no seat counts as not fired, so this helper does not reject bad
        // indexes.
        return false;
    };
    // The actor may have lost its last card earlier in the turn, and a seat that is out performs
    // nothing.
    if (fired(mainAction.PlayerIndex())) return false;
    const auto type = mainAction.MainActionType();
    // These three types make the target give up a card, so a target already out leaves nothing to
    // take. Steal is not among them: a fired target does not stop it here.
    if (type == MainActionType::Zelk || type == MainActionType::Assassinate ||
        type == MainActionType::Anarchize) {
        // Anarchize supplies its target through GetTargetIndex, the same call that
        // GetMainActionFinalEffects uses, so the seat tested here is the seat asked for a card
        // there.
        const int32_t target = type == MainActionType::Anarchize
                                   ? static_cast<const Anarchize&>(mainAction).GetTargetIndex()
                                   : Targetable(mainAction).TargetPlayer();
        if (fired(target)) return false;
    }
    if (LogicalExtension::IsRelatedActionBluff(mainActionChallengeResult)) return false;
    // Must come before the plain block test: a block caught as a bluff is still recorded as a
    // counteraction, and the last line alone would let it stop the action.
    if (LogicalExtension::IsChallengeHappened(counterActionChallengeResult))
        return LogicalExtension::IsRelatedActionBluff(counterActionChallengeResult);
    return !LogicalExtension::IsHappened(counterAction);
}

// The action is taken by value so that this coroutine shares ownership across its waits, which
// keeps the typed references below valid. Each static_cast relies on the type tag having picked
// the right case.
Task<>
LogicalAgent::GetMainActionFinalEffects(MainActionPtr action, float decisionTime, CtsPtr ct,
                                        bool syncing,
                                        std::vector<ActionEffects::ActionEffectPtr>& effects) {
    const int32_t actor = action->PlayerIndex();
    switch (action->MainActionType()) {
    case MainActionType::Assassinate: {
        const auto& assassinate = static_cast<const Assassinate&>(*action);
        // Checked before the target is asked, so a seat is not made to choose a card for an
        // assassination that cannot be paid for.
        if (GetIZelkPlayer(actor)->Coins() < Assassinate::CoinsNeededToAssassinate)
            throw InvalidOperation();
        auto reason = Platform::Async::MakePooled<AssassinateExpiringCardReason>();
        reason->assassinPlayerIndex = actor;
        const Card card =
            co_await AskCardToLose(assassinate.TargetPlayer(), reason, decisionTime, ct);
        effects = ActionEffectExtension::GetActionFinalEffects(assassinate, card);
        co_return;
    }
    case MainActionType::Zelk: {
        const auto& zelk = static_cast<const Zelk&>(*action);
        auto reason = Platform::Async::MakePooled<ZelkExpiringCardReason>();
        reason->zelkPlayerIndex = actor;
        const Card card = co_await AskCardToLose(zelk.TargetPlayer(), reason, decisionTime, ct);
        effects = ActionEffectExtension::GetActionFinalEffects(zelk, card);
        co_return;
    }
    case MainActionType::Exchange: {
        // Same rule as in GetChallengeResult: shuffle, record the order, then draw, with a resumed
        // step drawing from the restored order so that the same two cards are offered again.
        if (!syncing) {
            ShuffleDeck();
            _gamePhaseHandler->SetNewDeckCards(DeckCards());
        }
        // Kept in the coroutine across the wait, because the answer is checked against precisely
        // these two cards.
        const auto offered = GetCardsFromDeck(2);
        auto answer =
            co_await _gameRequirementSolver->ResolveExchangeCards(actor, offered, decisionTime, ct);
        if (IsCancelled(ct)) throw OperationCanceledException();
        auto kept = answer.Use();
        const auto& hand = GetIZelkPlayer(actor)->Cards();
        // An exchange leaves the hand size unchanged: a seat with 2 cards keeps 2 of 4, and a seat
        // with 1 card keeps 1 of 3. Keeping fewer is refused just like keeping more.
        if (kept.size() != hand.size())
            throw InvalidOperation(
                "The " + std::to_string(actor) + " must not pick cards more than they had, " +
                "the player cards count is " + std::to_string(hand.size()) +
                " while selected cards count is " + std::to_string(kept.size()) + ".");
        // Each kept card must be a distinct card from the hand or the two offered.
        for (size_t i = 0; i < kept.size(); ++i) {
            const bool known = std::find(hand.begin(), hand.end(), kept[i]) != hand.end() ||
                               std::find(offered.begin(), offered.end(), kept[i]) != offered.end();
            // The search covers the cards before position i. For i = 0 that range is empty, so the
            // first card cannot be a duplicate; if the card at 1 equals the card at 0, the search
            // finds it and the answer is refused.
            if (!known || std::find(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(i),
                                    kept[i]) != kept.begin() + static_cast<std::ptrdiff_t>(i))
                throw InvalidOperation(
                    "The kept cards must be distinct cards of the hand or the offered ones.");
        }
        effects = ActionEffectExtension::GetActionFinalEffects(
            static_cast<const Exchange&>(*action), std::move(kept));
        co_return;
    }
    case MainActionType::Anarchize: {
        const auto& anarchize = static_cast<const Anarchize&>(*action);
        auto reason = Platform::Async::MakePooled<AnarchizeExpiringCardReason>();
        reason->anarchizePlayerIndex = actor;
        const Card card =
            co_await AskCardToLose(anarchize.GetTargetIndex(), reason, decisionTime, ct);
        effects = ActionEffectExtension::GetActionFinalEffects(anarchize, card);
        co_return;
    }
    default:
        // The types that ask nobody end here. A type that neither the cases above nor
        // FinalEffectsAtOnce knows ends in the exception instead of an empty result.
        if (FinalEffectsAtOnce(*action, effects)) co_return;
        throw Platform::Core::ArgumentOutOfRange("action");
    }
}

// The records a turn's result is made of, gathered when the result phase begins.
struct LogicalAgent::ResultRecords {
    MainActionPtr mainAction;
    ChallengePtr mainChallenge;
    ChallengeResultPtr mainChallengeResult;
    // This field and the two after it stay null when the turn had no counteraction phase, and
    // IsAllowToDoMainAction then sees no block. Main and counter fields share their pointer types,
    // so swapping them would still compile.
    CounterActionPtr counterAction;
    ChallengePtr counterChallenge;
    ChallengeResultPtr counterChallengeResult;
};

// Writes to effects just when it returns true; on false the caller's list is untouched and the
// action still needs an answer from a seat.
bool LogicalAgent::FinalEffectsAtOnce(const MainAction& action,
                                      std::vector<ActionEffects::ActionEffectPtr>& effects) const {
    switch (action.MainActionType()) {
    case MainActionType::ForeignAid:
        effects =
            ActionEffectExtension::GetActionFinalEffects(static_cast<const ForeignAid&>(action));
        return true;
    case MainActionType::Income:
        effects = ActionEffectExtension::GetActionFinalEffects(static_cast<const Income&>(action));
        return true;
    // Steal passes the target's seat as it stands now, so this must run at settlement and not when
    // the action is picked.
    case MainActionType::Steal: {
        const auto& steal = static_cast<const Steal&>(action);
        effects = ActionEffectExtension::GetActionFinalEffects(
            steal, *GetIZelkPlayer(steal.TargetPlayer()));
        return true;
    }
    case MainActionType::Tax:
        effects = ActionEffectExtension::GetActionFinalEffects(static_cast<const Tax&>(action));
        return true;
    default:
        return false;
    }
}

Task<> LogicalAgent::HandleCalculatingResultPhase(float decisionTime, CtsPtr ct, bool syncing) {
    // A plain call when the result asks nobody anything (most turns): the turn state machine's
    // step is then the task. A failure is still the task's.
    try {
        const auto& mainResult = _gamePhaseHandler->MainActionResult();
        if (!mainResult || !mainResult->MainAction)
            throw InvalidOperation("Action in Result phase must not be null.");
        // The records are copied out of the phase handler up front, so the result is built from
        // one consistent set even if a wait follows.
        ResultRecords records{mainResult->MainAction,
                              _gamePhaseHandler->MainActionChallenge(),
                              _gamePhaseHandler->MainActionChallengeResult(),
                              nullptr,
                              nullptr,
                              nullptr};
        if (const auto& model = _gamePhaseHandler->CurrentCounterActionPhaseModel()) {
            records.counterAction = model->CounterAction;
            records.counterChallenge = model->CounterActionChallenge;
            records.counterChallengeResult = model->CounterActionChallengeResult;
        }
        std::vector<ActionEffects::ActionEffectPtr> finalEffects;
        // When the action is stopped, the effects stay empty but the turn result is still handed
        // over, so the turn can move on.
        if (IsAllowToDoMainAction(*records.mainAction, records.mainChallengeResult.get(),
                                  records.counterAction.get(), records.counterChallengeResult.get(),
                                  Players())) {
            LogInfo(*_logger, LogColor::LawnGreen(), "The ",
                    NameOf(records.mainAction->PlayerIndex()), " did ",
                    GameActions::ToString(records.mainAction->MainActionType()), ".");
            // On true the list is already filled and control falls through to the hand-over. On
            // false the records move into SettleTurnResult, a coroutine that can wait for a seat's
            // answer.
            if (!FinalEffectsAtOnce(*records.mainAction, finalEffects))
                return SettleTurnResult(std::move(records), decisionTime, std::move(ct), syncing);
        }
        return HandOverTurnResult(std::move(records), std::move(finalEffects));
    } catch (...) {
        return Task<>::FromException(std::current_exception());
    }
}

// The records are taken by value because the caller returns at once and its locals die while this
// coroutine is still waiting.
Task<> LogicalAgent::SettleTurnResult(ResultRecords records, float decisionTime, CtsPtr ct,
                                      bool syncing) {
    std::vector<ActionEffects::ActionEffectPtr> finalEffects;
    // The list is passed by reference and stays alive in this frame until the wait ends. The main
    // action is copied into the call, since the records are moved away on the next line.
    co_await GetMainActionFinalEffects(records.mainAction, decisionTime, ct, syncing, finalEffects);
    co_await HandOverTurnResult(std::move(records), std::move(finalEffects));
}

// A plain function, not a coroutine: the references are emptied into the new TurnResult before the
// task is returned. That lets HandleCalculatingResultPhase pass its own locals and return the task
// straight away; a coroutine here could still be reading them after they are gone.
Task<> LogicalAgent::HandOverTurnResult(ResultRecords&& records,
                                        std::vector<ActionEffects::ActionEffectPtr>&& effects) {
    return _gamePhaseHandler->SetTurnResult(Platform::Async::MakePooled<DataModel::TurnResult>(
        std::move(records.mainAction), std::move(records.mainChallenge),
        std::move(records.mainChallengeResult), std::move(records.counterAction),
        std::move(records.counterChallenge), std::move(records.counterChallengeResult),
        std::move(effects)));
}

} // namespace GameLogic::Agents
