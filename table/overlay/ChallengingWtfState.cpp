/*
 * Plays a challenge on the overlay and builds the node trees that the two state components work
 * on. For a challenge, the tokens and claim are filled and shown first; the outcome then puts the
 * burned card on one side and the winner text on the other, and a final sequence moves it all
 * away. The bluff flag decides which side is which, so it must be set before the card, the text or
 * the hiding is asked for, and must not change between them. The counteraction state is simpler:
 * its claim is made first, then shown and hidden. The templates at the end wire the references
 * that the methods dereference.
 */
#include "table/overlay/ChallengingWtfState.hpp"

#include "table/cards/TableText.hpp"

#include "platform/render/Art.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "table/overlay/OverlayLayout.hpp"
#include "table/overlay/OverlayTweens.hpp"

namespace Scenes::Environment {

using OverlayLayout::Placed;

using namespace Platform;
using Platform::Tween::Sequence;

// ChallengingWtfState -------------------------------------------------------------------------

void ChallengingWtfState::Init(
    std::shared_ptr<GameLogic::Agents::IGameManagerMediator> gameManagerMediator,
    std::shared_ptr<CardView::Factory> burnedCardFactory,
    std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> idSpriteGetter) {
    _gameManagerMediator = std::move(gameManagerMediator);
    _burnedCardFactory = std::move(burnedCardFactory);
    _idSpriteGetter = std::move(idSpriteGetter);
}

void ChallengingWtfState::Inject(DI::Context& container) {
    // The card factory is required, while the other two may be absent. Avatar() copes with a
    // missing sprite getter, so a container without one still gives working tokens.
    Init(container.TryResolve<GameLogic::Agents::IGameManagerMediator>(),
         container.Resolve<CardView::Factory>(),
         container.TryResolve<Foundation::UiKit::IIdSpriteGetter>());
}

// Before the first frame, which for a state made inactive comes only when it is shown: the
// winner's text must already be hidden for a result shown at once after it.
void ChallengingWtfState::Awake() {
    // Only the text's holder is switched off; AnimateShowingWinnerAboveProperPlayerView() switches
    // it on again.
    if (auto* holder = _winnerTextParent.Get()) holder->SetActive(false);
}

std::shared_ptr<Render::Sprite> ChallengingWtfState::Avatar(int32_t avatarId) const {
    // Without a sprite getter the picture comes from the built-in art for the same id.
    return _idSpriteGetter ? _idSpriteGetter->GetSprite(avatarId) : Render::Art::Avatar(avatarId);
}

SequencePtr ChallengingWtfState::ShowChallengeView(const Participant& challengedParticipant,
                                                   const Participant& challengerParticipant,
                                                   CardType cardType) {
    // The tokens get their names and pictures before the animation is built, so the previous
    // challenge's players are not seen when the state is reused. Their positions are not touched
    // here: after a hiding, AnimateMovingTokensBackToGame() has to bring them back.
    InitTokens(challengedParticipant, challengerParticipant);
    auto sequence = ShowClaimView(cardType);
    // Join starts the arrow together with the last step appended to the claim's own sequence, not
    // at its beginning. That step is the card's opening, so the arrow comes at 0.5 s; an Append
    // would delay it to the end.
    sequence->Join(_arrowPanel->AnimateShowing());
    return sequence;
}

void ChallengingWtfState::InitTokens(const Participant& playerParticipant,
                                     const Participant& challengerParticipant) {
    _challengedPlayerTokenView->SetUsernameText(playerParticipant.Username);
    _challengedPlayerTokenView->SetAvatar(Avatar(playerParticipant.AvatarId));
    _challengerPlayerTokenView->SetUsernameText(challengerParticipant.Username);
    _challengerPlayerTokenView->SetAvatar(Avatar(challengerParticipant.AvatarId));
}

SequencePtr ChallengingWtfState::ShowClaimView(CardType cardType) {
    auto& claim = *_challengingClaimView;
    claim.CreateBadge(cardType);
    // Activation and full opacity undo what AnimateHiding() left behind, a claim faded out and
    // switched off. Without both, a second challenge would play its claim unseen.
    claim.SetActive(true);
    claim.SetOpacity(1);
    return claim.AnimateShowing(1);
}

// Works on the challenged player's token alone and leaves its avatar as it was.
void ChallengingWtfState::ShowPlayerTokenView(const std::string& username) {
    _challengedPlayerTokenView->SetUsernameText(username);
    _challengedPlayerTokenView->SetActiveTurnIndicator(true);
}

void ChallengingWtfState::CreateBurnedCardAboveProperPlayerView(
    const GameLogic::DataModel::Card& card) {
    Node& left = *_aboveLeftTokenContainer;
    // The card becomes a sibling of the two containers, so their positions can be copied to it
    // unchanged. If the container has no parent, the state's own node is used.
    Node* parent = left.Parent() ? left.Parent() : &GetNode();
    CardView& view = _burnedCardFactory->Create(card, *parent);
    _burnedCard = ComponentRef<CardView>(view);
    view.SetBackView(CardBackType::Question);
    view.GetNode().SetActive(true);
    // The challenged player stands on the right and loses when the bluff is caught. With the
    // default layout a caught bluff puts the card at x 685, and a failed challenge puts it at 395
    // above the challenger.
    view.SetPosition(_bluffed ? _aboveRightTokenContainer->Transform().Position()
                              : left.Transform().Position());
    // The left container gives the size for both sides, which works because the template makes the
    // two equally large.
    view.SetSizeDelta(left.Transform().SizeDelta());
    // The card starts face down, showing the question back, so that RevealBurnedCard() has
    // something to turn over.
    view.HideImmediately();
}

SequencePtr ChallengingWtfState::RevealBurnedCard() {
    if (auto* card = _burnedCard.Get()) return card->Show();
    // With no burned card an empty sequence is returned, so a caller can chain the result without
    // a null check.
    return Sequence::Create();
}

TweenPtr ChallengingWtfState::AnimateShowingWinnerAboveProperPlayerView(float duration) {
    Node& holder = *_winnerTextParent;
    holder.SetActive(true);
    // The mirror image of the burned card's choice: a caught bluff makes the challenger the
    // winner, on the left. Setting the whole position also cancels any sideways move left over
    // from an earlier AnimateHiding().
    holder.Transform().SetPosition(_bluffed ? _aboveLeftTokenContainer->Transform().Position()
                                            : _aboveRightTokenContainer->Transform().Position());
    return _winnerText->FadeIn(duration);
}

TweenPtr ChallengingWtfState::MoveWinnerTextXPosition(float targetXPosition, float duration) {
    return OverlayTweens::MoveX(*_winnerTextParent, targetXPosition, duration);
}

TweenPtr ChallengingWtfState::MoveBurnedCardXPosition(float targetXPosition, float duration) {
    // Needs an existing burned card, since the reference is dereferenced directly; AnimateHiding()
    // tests for it before calling.
    return OverlayTweens::MoveX(_burnedCard->GetNode(), targetXPosition, duration);
}

TweenPtr ChallengingWtfState::MoveChallengerPlayerTokenView(Vector2 targetPosition,
                                                            float duration) {
    return _challengerPlayerTokenView->MovePlayerTokenView(targetPosition, duration);
}

TweenPtr ChallengingWtfState::MoveChallengedPlayerTokenView(Vector2 targetPosition,
                                                            float duration) {
    return _challengedPlayerTokenView->MovePlayerTokenView(targetPosition, duration);
}

SequencePtr ChallengingWtfState::AnimateHiding(Vector2 leftHiddenContainerPosition,
                                               Vector2 rightHiddenContainerPosition,
                                               float duration) {
    auto sequence = Sequence::Create();
    // The fade is the anchor that the following Joins start with, so everything leaves at once.
    // Its 0.5 s does not follow `duration`: with 0.3 the tokens are gone first and the sequence
    // still lasts 0.5 s, with 0.8 the tokens set the length.
    sequence->Append(_challengingClaimView->FadeOut(0.5f));
    sequence->Join(MoveChallengerPlayerTokenView(leftHiddenContainerPosition, duration));
    sequence->Join(MoveChallengedPlayerTokenView(rightHiddenContainerPosition, duration));
    sequence->Join(_arrowPanel->AnimateHidingArrows());
    // A challenge may be cleared away before any card was burned. When there is one, it follows
    // the loser's token: right after a caught bluff, left otherwise.
    if (_burnedCard)
        sequence->Join(MoveBurnedCardXPosition(
            _bluffed ? rightHiddenContainerPosition.x : leftHiddenContainerPosition.x, duration));
    sequence->Join(MoveWinnerTextXPosition(
        _bluffed ? leftHiddenContainerPosition.x : rightHiddenContainerPosition.x, duration));
    // The callback holds a reference that can turn null instead of a raw `this`, because the state
    // may be destroyed while the sequence is still playing. The pieces are checked one by one for
    // the same reason.
    ComponentRef<ChallengingWtfState> self(*this);
    // Appended rather than joined, so the objects are switched off only after the longest move has
    // ended.
    sequence->AppendCallback([self] {
        auto* state = self.Get();
        if (!state) return;
        if (auto* claim = state->_challengingClaimView.Get()) claim->SetActive(false);
        if (auto* card = state->_burnedCard.Get()) card->GetNode().SetActive(false);
        if (auto* holder = state->_winnerTextParent.Get()) holder->SetActive(false);
    });
    return sequence;
}

SequencePtr ChallengingWtfState::AnimateMovingTokensBackToGame(Vector2 leftContainerPosition,
                                                               Vector2 rightContainerPosition) {
    auto sequence = Sequence::Create();
    // The challenger goes to the left position and the challenged player to the right, both during
    // the same 0.25 s.
    sequence->Append(MoveChallengerPlayerTokenView(leftContainerPosition, 0.25f));
    sequence->Join(MoveChallengedPlayerTokenView(rightContainerPosition, 0.25f));
    return sequence;
}

void ChallengingWtfState::SetChallengingClaimViewPosition(Vector2 targetPosition) {
    _challengingClaimView->SetPosition(targetPosition);
}

// CounterActionWtfState -----------------------------------------------------------------------

void CounterActionWtfState::Init(
    std::shared_ptr<ActionClaimView::Factory> factory,
    std::shared_ptr<GameLogic::Agents::IGameManagerMediator> gameManagerMediator) {
    _factory = std::move(factory);
    _gameManagerMediator = std::move(gameManagerMediator);
}

void CounterActionWtfState::Inject(DI::Context& container) {
    Init(container.Resolve<ActionClaimView::Factory>(),
         container.TryResolve<GameLogic::Agents::IGameManagerMediator>());
}

void CounterActionWtfState::Setup(const GameLogic::GameActions::MainActions::MainAction& mainAction,
                                  const std::string& playerName) {
    _playerTokenView->SetUsernameText(playerName);
    // The claim is made inside the claim container, so moving the container carries the claim with
    // it. This must run before the claim is shown.
    _claimView = ComponentRef<ActionClaimView>(
        _factory->Create(mainAction.MainActionType(), *_claimContainer));
}

void CounterActionWtfState::SetClaimContainerPosition(Vector2 targetPosition) {
    _claimContainer->Transform().SetPosition(targetPosition);
}

void CounterActionWtfState::MovePlayerTokenView(Vector2 targetPosition, float duration) {
    _playerTokenView->MovePlayerTokenView(targetPosition, duration);
}

void CounterActionWtfState::SetPlayerTokenViewPosition(Vector2 targetPosition) {
    _playerTokenView->SetPosition(targetPosition);
}

SequencePtr CounterActionWtfState::PlayShowCenterPartsSequenceAfterCreating(bool) {
    // Both parts are handed over as functions, so the claim is activated only when the helper
    // calls the first one. An omitted Setup() therefore surfaces there as the exception from
    // AnimateShowingClaimContainer().
    return ShowClaimAndArrow(
        _showCenterPartsSequence, [this] { return AnimateShowingClaimContainer(1); },
        [&] { return _arrowPanel->AnimateShowingAfterCreatingTargetableAction(); },
        ArrowTiming::AfterClaim);
}

SequencePtr CounterActionWtfState::AnimateShowingClaimContainer(float duration) {
    auto* claim = _claimView.Get();
    // Also reached when the claim was made but has since been destroyed, as the reference then
    // yields null.
    if (!claim) throw std::logic_error("the counteraction state has no claim; call Setup first");
    claim->SetActive(true);
    return claim->AnimateShowing(duration);
}

SequencePtr CounterActionWtfState::AnimateHidingObjects(Vector2 leftHidePosition, Vector2,
                                                        float duration) {
    // A hiding still in progress is stopped first; otherwise two sequences would move the same
    // container and token at once.
    if (_hideSequence) _hideSequence->Kill();
    _hideSequence = Sequence::Create();
    // Only the token obeys `duration`. With 0.5 the token arrives at 0.5 s, the arrow's tail at
    // 0.9 s and the claim at 1 s, which ends the sequence. Nothing is deactivated afterwards,
    // unlike in the challenge state.
    _hideSequence->Append(Tween::DOMove(*_claimContainer, leftHidePosition, 1));
    _hideSequence->Join(_playerTokenView->MovePlayerTokenView(leftHidePosition, duration));
    _hideSequence->Join(_arrowPanel->AnimateMovingTail(leftHidePosition.x, 0.9f));
    _hideSequence->Join(_arrowPanel->AnimateHidingArrowHead());
    return _hideSequence;
}

// Templates -----------------------------------------------------------------------------------

namespace {

Node& PlacedTemplate(Node& parent, const Scene::Template& tmpl, const char* name, Vector2 at) {
    Node& node = Scene::Instantiate(tmpl, parent, name);
    // Both anchors at zero make the position count from the parent's bottom left corner. As the
    // root is stretched over its own parent, the layout's numbers are used as plain coordinates
    // there.
    node.Transform().SetAnchors({0, 0}, {0, 0});
    node.Transform().SetAnchoredPosition(at);
    return node;
}

} // namespace

Scene::Template MakeChallengingWtfStateTemplate(ChallengeStateLayout layout) {
    // The layout is captured by value because the returned function runs after this call has
    // ended.
    return [layout](Node& root) {
        root.Transform().Stretch();
        auto& state = root.AddComponent<ChallengingWtfState>();
        // The arrow sits midway between the tokens: (420 + 660) / 2 = 540 by default. The tokens'
        // centres are 240 apart and each is 150 wide, which leaves 90 for an arrow of width 86;
        // changing one of these numbers means checking the others.
        Node& arrow =
            PlacedTemplate(root, MakeArrowPanelTemplate(layout.arrowWidth), "ArrowPanel",
                           {(layout.challenger.x + layout.challenged.x) / 2, layout.challenger.y});
        Node& challenger = PlacedTemplate(root, MakePlayerTokenTemplate(layout.tokenSize),
                                          "ChallengerPlayerToken", layout.challenger);
        Node& challenged = PlacedTemplate(root, MakePlayerTokenTemplate(layout.tokenSize),
                                          "ChallengedPlayerToken", layout.challenged);
        Node& claim = PlacedTemplate(root, MakeChallengingClaimTemplate(layout.claimSize),
                                     "ChallengingClaimView", layout.claim);
        // The two containers stay empty. They are markers whose position and size are read when
        // the burned card and the winner text are placed.
        Node& aboveLeft =
            Placed(root, "AboveLeftTokenContainer", layout.aboveLeft, layout.aboveSize);
        Node& aboveRight =
            Placed(root, "AboveRightTokenContainer", layout.aboveRight, layout.aboveSize);
        // As wide as the room beside the claim: a line of Persian fits it, and a longer word
        // shrinks to the readable size rather than run under the claim.
        Node& holder =
            Placed(root, "WinnerTextParent", layout.aboveLeft, {130, TableText::LineHeight(52)});
        // The left position is only a start, replaced whenever the text is shown. Measured about
        // the centres, a width of 130 around 395 ends at 460, while the claim, 140 wide around
        // 540, begins at 470.
        auto& text = holder.AddComponent<UI::Text>();
        text.SetFontSize(52);
        text.SetStyle(UI::FontStyle::Bold);
        text.SetColor(Color::Hex(0xF7DC6F));
        text.SetAutoSize(true, TableText::kReadable);
        text.SetAlignment(UI::HorizontalAlignment::Center);
        // Keeps the text from catching touches meant for what lies beneath it.
        text.SetRaycastTarget(false);
        auto& winner = holder.AddComponent<Foundation::Localization::RtlTmpLocalizer>(
            Foundation::Localization::LocalizeTextMode::Constant, "ChallengeWinner");
        // Each piece's template must put its view component on its root node, since the lookup
        // result is dereferenced unchecked.
        state._challengingClaimView =
            ComponentRef<ChallengingClaimView>(*claim.GetComponent<ChallengingClaimView>());
        state._challengedPlayerTokenView =
            ComponentRef<PlayerTokenView>(*challenged.GetComponent<PlayerTokenView>());
        state._challengerPlayerTokenView =
            ComponentRef<PlayerTokenView>(*challenger.GetComponent<PlayerTokenView>());
        state._winnerTextParent = NodeRef(holder);
        state._winnerText = ComponentRef<Foundation::Localization::RtlTmpLocalizer>(winner);
        state._arrowPanel = ComponentRef<ArrowPanel>(*arrow.GetComponent<ArrowPanel>());
        state._aboveLeftTokenContainer = NodeRef(aboveLeft);
        state._aboveRightTokenContainer = NodeRef(aboveRight);
    };
}

Scene::Template MakeCounterActionWtfStateTemplate() {
    return [](Node& root) {
        root.Transform().Stretch();
        auto& state = root.AddComponent<CounterActionWtfState>();
        Node& token =
            PlacedTemplate(root, MakePlayerTokenTemplate({150, 190}), "PlayerToken", {420, 1050});
        // Starts without a claim, since the action is not known yet; Setup() fills it.
        Node& claim = Placed(root, "ClaimContainer", {540, 1270}, {170, 230});
        Node& arrow = PlacedTemplate(root, MakeArrowPanelTemplate(86), "ArrowPanel", {540, 1050});
        state._playerTokenView =
            ComponentRef<PlayerTokenView>(*token.GetComponent<PlayerTokenView>());
        state._claimContainer = NodeRef(claim);
        state._arrowPanel = ComponentRef<ArrowPanel>(*arrow.GetComponent<ArrowPanel>());
    };
}

} // namespace Scenes::Environment
