/*
 * Builds the tween sequences that play a turn's phases on the centre overlay. The picking phase
 * creates the main action state, and later phases fetch it through State(), so they throw if it
 * was not run first. The picked action and counteraction are stored on the attached view, where
 * the challenge and outcome phases read them back. A challenge phase makes or reuses the challenge
 * state, and the result phase after it needs that state. A null sequence means the phase has
 * nothing to play. Clean drops the turn's references, and the function at the end binds the
 * factories and this presentation.
 */
#include "table/announcement/OverlayPresentations.hpp"

#include "client/ClientGameAgent.hpp"
#include "platform/async/Log.hpp"
#include "platform/core/Errors.hpp"
#include "rules/Errors.hpp"
#include "rules/room/RoomMode.hpp"
#include "table/announcement/GameViewAnnouncement.hpp"
#include "table/overlay/AnarchistBomb.hpp"
#include "table/overlay/OutcomeView.hpp"

namespace Scenes::Environment {

using namespace GameLogic;
using namespace GameLogic::GameActions;
using Platform::Tween::Sequence;

namespace {

// Decided by the action's class, not by whether a target is set. A null action gives false,
// because dynamic_cast of a null pointer is null.
bool IsTargetable(const MainActions::MainActionPtr& action) {
    return dynamic_cast<const ITargetableAction*>(action.get()) != nullptr;
}

const MainActions::Anarchize* AsAnarchize(const MainActions::MainActionPtr& action) {
    return dynamic_cast<const MainActions::Anarchize*>(action.get());
}

const CounterActions::BlockAnarchizing*
AsBombBlock(const CounterActions::CounterActionPtr& counterAction) {
    return dynamic_cast<const CounterActions::BlockAnarchizing*>(counterAction.get());
}

// Takes the first expiry in list order and throws when there is none, so a caller's check that
// EffectActions is not empty is not enough by itself. The reference points into the challenge
// result and must not outlive it.
const ActionEffects::ExpireCardEffect& FirstExpiry(const ChallengeResult& challenge) {
    for (const auto& effect : challenge.EffectActions)
        if (auto* expiry = dynamic_cast<const ActionEffects::ExpireCardEffect*>(effect.get()))
            return *expiry;
    throw InvalidOperation("Sequence contains no matching element");
}

// Serves challenges of the main action. A challenged counteraction supplies its own CardType and
// does not come through here.
DataModel::CardType ClaimedCard(const MainActions::MainActionPtr& action) {
    auto* card = dynamic_cast<const MainActions::CardMainAction*>(action.get());
    if (!card) throw InvalidOperation("Only a card action can be challenged.");
    return card->CardType();
}

// Binds a factory of templates `make` builds, unless the screen bound its own.
template <class Factory, class Make>
void BindFactory(Platform::DI::Context& context, Make make) {
    // The check keeps an earlier binding in place, so a screen that wants its own factory must
    // bind it before InstallCentreOverlay runs.
    if (!context.HasBinding<Factory>())
        context.BindSingle<Factory>([make](Platform::DI::Context& c) {
            // The templates are made when the container runs this lambda, not while the bindings
            // are being installed.
            return std::make_shared<Factory>(c, make());
        });
}

} // namespace

// Must run before the phases, which all reach the table through _view. A container with no
// RoomMode bound counts as not Plus and gets no bomb; the _bomb test keeps a repeated call from
// making a second one.
void OverlayPresentations::Attach(GameViewAnnouncement& view) {
    _view = &view;
    auto mode = _container.TryResolve<Scenes::GameRoom::RoomMode>();
    if (!_bomb && mode && *mode == Scenes::GameRoom::RoomMode::Plus) {
        _bomb = std::make_shared<BombPresentation>(_container);
        _bomb->Attach(view);
    }
}

// Returns a copy of the anchor's position at the moment of the call. Phases call it while building
// a sequence, so an anchor that moves later does not change a tween already built.
Vector2 OverlayPresentations::At(const NodeRef& anchor) const {
    auto* node = anchor.Get();
    if (!node) throw InvalidOperation("The announcement view has lost an anchor.");
    return node->Transform().Position();
}

// Set by ShowPickedMainActionPhase. The reference is to the view's own field, so it follows
// whatever the view holds.
const MainActions::MainActionPtr& OverlayPresentations::TurnAction() const {
    if (!_view->_mainAction) throw InvalidOperation("The turn has no main action yet.");
    return _view->_mainAction;
}

const CounterActions::CounterActionPtr& OverlayPresentations::TurnCounterAction() const {
    if (!_view->_counterAction) throw InvalidOperation("The turn has no counteraction yet.");
    return _view->_counterAction;
}

// The reference is empty before the first picking phase, after Clean and once the component is
// gone; all three end in the throw.
MainActionWtfState& OverlayPresentations::State() const {
    auto* state = _mainActionWtfState.Get();
    if (!state) throw InvalidOperation("");
    return *state;
}

// Made on first use and kept across turns, since Clean leaves _turnAnnouncer alone. If the node is
// destroyed the reference reads null and the next call builds a new banner.
TurnAnnouncer& OverlayPresentations::Announcer() {
    if (auto* banner = _turnAnnouncer.Get()) return *banner;
    // One banner for the table, above the overlay's states.
    Node& root = _view->GetNode();
    Node& node = Platform::Scene::Instantiate(MakeTurnAnnouncerTemplate(), root, "TurnAnnouncer");
    node.Transform().SetAnchors({0, 0}, {0, 0});
    node.Transform().SetAnchoredPosition(At(_view->_untargetableMiddleContainer));
    _turnAnnouncer = ComponentRef<TurnAnnouncer>(*node.GetComponent<TurnAnnouncer>());
    return *_turnAnnouncer;
}

// Replaces the held reference without looking at it, so callers first check for a state they can
// reuse. AddWtfState hands the node to the view, which destroys it when it cleans.
ChallengingWtfState& OverlayPresentations::NewChallengeState() {
    auto factory = _container.Resolve<ChallengingWtfState::Factory>();
    auto& state = factory->Create(*_view->_mainActionWtfStateParent.Get());
    _challengingWtfState = ComponentRef<ChallengingWtfState>(state);
    _view->AddWtfState(state.GetNode());
    return state;
}

// Starts a turn with a new main action state. The state is set up at once, while this function
// runs; the returned sequence holds just the banner and a one second pause.
SequencePtr OverlayPresentations::ShowPickingMainActionPhase(int32_t playerIndex) {
    const Participant& holder = _view->ParticipantOf(playerIndex);
    const bool local = _view->LocalParticipant().Index == playerIndex;
    auto factory = _container.Resolve<MainActionWtfState::Factory>();
    auto& state = factory->Create(*_view->_mainActionWtfStateParent.Get());
    _mainActionWtfState = ComponentRef<MainActionWtfState>(state);
    // The target's token and the arrow packs wait at the hidden right anchor until a targetable
    // action brings them in.
    state.SetTargetPlayerTokenViewPosition(At(_view->_rightHiddenContainer));
    state.SetTokenArrowPacksPosition(At(_view->_rightHiddenContainer));
    state.ShowPlayerTokenView(holder);
    state.HideArrowPanel();
    state.TakeAllViewsToScrollRect();
    state.DisableScrollRect();
    _view->AddWtfState(state.GetNode());

    // The name is a user's text: an argument as typed, never a key.
    auto sequence = Sequence::Create();
    // The holder's name is passed with both keys; only the key depends on whether the holder is
    // the local player.
    sequence->Append(Announcer().ShowTurnAnnouncement(
        state.GetPlayerTokenView().GetNode(), local,
        local ? "NarratorYourTurn" : "NarratorTurnHolder", {LocalizeArg(holder.Username, false)}));
    sequence->AppendInterval(1);
    return sequence;
}

// Hands over the token recorded on the view, so the caller must have checked that it is still
// there.
SequencePtr OverlayPresentations::TakeTargetPlayerTokenToMainActionWtfState() {
    return State().MoveTargetPlayerTokenViewAndChangeParent(*_view->_transferredTargetPlayerToken,
                                                            At(_view->_rightContainer));
}

SequencePtr
OverlayPresentations::ShowPickedMainActionPhase(const MainActions::MainActionPtr& action) {
    // Fetched before the action is stored, so a pick without its picking phase throws and leaves
    // the view's action unchanged.
    auto& state = State();
    _view->_mainAction = action;
    auto sequence = Sequence::Create();
    if (IsTargetable(action)) {
        // This Append opens the step and the Joins after it run alongside, so the claim, the
        // actor's token and the target's token arrive together.
        sequence->Append(state.ShowCenterPartsForTargetableAction(*action));
        state.SetClaimContainerPosition(At(_view->_upHiddenContainer));
        sequence->Join(state.MovePlayerTokenView(At(_view->_leftContainer), 0.25f));
        const auto* anarchize = AsAnarchize(action);
        // For Anarchize the front of PreviousTargetPlayers wins over the present target. With
        // previous targets 2 and 4 and TargetPlayer() 1, player 2 is shown; with no previous
        // targets, player 1 is.
        const int32_t shown = anarchize && !anarchize->PreviousTargetPlayers.empty()
                                  ? anarchize->PreviousTargetPlayers.front()
                                  : dynamic_cast<const ITargetableAction&>(*action).TargetPlayer();
        state.SetupTargetPlayerToken(_view->ParticipantOf(shown));
        // The token the local player tapped on the targets bar flies in, but only for the
        // local player's own action against that very player.
        auto* tapped = _view->_transferredTargetPlayerToken.Get();
        // The tapped token is matched by user name, because that is what it is compared on here;
        // the action's target is known by index. When it matches, it takes the place of the
        // state's own token move.
        if (tapped && action->PlayerIndex() == _view->LocalParticipant().Index &&
            tapped->Username() == _view->ParticipantOf(shown).Username) {
            tapped->SetActiveTargetIndicator(true);
            sequence->Join(TakeTargetPlayerTokenToMainActionWtfState());
        } else {
            sequence->Join(state.MoveTargetPlayerTokenView(At(_view->_rightContainer), 0.25f));
        }
        // Appended rather than joined, so the bomb icon comes after the tokens have reached their
        // places.
        if (anarchize) sequence->Append(state.ShowBombIconForPlayer(true));
    } else {
        // With no target to show, the claim uses the untargetable anchors and the actor's token
        // goes to the right one instead of the left.
        sequence->Append(state.ShowCenterPartsForUntargetableAction(
            *action, At(_view->_untargetableLeftContainer),
            At(_view->_untargetableMiddleContainer).x));
        state.SetClaimContainerPosition(At(_view->_leftHiddenContainer));
        sequence->Join(state.MovePlayerTokenView(At(_view->_untargetableRightContainer), 0.25f));
    }
    sequence->AppendInterval(1);
    return sequence;
}

SequencePtr OverlayPresentations::ShowMainActionChallengedPhase(const ChallengePtr& challenge) {
    // A missing challenge and one where nobody challenged both give null, before any state is
    // needed or changed.
    if (!challenge || !challenge->Challenged()) return nullptr;
    auto& state = State();
    const Participant& challenged = _view->ParticipantOf(TurnAction()->PlayerIndex());
    const Participant& challenger = _view->ParticipantOf(challenge->PlayerIndex());
    const auto cardType = ClaimedCard(TurnAction());
    // A state left from an earlier challenge in the turn is reused, so the view does not gather a
    // second one.
    auto* existing = _challengingWtfState.Get();
    auto& challengeState = existing ? *existing : NewChallengeState();
    challengeState.SetChallengingClaimViewPosition(At(_view->_upHiddenContainer));
    // Hidden now and shown by the callback below, because the sequence first waits 2 s and moves
    // the main action's parts away. Without this the challenge would be on screen during that
    // wait.
    challengeState.GetNode().SetActive(false);

    auto sequence = Sequence::Create();
    sequence->AppendInterval(2);
    sequence->Append(state.AnimateHidingObjects(At(_view->_leftHiddenContainer),
                                                At(_view->_rightHiddenContainer)));
    sequence->Join(state.ScaleUpBackground(0.45f));
    // The callback runs later, when the state may already be destroyed. It holds a ComponentRef
    // and tests it, where a captured reference would dangle.
    ComponentRef<ChallengingWtfState> ref(challengeState);
    sequence->AppendCallback([ref] {
        if (auto* s = ref.Get()) s->GetNode().SetActive(true);
    });
    sequence->Append(challengeState.ShowChallengeView(challenged, challenger, cardType));
    sequence->AppendInterval(3.5);
    return sequence;
}

// The first Append sets the start and the moves join it. A caller's own Join straight afterwards,
// such as the background's scaling, falls in with the same step. The actor takes 0.25 s after a
// main action's challenge and 0.5 s after a counteraction's; the target's token takes 0.25 s in
// both.
void OverlayPresentations::AppendMainStateReturn(Sequence& sequence, float actorMove) {
    auto& state = State();
    if (IsTargetable(TurnAction())) {
        sequence.Append(state.PlayShowCenterPartsSequenceAfterChallengeTargetableAction());
        sequence.Join(state.MovePlayerTokenView(At(_view->_leftContainer), actorMove));
        sequence.Join(state.MoveTargetPlayerTokenView(At(_view->_rightContainer), 0.25f));
    } else {
        sequence.Append(state.PlayShowCenterPartsSequenceAfterChallengeUntargetableAction(
            At(_view->_untargetableMiddleContainer).x));
        sequence.Join(state.MovePlayerTokenView(At(_view->_untargetableRightContainer), actorMove));
    }
}

ChallengingWtfState&
OverlayPresentations::ChallengeStateForResult(const ChallengeResult& challenge) const {
    // Looked up before the challenge state is touched, so a result without an expiry throws and
    // leaves that state as it was.
    const auto& expiry = FirstExpiry(challenge);
    auto* state = _challengingWtfState.Get();
    if (!state) throw InvalidOperation("A challenge result came without its challenge.");
    state->SetBluff(challenge.Bluff);
    state->CreateBurnedCardAboveProperPlayerView(expiry.ExpiredCard);
    return *state;
}

// The challenge state is moved out to the sides and not destroyed, which lets a later challenge in
// the same turn use it again.
void OverlayPresentations::AppendResultReveal(Sequence& sequence,
                                              ChallengingWtfState& challengeState) const {
    sequence.Append(challengeState.AnimateShowingWinnerAboveProperPlayerView(0.25f));
    sequence.Join(challengeState.RevealBurnedCard());
    sequence.AppendInterval(1.5);
    sequence.Append(challengeState.AnimateHiding(At(_view->_leftHiddenContainer),
                                                 At(_view->_rightHiddenContainer), 0.25f));
}

SequencePtr
OverlayPresentations::ShowMainActionChallengeResultPhase(const ChallengeResultPtr& challenge) {
    if (!challenge || challenge->EffectActions.empty()) return nullptr;
    // This changes the challenge state at once, before the sequence plays, so the card already
    // exists when RevealBurnedCard is asked for its tween.
    auto& challengeState = ChallengeStateForResult(*challenge);

    auto sequence = Sequence::Create();
    AppendResultReveal(*sequence, challengeState);
    AppendMainStateReturn(*sequence, 0.25f);
    sequence->Join(State().ScaleDownBackground(0.45f));
    sequence->AppendInterval(0.5);
    return sequence;
}

SequencePtr OverlayPresentations::ShowPickedCounterActionPhase(
    const CounterActions::CounterActionPtr& counterAction) {
    // Stored before the early return, because the challenge phases read it through
    // TurnCounterAction even when there is nothing to play here. A null counteraction is stored
    // too and then returns null.
    _view->_counterAction = counterAction;
    const auto* block = AsBombBlock(counterAction);
    // A TargetIndex of -1 means the bomb goes to nobody else. With 3, an arrow pack for
    // participant 3 is added; with -1, none is.
    if (!block || block->TargetIndex == -1) return nullptr;
    const Participant& next = _view->ParticipantOf(block->TargetIndex);
    auto sequence = Sequence::Create();
    sequence->Append(State().ShowANewTokenArrowPack(next.Username, next.AvatarId));
    return sequence;
}

// Unlike the main action's phase, an unchallenged answer can still change the overlay: a bomb
// block that nobody disputed takes effect here.
SequencePtr OverlayPresentations::ShowCounterActionChallengedPhase(const ChallengePtr& challenge) {
    if (!challenge) return nullptr;
    if (challenge->Challenged()) {
        auto& state = State();
        state.TakeAllViewsOutOfScrollRect();
        auto sequence = Sequence::Create();
        sequence->AppendInterval(2.5);
        const Participant& challenged = _view->ParticipantOf(TurnCounterAction()->PlayerIndex());
        const Participant& challenger = _view->ParticipantOf(challenge->PlayerIndex());
        sequence->Append(state.AnimateHidingObjects(At(_view->_leftHiddenContainer),
                                                    At(_view->_rightHiddenContainer)));
        sequence->Join(state.ScaleUpBackground(0.45f));
        ChallengingWtfState* challengeState = _challengingWtfState.Get();
        // A reused state had its views sent to the hidden sides by the earlier result, so its
        // tokens are first brought back. A new state has nothing to bring back and is just hidden
        // until the callback.
        if (challengeState) {
            sequence->Append(challengeState->AnimateMovingTokensBackToGame(
                At(_view->_leftContainer), At(_view->_rightContainer)));
        } else {
            challengeState = &NewChallengeState();
            challengeState->GetNode().SetActive(false);
        }
        challengeState->SetChallengingClaimViewPosition(At(_view->_upHiddenContainer));
        ComponentRef<ChallengingWtfState> ref(*challengeState);
        sequence->AppendCallback([ref] {
            if (auto* s = ref.Get()) s->GetNode().SetActive(true);
        });
        sequence->Append(challengeState->ShowChallengeView(challenged, challenger,
                                                           TurnCounterAction()->CardType()));
        sequence->AppendInterval(3.5);
        return sequence;
    }
    // From here on the counteraction stands unchallenged. Blocks other than the bomb's have
    // nothing more to show.
    const auto* block = AsBombBlock(TurnCounterAction());
    if (!block) return nullptr;
    const auto* anarchize = AsAnarchize(TurnAction());
    if (!anarchize) throw InvalidOperation("The bomb was blocked without an Anarchize.");
    auto& state = State();
    // Nobody is next, so the bomb is defused. The text's flag is true when the Anarchize has no
    // previous target, that is, when its first target defused it. The text is set at once, hence
    // the null sequence.
    if (block->TargetIndex == -1) {
        state.ShowDefuseText(anarchize->PreviousTargetPlayer() == -1);
        return nullptr;
    }
    auto sequence = Sequence::Create();
    sequence->Append(state.ShowBombIconForPlayer(false));
    // These changes apply immediately; only the bomb icon is in the sequence. The target mark
    // leaves the earlier player and goes to the last arrow pack, the one
    // ShowPickedCounterActionPhase added for the next target.
    state.ShowPassText();
    if (auto* tapped = _view->_transferredTargetPlayerToken.Get())
        tapped->SetActiveTargetIndicator(false);
    state.SetTargetPlayerAsTarget(false);
    state.UntargetPreviousArrowPack();
    state.TargetLastArrowPack();
    return sequence;
}

SequencePtr
OverlayPresentations::ShowCounterActionChallengeResultPhase(const ChallengeResultPtr& challenge) {
    if (!challenge || challenge->EffectActions.empty()) return nullptr;
    auto& challengeState = ChallengeStateForResult(*challenge);

    auto& state = State();
    auto sequence = Sequence::Create();
    // The result of a counteraction's challenge waits 2.5 s before its reveal; a main action's
    // result starts with the reveal.
    sequence->AppendInterval(2.5);
    AppendResultReveal(*sequence, challengeState);
    AppendMainStateReturn(*sequence, 0.5f);
    // A disputed bomb block also has to settle who holds the bomb, so the arrow packs are arranged
    // again. The setters below act while the sequence is being built, not when it reaches this
    // point.
    if (IsTargetable(TurnAction()) && AsAnarchize(TurnAction())) {
        const auto* block = AsBombBlock(TurnCounterAction());
        if (!block) throw InvalidOperation("The bomb was blocked without its block.");
        state.SetTargetPlayerAsTarget(false);
        state.TargetLastArrowPack();
        state.TakeArrowPacksOutOfScrollView();
        state.ResetScrollView();
        state.TakeAllViewsToScrollRect();
        sequence->AppendInterval(1);
        // True when the block was honest or had no next target. An honest block passing to player
        // 3 gives true, a bluff passing to 3 gives false, and a bluff with TargetIndex -1 gives
        // true. The bomb icon below looks at the bluff alone.
        sequence->Join(
            state.ShowUsedTokenArrowPacks(!challenge->Bluff || block->TargetIndex == -1));
        // Plays by itself, at its own speed.
        state.ShowBombIconForPlayer(!challenge->Bluff);
    }
    sequence->Join(state.ScaleDownBackground(0.45f));
    sequence->AppendInterval(1.5);
    return sequence;
}

// Picks the ending from the reason the main action failed. A reason without a case throws, so a
// new enum value needs its own branch here.
SequencePtr
OverlayPresentations::ShowMainActionResultBadge(const DataModel::TurnResult& turnResult) {
    auto& state = State();
    switch (turnResult.GetMainActionFailReason()) {
    case DataModel::MainActionFailReason::None: {
        int32_t previous = -1;
        const auto* anarchize = AsAnarchize(TurnAction());
        // False only for an Anarchize that has a previous target. The index written to previous is
        // not used; the call matters for its yes or no.
        const bool forFirstTarget = !(anarchize && anarchize->TryGetPreviousTargetIndex(previous));
        return state.ShowMainActionEffects(TurnAction()->PlayerIndex(),
                                           turnResult.MainActionFinalEffects, forFirstTarget);
    }
    case DataModel::MainActionFailReason::Countered:
        // A Countered result must carry its CounterAction, since its player is read here without a
        // test.
        return state.ShowBlockBadge(turnResult.CounterAction->PlayerIndex(), 0.25f);
    case DataModel::MainActionFailReason::Bluff:
        return state.DissolveClaim(1.0f);
    default:
        throw Platform::Core::ArgumentOutOfRange("turnResult");
    }
}

// The badge plays first and then stays for 2 s. A null result gives a null sequence, not an empty
// pause.
SequencePtr OverlayPresentations::ShowOutcome(const DataModel::TurnResultPtr& turnResult) {
    if (!turnResult) return nullptr;
    auto sequence = Sequence::Create();
    sequence->Append(ShowMainActionResultBadge(*turnResult));
    sequence->AppendInterval(2);
    return sequence;
}

// Applies the passes at once and returns no sequence. For targets 2 and 5 it adds a pack for 2,
// then one for 5, and leaves 5 marked, because TargetLastArrowPack runs after the loop.
void OverlayPresentations::AnnounceNewMainActionTargets(
    const std::vector<int32_t>& newTargetIndexes) {
    if (newTargetIndexes.empty()) return;
    // The rules engine calls this directly: a chain without its turn is logged, not thrown.
    if (!_mainActionWtfState) {
        Platform::Log::Error("The bomb's new targets came before the turn's main action.");
        return;
    }
    auto& state = State();
    state.ShowPassText();
    state.SetTargetPlayerAsTarget(false);
    for (const int32_t index : newTargetIndexes) {
        const Participant& next = _view->ParticipantOf(index);
        state.ShowANewTokenArrowPackImmediately(next.Username, next.AvatarId);
        state.ShowPassText();
    }
    state.ShowBombIconForPlayer(false);
    state.TargetLastArrowPack();
}

// After this State() throws until the next picking phase, and the next challenge makes a new
// state. The banner and the bomb are kept for later turns.
void OverlayPresentations::Clean() {
    // The view destroys the states it recorded; a token taken over from the targets bar went
    // down with the main action state.
    _mainActionWtfState = {};
    _challengingWtfState = {};
    // The test allows a Clean before Attach has supplied a view.
    if (_view) _view->_transferredTargetPlayerToken = {};
}

void InstallCentreOverlay(Platform::DI::Context& context) {
    using Platform::DI::Context;
    if (!context.HasBinding<GameLogic::Agents::IGameManagerMediator>())
        context.BindSingle<GameLogic::Agents::IGameManagerMediator>([](Context& c) {
            // The mediator is the same object as the resolved ClientGameAgent and shares its
            // ownership; no second agent is made.
            return std::static_pointer_cast<GameLogic::Agents::IGameManagerMediator>(
                c.Resolve<ClientGame::ClientGameAgent>());
        });
    BindFactory<ActionClaimView::Factory>(context, [] { return MakeActionClaimTemplates(); });
    BindFactory<MainActionWtfState::Factory>(context,
                                             [] { return MakeMainActionWtfStateTemplate(); });
    BindFactory<ChallengingWtfState::Factory>(context,
                                              [] { return MakeChallengingWtfStateTemplate(); });
    BindFactory<CounterActionWtfState::Factory>(
        context, [] { return MakeCounterActionWtfStateTemplate(); });
    BindFactory<OutcomeRow::Factory>(context, [] { return MakeOutcomeRowTemplate(); });
    BindFactory<OutcomeView::Factory>(context, [] { return MakeOutcomeViewTemplate(); });
    // Each bomb makes its own audio when nobody binds one.
    BindFactory<AnarchistBomb::Factory>(context, [] { return MakeAnarchistBombTemplate(); });
    // The presentation keeps a reference to this context and resolves factories from it during
    // play, so the context must outlive it.
    if (!context.HasBinding<IPhasePresentations>())
        context.BindSingle<IPhasePresentations>(
            [](Context& c) { return std::make_shared<OverlayPresentations>(c); });
}

} // namespace Scenes::Environment
