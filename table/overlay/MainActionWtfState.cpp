#include "table/overlay/MainActionWtfState.hpp"

#include "table/cards/TableText.hpp"

#include <algorithm>
#include <cstdlib>

#include "foundation/localization/LocalizeArg.hpp"
#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/uikit/UiExtension.hpp"
#include "platform/render/Art.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Layout.hpp"
#include "rules/Errors.hpp"
#include "table/overlay/OverlayArt.hpp"
#include "table/overlay/OverlayLayout.hpp"

namespace Scenes::Environment {

using OverlayLayout::Placed;

using namespace Platform;
using namespace GameLogic::GameActions;
using Foundation::Localization::NumbersLocalizationUtils;
using Foundation::Localization::RtlTmpLocalizer;
using Platform::Tween::Sequence;

namespace {

constexpr float kResultRowHeight = 130;
constexpr float kResultRowTop = -6;
constexpr float kResultTextWidth = 160;
constexpr const char* kResultContainerName = "ResultContainer";

// The row a new result container takes under its token: the first free one, so that marks
// under one token never lie on each other.
int FreeResultRow(const Node& parent) {
    std::vector<int> taken;
    for (const auto& child : parent.Children()) {
        const auto& name = child->Name();
        if (name.rfind(kResultContainerName, 0) == 0)
            taken.push_back(
                std::atoi(name.c_str() + std::char_traits<char>::length(kResultContainerName)));
    }
    int row = 0;
    while (std::find(taken.begin(), taken.end(), row) != taken.end())
        ++row;
    return row;
}

bool IsResultContainer(const Node& node) { return node.Name().rfind(kResultContainerName, 0) == 0; }

// A token's rows in the order they were made, from its top one down: a row that was emptied
// and dropped leaves no gap, so later marks never slide down onto the local panel.
void LayResultRows(Node& token) {
    int row = 0;
    for (const auto& child : token.Children()) {
        if (!IsResultContainer(*child)) continue;
        auto& t = child->Transform();
        t.SetAnchoredPosition({t.AnchoredPosition().x, kResultRowTop - row++ * kResultRowHeight});
    }
}

// Drops `node` and the result containers holding it that it leaves empty; the token they hung
// under closes its rows up.
void DropEmptyResultContainers(Node* node) {
    while (node && IsResultContainer(*node) && node->ChildCount() == 0) {
        Node* parent = node->Parent();
        node->Destroy();
        if (parent && !IsResultContainer(*parent)) LayResultRows(*parent);
        node = parent;
    }
}

// The token whose rows hold `node`, or none.
const Node* TokenOfResult(const Node& node) {
    const Node* at = &node;
    while (at->Parent() && IsResultContainer(*at->Parent()))
        at = at->Parent();
    return IsResultContainer(*at) ? at->Parent() : nullptr;
}

void Reparent(Node* node, Node& parent) {
    if (node && node->Parent() != &parent) node->SetParent(&parent);
}

} // namespace

void MainActionWtfState::Init(
    std::shared_ptr<ActionClaimView::Factory> factory,
    std::shared_ptr<GameLogic::Agents::IGameManagerMediator> gameManagerMediator,
    std::shared_ptr<CardView::Factory> cardFactory,
    std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> idSpriteGetter,
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization) {
    _factory = std::move(factory);
    _gameManagerMediator = std::move(gameManagerMediator);
    _cardFactory = std::move(cardFactory);
    _idSpriteGetter = std::move(idSpriteGetter);
    _localizationContainer = std::move(localization);
}

void MainActionWtfState::Inject(DI::Context& container) {
    Init(container.Resolve<ActionClaimView::Factory>(),
         container.Resolve<GameLogic::Agents::IGameManagerMediator>(),
         container.Resolve<CardView::Factory>(),
         container.TryResolve<Foundation::UiKit::IIdSpriteGetter>(),
         container.TryResolve<Foundation::Localization::ILocalizationContainer>());
}

void MainActionWtfState::Awake() {
    if (auto* background = _backgroundImage.Get())
        _backgroundRectTransform = NodeRef(background->GetNode());
    if (auto* target = _targetPlayerTokenView.Get())
        _targetPlayerTokenTransform = NodeRef(target->GetNode());
    if (!_tokenArrowPacks.empty())
        if (auto* first = _tokenArrowPacks.front().Get())
            _tokenArrowPacksParent = NodeRef(first->GetNode().Parent());
    if (auto* scroll = _scrollRect.Get())
        if (auto* content = scroll->Content())
            _scrollContentInitialSize = content->Transform().SizeDelta();
}

namespace {

// The left edge of what a part draws.
float InkLeft(Node& part) {
    float left = part.Transform().WorldRect().x;
    for (auto* graphic : part.GetComponentsInChildren<UI::Graphic>(false))
        if (graphic->GetNode().ActiveInHierarchy())
            left = std::min(left, graphic->GetNode().Transform().WorldRect().x);
    return left;
}

} // namespace

// The chain scrolls by whole links, so its tokens never stand across the area's left edge, but
// the claim and the arrows beside them do: a part the scroll pushed past that edge is hidden
// whole rather than shown cut. Out of the chain every part shows.
void MainActionWtfState::LateUpdate(const Platform::Scene::FrameInfo&) {
    auto* scroll = _scrollRect.Get();
    Node* content = scroll ? scroll->Content() : nullptr;
    if (!content) return;
    const float edge = scroll->GetNode().Transform().WorldRect().x - 1;
    auto fit = [&](Node* part) {
        auto* group = part ? part->GetComponent<UI::CanvasGroup>() : nullptr;
        if (!group) return;
        const bool cut = part->IsChildOf(*content) && InkLeft(*part) < edge;
        group->SetAlpha(cut ? 0.0f : 1.0f);
    };
    fit(_claimContainer.Get());
    if (auto* arrow = _arrowPanel.Get()) fit(&arrow->GetNode());
    for (auto& ref : _tokenArrowPacks)
        if (auto* pack = ref.Get()) fit(pack->GetNode().Find("Arrow"));
}

void MainActionWtfState::OnDestroy() {
    // A target button taken over from the targets bar is part of the state, even while it
    // still flies on top of the screen.
    if (auto* button = _targetPlayerTokenView.Get())
        if (!button->GetNode().IsDestroyed() && !button->GetNode().IsChildOf(GetNode()))
            button->GetNode().Destroy();
    for (auto* sequence : {&_showCenterPartsSequence, &_hideSequence, &_resizingSequence})
        if (*sequence) (*sequence)->Kill();
}

std::shared_ptr<Render::Sprite> MainActionWtfState::Avatar(int32_t avatarId) const {
    return _idSpriteGetter ? _idSpriteGetter->GetSprite(avatarId) : Render::Art::Avatar(avatarId);
}

Node& MainActionWtfState::Content() const {
    auto* content = _scrollRect->Content();
    if (!content) throw std::logic_error("the bomb chain has no content");
    return *content;
}

// Tokens --------------------------------------------------------------------------------------

void MainActionWtfState::ShowPlayerTokenView(const Participant& participant) {
    _playerTokenView->SetUsernameText(participant.Username);
    _playerTokenView->SetAvatar(Avatar(participant.AvatarId));
    _playerTokenView->SetActiveTurnIndicator(true);
}

TweenPtr MainActionWtfState::MovePlayerTokenView(Vector2 targetPosition, float duration) {
    return _playerTokenView->MovePlayerTokenView(targetPosition, duration);
}

void MainActionWtfState::SetupTargetPlayerToken(const Participant& participant) {
    _targetPlayerTokenView->SetUsernameText(participant.Username);
    _targetPlayerTokenView->SetAvatar(Avatar(participant.AvatarId));
    _targetPlayerTokenView->SetActiveTargetIndicator(true);
}

void MainActionWtfState::SetTargetPlayerAsTarget(bool target) {
    _targetPlayerTokenView->SetActiveTargetIndicator(target);
}

TweenPtr MainActionWtfState::MoveTargetPlayerTokenView(Vector2 targetPosition, float duration) {
    return _targetPlayerTokenView->MovePlayerTokenView(targetPosition, duration);
}

void MainActionWtfState::SetTargetPlayerTokenViewPosition(Vector2 targetPosition) {
    _targetPlayerTokenView->SetPosition(targetPosition);
}

SequencePtr
MainActionWtfState::MoveTargetPlayerTokenViewAndChangeParent(PlayerTokenView& playerToken,
                                                             Vector2 targetPosition) {
    Node& state = GetNode();
    Node* canvas = nullptr;
    if (auto* sorting = UI::Canvas::NearestSorting(state)) canvas = &sorting->GetNode();
    if (!canvas) {
        canvas = &state;
        while (canvas->Parent())
            canvas = canvas->Parent();
    }
    _targetPlayerTokenView = ComponentRef<PlayerTokenView>(playerToken);
    Node& button = playerToken.GetNode();
    _targetPlayerTokenTransform = NodeRef(button);
    button.SetParent(canvas);
    button.SetAsLastSibling();
    auto sequence = Sequence::Create();
    sequence->Append(Tween::DOMove(button, targetPosition, 1));
    sequence->Join(
        Tween::DOSizeDelta(button, _playerTokenView->GetRectTransform().SizeDelta(), 0.5f));
    NodeRef buttonRef(button), stateRef(state);
    sequence->AppendCallback([buttonRef, stateRef] {
        if (auto* b = buttonRef.Get())
            if (auto* s = stateRef.Get()) b->SetParent(s);
    });
    return sequence;
}

// Claim, arrow and background -----------------------------------------------------------------

SequencePtr
MainActionWtfState::ShowCenterPartsForTargetableAction(const MainActions::MainAction& action) {
    _actionClaimView =
        ComponentRef<ActionClaimView>(_factory->Create(action.MainActionType(), *_claimContainer));
    return AnimateShowingCenterPartsAfterCreatingTargetableAction();
}

SequencePtr MainActionWtfState::AnimateShowingCenterPartsAfterCreatingTargetableAction() {
    if (_showCenterPartsSequence) _showCenterPartsSequence->Kill();
    _showCenterPartsSequence = Sequence::Create();
    _showCenterPartsSequence->Append(AnimateShowingClaimContainer(1));
    _showCenterPartsSequence->AppendInterval(0.2);
    _showCenterPartsSequence->Append(_arrowPanel->AnimateShowingAfterCreatingTargetableAction());
    return _showCenterPartsSequence;
}

SequencePtr MainActionWtfState::ShowCenterPartsForUntargetableAction(
    const MainActions::MainAction& action, Vector2 claimInitialPosition, float middleXPosition) {
    _actionClaimView =
        ComponentRef<ActionClaimView>(_factory->Create(action.MainActionType(), *_claimContainer));
    _actionClaimView->SaveNewInitialPosition(claimInitialPosition);
    return AnimateShowingCenterPartsAfterCreatingUntargetableAction(middleXPosition);
}

SequencePtr MainActionWtfState::AnimateShowingCenterPartsAfterCreatingUntargetableAction(
    float middleXPosition) {
    if (_showCenterPartsSequence) _showCenterPartsSequence->Kill();
    _showCenterPartsSequence = Sequence::Create();
    _showCenterPartsSequence->Append(AnimateShowingClaimContainer(1));
    _showCenterPartsSequence->AppendInterval(0.2);
    _showCenterPartsSequence->Append(
        _arrowPanel->AnimateShowingAfterCreatingUntargetableAction(middleXPosition));
    return _showCenterPartsSequence;
}

SequencePtr MainActionWtfState::AnimateShowingClaimContainer(float duration) {
    auto* claim = _actionClaimView.Get();
    if (!claim) throw GameLogic::InvalidOperation("The turn has no claim yet.");
    claim->SetActive(true);
    return claim->AnimateShowing(duration);
}

void MainActionWtfState::SetClaimContainerPosition(Vector2 targetPosition) {
    if (auto* claim = _actionClaimView.Get()) claim->SetPosition(targetPosition);
}

void MainActionWtfState::HideArrowPanel() { _arrowPanel->Hide(); }

SequencePtr MainActionWtfState::PlayShowCenterPartsSequenceAfterChallengeTargetableAction() {
    if (_showCenterPartsSequence) _showCenterPartsSequence->Kill();
    _showCenterPartsSequence = Sequence::Create();
    _showCenterPartsSequence->Append(AnimateShowingClaimContainer(1));
    _showCenterPartsSequence->Join(_arrowPanel->AnimateShowingAfterChallengeTargetableAction());
    return _showCenterPartsSequence;
}

SequencePtr MainActionWtfState::PlayShowCenterPartsSequenceAfterChallengeUntargetableAction(
    float middleXPosition) {
    if (_showCenterPartsSequence) _showCenterPartsSequence->Kill();
    _showCenterPartsSequence = Sequence::Create();
    _showCenterPartsSequence->Append(AnimateShowingClaimContainer(1));
    _showCenterPartsSequence->Join(
        _arrowPanel->AnimateShowingAfterChallengeUntargetableAction(middleXPosition));
    return _showCenterPartsSequence;
}

SequencePtr MainActionWtfState::AnimateHidingObjects(Vector2 leftHidePosition,
                                                     Vector2 rightHidePosition) {
    if (_hideSequence) _hideSequence->Kill();
    _hideSequence = Sequence::Create();
    if (auto* claim = _actionClaimView.Get())
        _hideSequence->Append(claim->AnimateMoving(leftHidePosition, 0.25f));
    _hideSequence->Join(_playerTokenView->MovePlayerTokenView(leftHidePosition, 0.25f));
    _hideSequence->Join(_targetPlayerTokenView->MovePlayerTokenView(rightHidePosition, 0.25f));
    _hideSequence->Join(_arrowPanel->AnimateMovingTail(leftHidePosition.x, 0.45f));
    _hideSequence->Join(_arrowPanel->AnimateMovingAndScalingHead(rightHidePosition.x, 3.6f, 0.45f));
    for (auto& ref : _tokenArrowPacks)
        if (auto* pack = ref.Get())
            _hideSequence->Join(pack->MoveToWorldXPos(rightHidePosition.x, 0.25f));
    ComponentRef<MainActionWtfState> self(*this);
    _hideSequence->AppendCallback([self] {
        if (auto* state = self.Get()) {
            state->TryHidingClaimTick();
            state->TryHidingBlockBadge();
        }
    });
    return _hideSequence;
}

SequencePtr MainActionWtfState::ScaleUpBackground(float duration) {
    auto& background = *_backgroundImage;
    NodeRef ref(background.GetNode());
    auto sequence = Sequence::Create();
    sequence->AppendCallback([ref] {
        if (auto* b = ref.Get()) b->SetActive(true);
    });
    sequence->Append(Tween::DOFade(background, 1, duration * 0.5f));
    sequence->Join(FitBackgroundSizeToParent(*_bigBackgroundImageContainer, duration, {}));
    return sequence;
}

SequencePtr MainActionWtfState::ScaleDownBackground(float duration) {
    auto& background = *_backgroundImage;
    NodeRef ref(background.GetNode());
    auto sequence = Sequence::Create();
    sequence->Append(Tween::DOFade(background, 0, duration));
    sequence->Join(FitBackgroundSizeToParent(*_smallBackgroundImageContainer, duration, {}));
    sequence->AppendCallback([ref] {
        if (auto* b = ref.Get()) b->SetActive(false);
    });
    return sequence;
}

SequencePtr MainActionWtfState::FitBackgroundSizeToParent(Node& parent, float duration,
                                                          std::function<void()> onComplete) {
    if (_resizingSequence) _resizingSequence->Kill();
    Node& background = *_backgroundRectTransform;
    NodeRef backgroundRef(background), parentRef(parent);
    _resizingSequence = Sequence::Create();
    _resizingSequence->AppendCallback([backgroundRef, parentRef] {
        if (auto* b = backgroundRef.Get())
            if (auto* p = parentRef.Get()) b->SetParent(p);
    });
    _resizingSequence->Append(Tween::DOLocalMove(background, {0, 0}, duration));
    _resizingSequence->Join(Tween::DOSizeDelta(background, {0, 0}, duration));
    if (onComplete) _resizingSequence->OnComplete(std::move(onComplete));
    return _resizingSequence;
}

SequencePtr MainActionWtfState::ShowBlockBadge(int32_t playerIndex, float duration) {
    const auto player = _gameManagerMediator->GetIZelkPlayer(playerIndex);
    auto* claim = _actionClaimView.Get();
    if (!claim) throw GameLogic::InvalidOperation("The turn has no claim yet.");
    return claim->AnimateShowingBlock(player->Name(), duration);
}

SequencePtr MainActionWtfState::DissolveClaim(float duration) {
    auto* claim = _actionClaimView.Get();
    if (!claim) throw GameLogic::InvalidOperation("The turn has no claim yet.");
    return claim->AnimateDissolving(duration);
}

void MainActionWtfState::TryHidingClaimTick() {
    if (auto* claim = _actionClaimView.Get()) claim->TryHidingTick();
}

void MainActionWtfState::TryHidingBlockBadge() {
    if (auto* claim = _actionClaimView.Get()) claim->TryHidingBlock();
}

SequencePtr MainActionWtfState::ShowMainActionEffects(int32_t mainActionDoerIndex,
                                                      const Effects& mainActionEffects,
                                                      bool forFirstTarget) {
    using namespace ActionEffects;
    ComponentRef<MainActionWtfState> self(*this);
    auto sequence = Sequence::Create();
    for (const auto& effect : mainActionEffects) {
        const ActionEffect* e = effect.get();
        std::function<void(MainActionWtfState&)> show;
        if (auto* add = dynamic_cast<const AddCoinEffect*>(e)) {
            const int32_t amount = add->Amount;
            show = [amount](MainActionWtfState& s) { s.ShowCoinForPlayer(amount, false); };
        } else if (auto* exchange = dynamic_cast<const ExchangeCardEffect*>(e)) {
            const auto count = static_cast<int32_t>(exchange->ChosenCards.size());
            show = [count](MainActionWtfState& s) { s.ShowCardsForExchange(count); };
        } else if (auto* expire = dynamic_cast<const ExpireCardEffect*>(e)) {
            const auto card = expire->ExpiredCard;
            show = [card, forFirstTarget](MainActionWtfState& s) {
                s.BurnedCardForTargetPlayerView(card, forFirstTarget);
            };
        } else if (auto* lose = dynamic_cast<const LoseCoinEffect*>(e)) {
            const int32_t amount = lose->Amount;
            const bool isTarget = lose->PlayerIndex != mainActionDoerIndex;
            show = [amount, isTarget](MainActionWtfState& s) {
                s.ShowCoinForPlayer(-amount, isTarget);
            };
        } else if (auto* steal = dynamic_cast<const StealCoinEffect*>(e)) {
            const int32_t amount = steal->CoinToAddAmount;
            show = [amount](MainActionWtfState& s) {
                s.ShowCoinForPlayer(amount, false);
                s.ShowCoinForPlayer(-amount, true);
            };
        } else {
            throw GameLogic::InvalidOperation("Every effects except these statements are invalid.");
        }
        sequence->InsertCallback(0, [self, show] {
            if (auto* state = self.Get()) show(*state);
        });
    }
    if (auto* claim = _actionClaimView.Get())
        sequence->Insert(0, claim->AnimateShowingTick(0.5f));
    else
        sequence->AppendInterval(0.5);
    return sequence;
}

// Results under the tokens --------------------------------------------------------------------

Node& MainActionWtfState::MakeResultContainer(Node& parent) {
    const int row = FreeResultRow(parent);
    Node& container =
        Scene::Instantiate(_resultContainer, parent, kResultContainerName + std::to_string(row));
    LayResultRows(parent);
    return container;
}

Node& MainActionWtfState::GetPlayerResultContainer() {
    return MakeResultContainer(_playerTokenView->GetNode());
}

Node& MainActionWtfState::TargetTokenNode() {
    Node* target = _targetPlayerTokenTransform.Get();
    return target ? *target : _targetPlayerTokenView->GetNode();
}

Node& MainActionWtfState::GetTargetResultContainer() {
    return MakeResultContainer(TargetTokenNode());
}

Node* MainActionWtfState::BombRowUnder(const Node& token) const {
    auto* icon = _instantiatedBombIcon.Get();
    if (!icon || !icon->GetNode().ActiveSelf()) return nullptr;
    Node* row = icon->GetNode().Parent();
    return row && TokenOfResult(icon->GetNode()) == &token ? row : nullptr;
}

std::vector<TokenArrowPack*> MainActionWtfState::UsedArrowPacks() const {
    std::vector<TokenArrowPack*> used;
    for (const auto& ref : _tokenArrowPacks)
        if (auto* pack = ref.Get(); pack && pack->IsUsed) used.push_back(pack);
    return used;
}

Node& MainActionWtfState::GetArrowPackResultContainer(bool previousPack) {
    const auto used = UsedArrowPacks();
    if (used.empty()) return MakeResultContainer(GetTargetResultContainer());
    TokenArrowPack* pack = used.back();
    if (previousPack && used.size() >= 2) pack = used[used.size() - 2];
    return MakeResultContainer(pack->GetPlayerTokenTransform());
}

void MainActionWtfState::ResultText(Node& container, const std::string& text, const Color* color) {
    Node& node = Scene::Instantiate(_rtlTmpPrefab, container, "ResultText");
    if (auto* localizer = node.GetComponent<RtlTmpLocalizer>()) {
        localizer->SetTextWithoutLocalization(text);
        if (color) localizer->SetColor(*color);
    } else if (auto* label = node.GetComponent<UI::Text>()) {
        label->SetText(text);
        if (color) label->SetColor(*color);
    }
}

void MainActionWtfState::ShowCoinForPlayer(int32_t amount, bool isTarget) {
    Node& container = isTarget ? GetTargetResultContainer() : GetPlayerResultContainer();
    const std::string format = _localizationContainer
                                   ? _localizationContainer->GetLocalizedText("CoinRow", "CoinRow")
                                   : std::string("CoinRow");
    // Nothing taken (a steal from an empty purse) reads 0, with no sign.
    std::string text = amount > 0 ? "+" : amount < 0 ? "-" : "";
    if (amount < 0) amount = -amount;
    text += NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(
        Foundation::Localization::FormatComposite(format, {std::to_string(amount)}));
    ResultText(container, text, nullptr);
}

void MainActionWtfState::ShowCardsForExchange(int32_t cardCount) {
    Node& container = GetPlayerResultContainer();
    auto sequence = Sequence::Create();
    const Vector2 outside =
        _outsideCardTransform ? _outsideCardTransform->Transform().Position() : Vector2{540, 1920};
    for (int32_t i = 0; i < cardCount; ++i) {
        sequence->PrependInterval(0.1 * i);
        Node& slot = _cardFactory->CreateCardInContainer(container);
        slot.Transform().SetSizeDelta({90, 126});
        CardView& card = _cardFactory->Create(slot);
        card.SetBackView(CardBackType::Normal);
        card.HideImmediately();
        card.SetPosition(outside);
        card.SetSizeDelta(slot.Transform().SizeDelta());
        sequence->Insert(0, Tween::DOLocalMove(card.GetNode(), {0, 0}, 1));
    }
}

void MainActionWtfState::BurnedCardForTargetPlayerView(const GameLogic::DataModel::Card& card,
                                                       bool forFirstTarget) {
    // The card the bomb cost its holder lies beside the bomb, in the row the bomb already takes.
    const auto used = UsedArrowPacks();
    Node& token =
        forFirstTarget || used.empty() ? TargetTokenNode() : used.back()->GetPlayerTokenTransform();
    Node* bombRow = BombRowUnder(token);
    Node& container = bombRow          ? *bombRow
                      : forFirstTarget ? GetTargetResultContainer()
                                       : GetArrowPackResultContainer(false);
    CardView& view = _cardFactory->Create(card, container);
    // Beside the bomb, a little smaller, so that the pair stays inside the chain's edge.
    view.SetSizeDelta(bombRow ? Vector2{76, 106} : Vector2{90, 126});
    view.SetBackView(CardBackType::Question);
    view.HideImmediately();
    view.Show();
}

TweenPtr MainActionWtfState::ShowBombIconForPlayer(bool forPreviousTarget) {
    Node& container = GetArrowPackResultContainer(forPreviousTarget);
    while (container.ChildCount() > 0)
        container.Child(container.ChildCount() - 1).Destroy();
    WtfBombIcon* icon = _instantiatedBombIcon.Get();
    if (icon) {
        Node* old = icon->GetNode().Parent();
        icon->GetNode().SetParent(&container);
        // The mark's old place under its token is empty now, and so may be the row holding it.
        if (old && old != &container) DropEmptyResultContainers(old);
    } else {
        Node& made = Scene::Instantiate(_bombIcon, container, "BombIcon");
        icon = made.GetComponent<WtfBombIcon>();
        _instantiatedBombIcon = ComponentRef<WtfBombIcon>(*icon);
    }
    icon->GetNode().SetActive(true);
    Foundation::UiKit::UiExtension::SetImageOpacity(icon->GetImage(), 0);
    icon->GetNode().Transform().SetPosition(container.Transform().Position());
    return Tween::DOFade(icon->GetImage(), 1, 0.25f);
}

void MainActionWtfState::ShowPassText() {
    Node& container = UsedArrowPacks().size() == 1 ? GetTargetResultContainer()
                                                   : GetArrowPackResultContainer(true);
    const std::string text = _localizationContainer
                                 ? _localizationContainer->GetLocalizedText("PassBomb", "Pass")
                                 : std::string("Pass");
    ResultText(container, text, &_aggressiveColor);
}

void MainActionWtfState::ShowDefuseText(bool firstTarget) {
    if (auto* icon = _instantiatedBombIcon.Get()) icon->GetNode().SetActive(false);
    Node& container = firstTarget ? GetTargetResultContainer() : GetArrowPackResultContainer(false);
    const std::string text = _localizationContainer
                                 ? _localizationContainer->GetLocalizedText("DefuseBomb", "Defuse")
                                 : std::string("Defuse");
    ResultText(container, text, &_positiveColor);
}

// The bomb chain ------------------------------------------------------------------------------

void MainActionWtfState::SetTokenArrowPacksPosition(Vector2 targetPosition) {
    for (auto& ref : _tokenArrowPacks)
        if (auto* pack = ref.Get()) pack->GetNode().Transform().SetPosition(targetPosition);
}

void MainActionWtfState::TakeAllViewsToScrollRect() {
    Node& content = Content();
    Reparent(_claimContainer.Get(), content);
    Reparent(&_arrowPanel->GetNode(), content);
    Reparent(&_playerTokenView->GetNode(), content);
}

void MainActionWtfState::TakeAllViewsOutOfScrollRect() {
    Reparent(_claimContainer.Get(), GetNode());
    Reparent(&_arrowPanel->GetNode(), GetNode());
    Reparent(&_playerTokenView->GetNode(), GetNode());
}

void MainActionWtfState::DisableScrollRect() { _scrollRect->SetEnabled(false); }

void MainActionWtfState::ResetScrollView() {
    auto& content = Content().Transform();
    content.SetSizeDelta(_scrollContentInitialSize);
    content.SetAnchoredPosition({0, 0});
}

void MainActionWtfState::TakeArrowPacksOutOfScrollView() {
    Node* parent = _tokenArrowPacksParent.Get();
    if (!parent) parent = &GetNode();
    for (auto& ref : _tokenArrowPacks)
        if (auto* pack = ref.Get()) Reparent(&pack->GetNode(), *parent);
}

TokenArrowPack& MainActionWtfState::TakeNextArrowPack(const std::string& username,
                                                      int32_t avatarId) {
    if (auto* last = _lastArrowPack.Get()) _previousArrowPack = ComponentRef<TokenArrowPack>(*last);
    _scrollRect->SetEnabled(true);
    TokenArrowPack* pack = nullptr;
    for (auto& ref : _tokenArrowPacks)
        if (auto* candidate = ref.Get(); candidate && !candidate->IsUsed) {
            pack = candidate;
            break;
        }
    if (!pack) throw GameLogic::InvalidOperation("Sequence contains no matching element");
    pack->IsUsed = true;
    _lastArrowPack = ComponentRef<TokenArrowPack>(*pack);
    if (!username.empty()) pack->SetPlayerTokenData(username, Avatar(avatarId));
    Node& content = Content();
    Reparent(&pack->GetNode(), content);
    Reparent(_targetPlayerTokenTransform.Get(), content);
    return *pack;
}

SequencePtr MainActionWtfState::ShowANewTokenArrowPack(const std::string& username,
                                                       int32_t avatarId) {
    TokenArrowPack& pack = TakeNextArrowPack(username, avatarId);
    Node& content = Content();
    const float width = content.Transform().Size().x;
    auto sequence = Sequence::Create();
    sequence->Append(pack.MoveAnchoredPosToXPos(width + _scrollRectContentSpacing, 0.25f));
    auto size = content.Transform().SizeDelta();
    size.x += pack.GetNode().Transform().SizeDelta().x + _scrollRectContentSpacing;
    content.Transform().SetSizeDelta(size);
    sequence->Insert(0, Tween::DOAnchorPosX(content, -size.x, 0.25f));
    return sequence;
}

void MainActionWtfState::ShowANewTokenArrowPackImmediately(const std::string& username,
                                                           int32_t avatarId) {
    TokenArrowPack& pack = TakeNextArrowPack(username, avatarId);
    Node& content = Content();
    pack.SetAnchoredXPosition(content.Transform().Size().x + _scrollRectContentSpacing);
    auto size = content.Transform().SizeDelta();
    size.x += pack.GetNode().Transform().SizeDelta().x + _scrollRectContentSpacing;
    content.Transform().SetSizeDelta(size);
    content.Transform().SetAnchoredPosition({-size.x, content.Transform().AnchoredPosition().y});
}

SequencePtr MainActionWtfState::ShowUsedTokenArrowPacks(bool includeLastPack) {
    _scrollRect->SetEnabled(true);
    auto sequence = Sequence::Create();
    auto used = UsedArrowPacks();
    if (!used.empty()) {
        if (includeLastPack) {
            _lastArrowPack = ComponentRef<TokenArrowPack>(*used.back());
        } else {
            used.pop_back();
            if (!used.empty()) _lastArrowPack = ComponentRef<TokenArrowPack>(*used.back());
        }
    }
    Node& content = Content();
    Reparent(_targetPlayerTokenTransform.Get(), content);
    for (auto* pack : used) {
        Reparent(&pack->GetNode(), content);
        sequence->Join(pack->MoveAnchoredPosToXPos(
            content.Transform().Size().x + _scrollRectContentSpacing, 0.25f));
        auto size = content.Transform().SizeDelta();
        size.x += pack->GetNode().Transform().SizeDelta().x + _scrollRectContentSpacing;
        content.Transform().SetSizeDelta(size);
        sequence->Append(Tween::DOAnchorPosX(content, -size.x, 0.25f));
    }
    return sequence;
}

void MainActionWtfState::UntargetPreviousArrowPack() {
    if (auto* previous = _previousArrowPack.Get())
        previous->_playerTokenView->SetActiveTargetIndicator(false);
}

void MainActionWtfState::TargetLastArrowPack() {
    if (auto* last = _lastArrowPack.Get()) last->_playerTokenView->SetActiveTargetIndicator(true);
}

// Factory and templates -----------------------------------------------------------------------

MainActionWtfState& MainActionWtfState::Factory::Create(Node& parent) {
    Node& node = Scene::InstantiateInjected(_template, parent, "MainActionWtfState", _container);
    auto* state = node.GetComponent<MainActionWtfState>();
    if (!state) throw std::logic_error("the main action state's template has no state");
    return *state;
}

namespace {} // namespace

Scene::Template MakeResultContainerTemplate() {
    return [](Node& root) {
        root.Transform().SetAnchors({0.5f, 0}, {0.5f, 0});
        root.Transform().SetPivot({0.5f, 1});
        root.Transform().SetAnchoredPosition({0, kResultRowTop});
        root.Transform().SetSizeDelta({260, kResultRowHeight - 4});
        auto& row = root.AddComponent<UI::HorizontalLayoutGroup>();
        row.SetSpacing(8);
        row.SetChildAlignment(UI::TextAnchor::MiddleCenter);
        row.SetChildControl(false, false);
        row.SetChildForceExpand(false, false);
    };
}

Scene::Template MakeResultTextTemplate() {
    return [](Node& root) {
        // No wider than a chain link's token: the first of two links shown in the chain keeps
        // its text inside the chain's edge. A longer Latin text takes a second line; Persian
        // lines are too tall for two in a row, so its text shrinks to the readable size.
        root.Transform().SetSizeDelta({kResultTextWidth, TableText::LineHeight(50)});
        auto& text = root.AddComponent<UI::Text>();
        text.SetFontSize(50);
        text.SetWordWrap(!TableText::IsRtl());
        text.SetStyle(UI::FontStyle::Bold);
        text.SetColor(Color::Hex(0xF7DC6F));
        text.SetAutoSize(true, TableText::kReadable);
        text.SetAlignment(UI::HorizontalAlignment::Center);
        text.SetRaycastTarget(false);
        text.SetSprites({Render::Art::Coin()});
        root.AddComponent<RtlTmpLocalizer>();
    };
}

Scene::Template MakeMainActionWtfStateTemplate(WtfStateLayout layout) {
    return [layout](Node& root) {
        root.Transform().Stretch();
        auto& state = root.AddComponent<MainActionWtfState>();

        // The background: enlarged behind a challenge, hidden otherwise.
        Node& small =
            Placed(root, "SmallBackground", layout.smallBackground, layout.smallBackgroundSize);
        Node& big = Placed(root, "BigBackground", layout.bigBackground, layout.bigBackgroundSize);
        Node& background = small.CreateChild("Background");
        background.Transform().Stretch();
        auto& backgroundImage = background.AddComponent<UI::Image>();
        backgroundImage.SetShape(UI::ShapeKind::RoundedRectangle, 40);
        backgroundImage.SetColor(Color(0.03f, 0.05f, 0.09f, 0));
        backgroundImage.SetRaycastTarget(false);
        background.SetActive(false);

        // The chain's clipping area and its content, which grows rightwards from the area's
        // right edge.
        Node& chain = Placed(root, "ChainView", layout.chainCentre, layout.chainSize);
        auto& mask = chain.AddComponent<UI::Image>();
        mask.SetRaycastTarget(false);
        chain.AddComponent<UI::Mask>().SetShowMaskGraphic(false);
        auto& scroll = chain.AddComponent<UI::ScrollRect>();
        scroll.SetVertical(false);
        scroll.SetInertia(false);
        Node& content = chain.CreateChild("Content");
        content.Transform().SetAnchors({1, 0.5f}, {1, 0.5f});
        content.Transform().SetPivot({0, 0.5f});
        content.Transform().SetAnchoredPosition({0, 0});
        content.Transform().SetSizeDelta({0, layout.chainSize.y});
        scroll.SetContent(&content);
        scroll.SetViewport(&chain);

        Node& packs = root.CreateChild("TokenArrowPacks");
        packs.Transform().Stretch();
        for (int i = 0; i < layout.packs; ++i) {
            Node& pack = Scene::Instantiate(MakeTokenArrowPackTemplate(layout.tokenSize), packs,
                                            "TokenArrowPack" + std::to_string(i));
            state._tokenArrowPacks.emplace_back(*pack.GetComponent<TokenArrowPack>());
        }

        Node& claim = Placed(root, "ClaimContainer", layout.claim, layout.claimSize);
        // The chain hides these when it scrolls them past its edge.
        claim.AddComponent<UI::CanvasGroup>().SetBlocksRaycasts(false);
        Node& arrow =
            Scene::Instantiate(MakeArrowPanelTemplate(layout.arrowWidth), root, "ArrowPanel");
        arrow.AddComponent<UI::CanvasGroup>().SetBlocksRaycasts(false);
        arrow.Transform().SetAnchors({0, 0}, {0, 0});
        arrow.Transform().SetAnchoredPosition(layout.playerToken);
        Node& target = Scene::Instantiate(MakePlayerTokenTemplate(layout.tokenSize), root,
                                          "TargetPlayerToken");
        target.Transform().SetAnchors({0, 0}, {0, 0});
        target.Transform().SetAnchoredPosition(layout.targetToken);
        Node& player =
            Scene::Instantiate(MakePlayerTokenTemplate(layout.tokenSize), root, "PlayerToken");
        player.Transform().SetAnchors({0, 0}, {0, 0});
        player.Transform().SetAnchoredPosition(layout.playerToken);
        Node& outside = Placed(root, "OutsideCard", layout.outsideCard, {0, 0});

        state._playerTokenView =
            ComponentRef<PlayerTokenView>(*player.GetComponent<PlayerTokenView>());
        state._claimContainer = NodeRef(claim);
        state._arrowPanel = ComponentRef<ArrowPanel>(*arrow.GetComponent<ArrowPanel>());
        state._backgroundImage = ComponentRef<UI::Image>(backgroundImage);
        state._smallBackgroundImageContainer = NodeRef(small);
        state._bigBackgroundImageContainer = NodeRef(big);
        state._targetPlayerTokenView =
            ComponentRef<PlayerTokenView>(*target.GetComponent<PlayerTokenView>());
        state._rtlTmpPrefab = MakeResultTextTemplate();
        state._resultContainer = MakeResultContainerTemplate();
        state._bombIcon = MakeBombIconTemplate();
        state._outsideCardTransform = NodeRef(outside);
        state._scrollRect = ComponentRef<UI::ScrollRect>(scroll);
    };
}

} // namespace Scenes::Environment
