#include "controls/actionbars/ActionBar.hpp"

#include <algorithm>

#include "foundation/dialogs/DialogModels.hpp"
#include "platform/core/Errors.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "rules/player/PlayerExtension.hpp"
#include "rules/predicates/LogicalExtension.hpp"

namespace Scenes::Environment::LocalPlayer {

using namespace Platform;
using GameLogic::Player::PlayerExtension;
using Platform::Render::Vector2;

namespace {
constexpr float kMove = 0.5f;
}

// ActionBarText ---------------------------------------------------------------------------------

TweenPtr ActionBarText::FadeIn(float duration, std::function<void()> onComplete) {
    auto* group = _canvasGroup.Get();
    if (!group) throw std::logic_error("the header text has no canvas group");
    auto tween = Tween::DOFade(*group, 1, duration);
    if (onComplete) tween->OnComplete(std::move(onComplete));
    return tween;
}

TweenPtr ActionBarText::FadeOut(float duration, std::function<void()> onComplete) {
    auto* group = _canvasGroup.Get();
    if (!group) throw std::logic_error("the header text has no canvas group");
    auto tween = Tween::DOFade(*group, 0, duration);
    if (onComplete) tween->OnComplete(std::move(onComplete));
    return tween;
}

TweenPtr ActionBarText::MoveToLocalPosition(Vector2 position) {
    auto tween = Tween::DOLocalMove(GetNode(), position, 0.2f);
    tween->SetEase(Tween::Ease::OutQuad);
    return tween;
}

void ActionBarText::SetText(const std::string& textKey, const std::vector<LocalizeArg>& args) {
    if (auto* text = _text.Get()) text->SetDynamicText(textKey, args);
}

void ActionBarText::Clear() {
    if (auto* text = _text.Get()) text->ClearText();
}

std::string ActionBarText::Shown() const {
    auto* text = _text.Get();
    return text ? text->Widget().GetText() : std::string();
}

// ActionBarHeader -------------------------------------------------------------------------------

void ActionBarHeader::Awake() {
    if (auto* text = _actionBarText.Get()) text->SetOpacity(0);
}

SequencePtr ActionBarHeader::ShowText(const std::string& textKey,
                                      const std::vector<LocalizeArg>& args) {
    auto sequence = Tween::Sequence::Create();
    auto* text = _actionBarText.Get();
    if (!text) return sequence;
    text->GetNode().SetActive(true);
    text->SetText(textKey, args);
    sequence->Append(FadeInActionBarText());
    sequence->Join(AnimateMovingUp());
    return sequence;
}

void ActionBarHeader::ClearActionBarText() {
    if (auto* text = _actionBarText.Get()) text->Clear();
}

TweenPtr ActionBarHeader::FadeInActionBarText() {
    if (_animation) _animation->Kill();
    _animation = _actionBarText->FadeIn(0.5f, {});
    return _animation;
}

TweenPtr ActionBarHeader::FadeOutActionBarText() {
    if (_animation) _animation->Kill();
    auto* text = _actionBarText.Get();
    NodeRef node(text->GetNode());
    _animation = text->FadeOut(0.5f, [node] {
        if (auto* done = node.Get()) done->SetActive(false);
    });
    return _animation;
}

TweenPtr ActionBarHeader::AnimateMovingUp() {
    auto* text = _actionBarText.Get();
    auto* from = _actionMessageInitialContainer.Get();
    auto* to = _actionMessageFinalContainer.Get();
    if (from) text->GetNode().Transform().SetLocalPosition(from->Transform().LocalPosition());
    return text->MoveToLocalPosition(to ? to->Transform().LocalPosition()
                                        : text->GetNode().Transform().LocalPosition());
}

void ActionBarHeader::SetActiveSliderTimer(bool state) {
    if (auto* slider = _sliderTimer.Get()) slider->SetTimerSliderState(state);
}

void ActionBarHeader::StartSliderTimer(float amount) {
    if (auto* slider = _sliderTimer.Get()) slider->StartTimer(amount);
}

// LeaveGameBar ----------------------------------------------------------------------------------

void LeaveGameBar::Awake() {
    if (auto* button = _continueButton.Get())
        _continueListener = button->OnClick().Add([this] {
            if (auto continued = _continued) continued();
        });
    if (auto* button = _leaveButton.Get())
        _leaveListener = button->OnClick().Add([this] {
            if (auto leaved = _leaved) leaved();
        });
}

void LeaveGameBar::OnDestroy() {
    if (auto* button = _continueButton.Get()) button->OnClick().Remove(_continueListener);
    if (auto* button = _leaveButton.Get()) button->OnClick().Remove(_leaveListener);
}

void LeaveGameBar::Show(std::function<void()> continued, std::function<void()> leaved) {
    GetNode().SetActive(true);
    _continued = std::move(continued);
    _leaved = std::move(leaved);
}

void LeaveGameBar::Hide() {
    _continued = nullptr;
    _leaved = nullptr;
    GetNode().SetActive(false);
}

// PlayerCardsContainersPresenter ----------------------------------------------------------------

std::vector<PlayerCardsContainer*>
PlayerCardsContainersPresenter::GetContainers(Node& containerParent) const {
    std::vector<PlayerCardsContainer*> containers;
    for (size_t i = 0; i < containerParent.ChildCount(); ++i)
        if (auto* slot = containerParent.Child(i).GetComponent<PlayerCardsContainer>())
            containers.push_back(slot);
    return containers;
}

std::vector<PlayerCardsContainer*> PlayerCardsContainersPresenter::GetOneCardContainer() {
    _activeCardContainer = _oneCardContainer;
    auto* set = _oneCardContainer.Get();
    return set ? GetContainers(*set) : std::vector<PlayerCardsContainer*>{};
}

std::vector<PlayerCardsContainer*> PlayerCardsContainersPresenter::GetTwoCardContainers() {
    _activeCardContainer = _twoCardContainer;
    auto* set = _twoCardContainer.Get();
    return set ? GetContainers(*set) : std::vector<PlayerCardsContainer*>{};
}

// ActionBar -------------------------------------------------------------------------------------

void ActionBar::Init(
    std::shared_ptr<const GameLogic::Agents::IGameManagerMediator> gameManagerMediator,
    std::shared_ptr<Foundation::Dialogs::IDialogsController> dialogsController,
    std::shared_ptr<Foundation::Audio::IGameAudioPlayer> audioPlayer) {
    _gameManagerMediator = std::move(gameManagerMediator);
    _dialogsController = std::move(dialogsController);
    _audioPlayer = std::move(audioPlayer);
}

void ActionBar::Inject(DI::Context& container) {
    Init(container.TryResolve<GameLogic::Agents::IGameManagerMediator>(),
         container.TryResolve<Foundation::Dialogs::IDialogsController>(),
         container.TryResolve<Foundation::Audio::IGameAudioPlayer>());
    if (auto localization = container.TryResolve<Foundation::Localization::ILocalizationContainer>())
        if (auto* gems = _gemPresenter.Get()) gems->Init(*localization);
}

void ActionBar::Awake() {
    if (auto* help = _helpButton.Get())
        _helpListener = help->OnClick().Add([this] { OnHelpClicked(); });
}

void ActionBar::Start() { HideBars(); }

void ActionBar::OnDestroy() {
    if (auto* help = _helpButton.Get()) help->OnClick().Remove(_helpListener);
    KillAllSequence();
}

void ActionBar::OnHelpClicked() {
    if (_dialogsController)
        _dialogsController->ShowDialog(std::make_shared<Foundation::Dialogs::CheatSheetDialogModel>(),
                                       false);
}

void ActionBar::SetPlayer(IZelkPlayerPtr zelkPlayer) {
    _player = std::move(zelkPlayer);
    if (auto* counter = _counterActionBar.Get()) counter->SetPlayer(_player);
}

void ActionBar::Setup(bool isAnarchistRoom) {
    if (auto* bar = _mainActionBar.Get()) bar->Setup(isAnarchistRoom);
}

std::vector<IZelkPlayerPtr> ActionBar::Players(const std::vector<int32_t>& indexes) const {
    std::vector<IZelkPlayerPtr> players;
    for (auto index : indexes)
        players.push_back(_gameManagerMediator->GetIZelkPlayer(index));
    return players;
}

GameLogic::Task<> ActionBar::ResolvePickingMainAction(
    std::vector<MainActionType> availableMainActions,
    std::function<void(MainActionPtr)> onActionPicked, CtsPtr ct) {
    ComponentRef<ActionBar> self(*this);
    _mainActionBar->Show(_player, availableMainActions,
                         [self, onActionPicked, ct](MainActionType type) {
                             auto* bar = self.Get();
                             if (!bar || (ct && ct->IsCancellationRequested())) return;
                             if (!GameLogic::Utils::LogicalExtension::IsTargetable(type)) {
                                 auto record = bar->GetMainAction(type, -1);
                                 bar->HideBars();
                                 if (onActionPicked) onActionPicked(record);
                                 return;
                             }
                             std::vector<int32_t> targets;
                             for (auto index : bar->_gameManagerMediator->GetInGamePlayersIndexes())
                                 if (index != bar->_player->GetIndex()) targets.push_back(index);
                             bar->SetActionBarTextByActionType(type);
                             // A target chosen here completes the decision whatever `ct` says:
                             // the caller's own source makes a late report harmless.
                             bar->_selectingTargetsBar->Show(
                                 bar->Players(targets),
                                 [self, type, onActionPicked](const IZelkPlayerPtr& p) {
                                     auto* owner = self.Get();
                                     if (!owner) return;
                                     auto record = owner->GetMainAction(type, p->GetIndex());
                                     owner->HideBars();
                                     if (onActionPicked) onActionPicked(record);
                                 });
                         });
    co_return;
}

GameLogic::Task<> ActionBar::ResolvePickingCounterAction(
    CounterActionType availableCounterAction,
    std::function<void(CounterActionPtr)> onCounterActionPicked, CtsPtr ct) {
    ComponentRef<ActionBar> self(*this);
    const auto eligible = Players(_gameManagerMediator->GetCounterActionEligibleTargetsIndexes());
    _counterActionBar->PickCounterAction(
        availableCounterAction, eligible,
        [self, availableCounterAction, onCounterActionPicked, ct](CounterActionType type,
                                                                  bool hasTarget, bool isCaptain) {
            auto* bar = self.Get();
            if (!bar || (ct && ct->IsCancellationRequested())) return;
            if (type == CounterActionType::BlockAnarchizing && hasTarget) {
                const auto eligibleIndexes =
                    bar->_gameManagerMediator->GetCounterActionEligibleTargetsIndexes();
                std::vector<int32_t> targets;
                for (auto index : bar->_gameManagerMediator->GetInGamePlayersIndexes())
                    if (std::find(eligibleIndexes.begin(), eligibleIndexes.end(), index) !=
                        eligibleIndexes.end())
                        targets.push_back(index);
                bar->_selectingTargetsBar->Show(
                    bar->Players(targets),
                    [self, availableCounterAction, onCounterActionPicked](const IZelkPlayerPtr& p) {
                        auto* owner = self.Get();
                        if (!owner) return;
                        auto record =
                            owner->GetCounterAction(availableCounterAction, false, p->GetIndex());
                        owner->HideBars();
                        if (onCounterActionPicked) onCounterActionPicked(record);
                    });
                return;
            }
            auto record = bar->GetCounterAction(type, isCaptain, -1);
            bar->HideBars();
            if (onCounterActionPicked) onCounterActionPicked(record);
        });
    co_return;
}

GameLogic::Task<> ActionBar::ResolveChallenging(
    std::function<void(GameLogic::GameActions::ChallengePtr)> onChallengePicked, CtsPtr ct) {
    ComponentRef<ActionBar> self(*this);
    _counterActionBar->PickChallenge(
        [self, onChallengePicked, ct](GameLogic::GameActions::ChallengePtr challenge) {
            auto* bar = self.Get();
            if (!bar || (ct && ct->IsCancellationRequested())) return;
            bar->HideBars();
            if (onChallengePicked) onChallengePicked(challenge);
        });
    co_return;
}

GameLogic::Task<> ActionBar::ResolveChallengingOrPickingCounterAction(
    MainActionPtr, CounterActionType availableCounterAction,
    std::function<void(std::shared_ptr<GameLogic::GameActions::ICounterAct>)>
        onCounterActionPicked,
    CtsPtr ct) {
    ComponentRef<ActionBar> self(*this);
    const auto eligible = Players(_gameManagerMediator->GetCounterActionEligibleTargetsIndexes());
    _counterActionBar->PickCounterAct(
        eligible, availableCounterAction,
        [self, onCounterActionPicked, ct](std::shared_ptr<GameLogic::GameActions::ICounterAct> act) {
            auto* bar = self.Get();
            if (!bar || (ct && ct->IsCancellationRequested())) return;
            bar->HideBars();
            if (onCounterActionPicked) onCounterActionPicked(act);
        });
    co_return;
}

void ActionBar::HideBars() {
    if (auto* bar = _mainActionBar.Get()) bar->Hide();
    if (auto* bar = _selectingTargetsBar.Get()) bar->Hide();
    if (auto* bar = _counterActionBar.Get()) bar->Hide();
    if (auto* bar = _leaveGameBar.Get()) bar->Hide();
    if (auto* header = _actionBarHeader.Get()) header->FadeOutActionBarText();
}

MainActionPtr ActionBar::GetMainAction(MainActionType actionType, int32_t targetPlayer) const {
    const auto& p = *_player;
    switch (actionType) {
    case MainActionType::Income:
        return PlayerExtension::Income(p);
    case MainActionType::ForeignAid:
        return PlayerExtension::ForeignAid(p);
    case MainActionType::Zelk:
        return PlayerExtension::Zelk(p, targetPlayer);
    case MainActionType::Tax:
        return PlayerExtension::Tax(p);
    case MainActionType::Assassinate:
        return PlayerExtension::Assassinate(p, targetPlayer);
    case MainActionType::Exchange:
        return PlayerExtension::Exchange(p);
    case MainActionType::Steal:
        return PlayerExtension::Steal(p, targetPlayer);
    case MainActionType::Anarchize:
        return PlayerExtension::Anarchize(p, targetPlayer);
    default:
        break;
    }
    throw Core::ArgumentOutOfRange("actionType");
}

CounterActionPtr ActionBar::GetCounterAction(CounterActionType actionType, bool captain,
                                             int32_t targetPlayer) const {
    const auto& p = *_player;
    switch (actionType) {
    case CounterActionType::None:
        return PlayerExtension::None(p);
    case CounterActionType::BlockForeignAid:
        return PlayerExtension::BlockForeignAid(p);
    case CounterActionType::BlockStealing:
        if (captain) return PlayerExtension::BlockStealingByCaptain(p);
        return PlayerExtension::BlockStealingByAmbassador(p);
    case CounterActionType::BlockAssassination:
        return PlayerExtension::BlockAssassinate(p);
    case CounterActionType::BlockAnarchizing:
        return PlayerExtension::BlockAnarchizing(p, targetPlayer);
    }
    throw Core::ArgumentOutOfRange("actionType");
}

SequencePtr ActionBar::SetActionBarTextByActionType(MainActionType actionType) {
    static const char* kKeys[] = {"",          "ActionBarIncome",      "ActionBarForeignAid",
                                  "ActionBarZelk",    "ActionBarTax",  "ActionBarAssassinate",
                                  "ActionBarExchange", "ActionBarSteal", "ActionBarAnarchize"};
    const auto value = static_cast<int32_t>(actionType);
    if (value < 0 || value > 8) throw Core::ArgumentOutOfRange("actionType");
    return ShowActionBarText(kKeys[value], {});
}

// The hand --------------------------------------------------------------------------------------

void ActionBar::AddCardToggles(const CardToggles& chosenCardToggles) {
    _cardToggles.insert(_cardToggles.end(), chosenCardToggles.begin(), chosenCardToggles.end());
}

SequencePtr ActionBar::TakeCardTogglesToCardContainer(const CardToggles& chosenCardToggles,
                                                      float delay) {
    AddCardToggles(chosenCardToggles);
    return ReformCardToggles(delay);
}

SequencePtr ActionBar::ReformCardToggles(float delay) {
    auto containers = _cardToggles.size() > 1
                          ? playerCardsContainersPresenter->GetTwoCardContainers()
                          : playerCardsContainersPresenter->GetOneCardContainer();
    auto sequence = GetNewSequence();
    Node* set = playerCardsContainersPresenter->ActiveCardContainer();
    for (size_t i = 0; i < _cardToggles.size() && i < containers.size(); ++i)
        sequence->Insert(delay, MoveCardToggleToCardContainer(*_cardToggles[i],
                                                              containers[i]->LocalPosition(),
                                                              containers[i]->SizeDelta(), 0, *set));
    return sequence;
}

void ActionBar::ReformCardTogglesImmediately() {
    auto containers = _cardToggles.size() > 1
                          ? playerCardsContainersPresenter->GetTwoCardContainers()
                          : playerCardsContainersPresenter->GetOneCardContainer();
    Node* set = playerCardsContainersPresenter->ActiveCardContainer();
    for (size_t i = 0; i < _cardToggles.size() && i < containers.size(); ++i)
        MoveCardToggleToCardContainerImmediately(*_cardToggles[i], containers[i]->LocalPosition(),
                                                 containers[i]->SizeDelta(), 0, *set);
}

void ActionBar::TakeCardTogglesToCardContainerImmediately(const CardToggles& chosenCardToggles) {
    AddCardToggles(chosenCardToggles);
    auto containers = _cardToggles.size() > 1
                          ? playerCardsContainersPresenter->GetTwoCardContainers()
                          : playerCardsContainersPresenter->GetOneCardContainer();
    for (size_t i = 0; i < _cardToggles.size() && i < containers.size(); ++i)
        MoveCardToggleToCardContainerImmediately(*_cardToggles[i], {0, 0},
                                                 containers[i]->SizeDelta(), 0,
                                                 containers[i]->GetNode());
}

SequencePtr ActionBar::MoveCardToggleToCardContainer(CardToggle& cardToggle, Vector2 localPosition,
                                                     Vector2 sizeDelta, float rotation,
                                                     Node& parent) {
    auto sequence = GetNewSequence();
    ComponentRef<CardToggle> ref(cardToggle);
    NodeRef parentRef(parent);
    sequence->InsertCallback(0, [ref, parentRef] {
        auto* toggle = ref.Get();
        auto* to = parentRef.Get();
        if (!toggle || !to) return;
        toggle->GetNode().SetParent(to);
        toggle->SetClickable(false);
    });
    // The moves are made when the sequence starts, from where the toggle then is.
    auto move = Tween::Tweens::To<float>(
        [] { return 0.0f; },
        [ref, localPosition, sizeDelta, rotation, started = std::make_shared<bool>(false),
         from = std::make_shared<Vector2>(), fromSize = std::make_shared<Vector2>(),
         fromAngle = std::make_shared<float>()](const float& t) {
            auto* toggle = ref.Get();
            if (!toggle) return;
            auto& transform = toggle->GetNode().Transform();
            if (!*started) {
                *started = true;
                *from = transform.LocalPosition();
                *fromSize = transform.SizeDelta();
                *fromAngle = transform.LocalEulerAngles().z;
            }
            transform.SetLocalPosition({from->x + (localPosition.x - from->x) * t,
                                        from->y + (localPosition.y - from->y) * t});
            transform.SetSizeDelta({fromSize->x + (sizeDelta.x - fromSize->x) * t,
                                    fromSize->y + (sizeDelta.y - fromSize->y) * t});
            auto angles = transform.LocalEulerAngles();
            angles.z = *fromAngle + (rotation - *fromAngle) * t;
            transform.SetLocalEulerAngles(angles);
        },
        1.0f, kMove);
    move->SetLink([ref] { return ref.IsAlive(); });
    move->OnComplete([ref] {
        if (auto* toggle = ref.Get()) toggle->DeselectWithoutNotify();
    });
    sequence->Insert(0, move);
    return sequence;
}

void ActionBar::MoveCardToggleToCardContainerImmediately(CardToggle& cardToggle,
                                                         Vector2 localPosition, Vector2 sizeDelta,
                                                         float rotation, Node& parent) {
    cardToggle.GetNode().SetParent(&parent);
    cardToggle.SetClickable(false);
    auto& transform = cardToggle.GetNode().Transform();
    transform.SetLocalPosition(localPosition);
    auto angles = transform.LocalEulerAngles();
    angles.z = rotation;
    transform.SetLocalEulerAngles(angles);
    transform.SetSizeDelta(sizeDelta);
    cardToggle.DeselectWithoutNotify();
}

TweenPtr ActionBar::MoveCardToLocalPosition(CardToggle& cardToggle, Vector2 targetLocalPosition) {
    return Tween::DOLocalMove(cardToggle.GetNode(), targetLocalPosition, kMove);
}

void ActionBar::MoveCardToLocalPositionImmediately(CardToggle& cardToggle,
                                                   Vector2 targetLocalPosition) {
    cardToggle.GetNode().Transform().SetLocalPosition(targetLocalPosition);
}

void ActionBar::SetCardsClickable(bool clickable) {
    for (auto* toggle : _cardToggles)
        toggle->SetClickable(clickable);
}

SequencePtr ActionBar::RevealCards() {
    auto sequence = GetNewSequence();
    for (auto* toggle : _cardToggles)
        sequence->Join(toggle->Show());
    return sequence;
}

CardToggle* ActionBar::TakeOutCardToggle(const Card& card) {
    auto it = std::find_if(_cardToggles.begin(), _cardToggles.end(),
                           [&](CardToggle* toggle) { return toggle->GetCard() == card; });
    if (it == _cardToggles.end()) return nullptr;
    CardToggle* toggle = *it;
    _cardToggles.erase(it);
    return toggle;
}

CardToggles ActionBar::TakeOutCardToggles() {
    CardToggles toggles;
    toggles.swap(_cardToggles);
    return toggles;
}

std::vector<Node*> ActionBar::GetTwoCardsContainerTransforms() {
    std::vector<Node*> nodes;
    for (auto* slot : playerCardsContainersPresenter->GetTwoCardContainers())
        nodes.push_back(&slot->GetNode());
    return nodes;
}

std::vector<IColorChangable*> ActionBar::GetCardColorChangables() const {
    return {_cardToggles.begin(), _cardToggles.end()};
}

// Burned cards ----------------------------------------------------------------------------------

bool ActionBar::IsBurnedBefore(const Card& card) const {
    return std::any_of(_burnedCardToggles.begin(), _burnedCardToggles.end(),
                       [&](CardToggle* toggle) { return toggle->GetCard() == card; });
}

SequencePtr ActionBar::BurnCard(CardToggle& cardToggle) {
    _burnedCardToggles.push_back(&cardToggle);
    if (_audioPlayer)
        _audioPlayer->PlaySound(Foundation::Audio::AudioLibrarySounds::BurnCardSoundObject);
    cardToggle.SetClickable(false);
    cardToggle.AnimateGrayingOut();
    cardToggle.DeselectWithoutNotify();
    return ReformBurnedCards();
}

SequencePtr ActionBar::ReformBurnedCards() {
    auto sequence = GetNewSequence();
    auto* container = _burnedCardsContainer.Get();
    if (!container) return sequence;
    for (size_t i = 0; i < _burnedCardToggles.size() && i < container->ChildCount(); ++i) {
        auto* toggle = _burnedCardToggles[i];
        const auto& slot = container->Child(i).Transform();
        const Vector2 position = slot.LocalPosition();
        const Vector2 size = slot.SizeDelta();
        toggle->GetNode().SetParent(container);
        sequence->Insert(0, MoveCardToLocalPosition(*toggle, position));
        sequence->Insert(0, toggle->AnimateSize(size, kMove));
    }
    return sequence;
}

void ActionBar::BurnCardImmediately(CardToggle& cardToggle) {
    BurnCard(cardToggle)->Kill();
    cardToggle.AnimateGrayingOut()->Complete();
    ReformCardTogglesImmediately();
    ReformBurnedCardsImmediately();
}

void ActionBar::ReformBurnedCardsImmediately() {
    auto* container = _burnedCardsContainer.Get();
    if (!container) return;
    for (size_t i = 0; i < _burnedCardToggles.size() && i < container->ChildCount(); ++i) {
        auto* toggle = _burnedCardToggles[i];
        const auto& slot = container->Child(i).Transform();
        const Vector2 position = slot.LocalPosition();
        const Vector2 size = slot.SizeDelta();
        toggle->GetNode().SetParent(container);
        toggle->GetNode().Transform().SetLocalPosition(position);
        toggle->GetNode().Transform().SetSizeDelta(size);
    }
}

// Coins and the rest ----------------------------------------------------------------------------

void ActionBar::SetGems(int32_t gems) {
    if (auto* presenter = _gemPresenter.Get()) presenter->SetAmount(gems);
    _viewCoinsCount = gems;
}

SequencePtr ActionBar::SumGems(int32_t amount, bool immediately) {
    auto sequence = GetNewSequence();
    _viewCoinsCount = std::max(0, _viewCoinsCount + amount);
    auto* presenter = _gemPresenter.Get();
    if (!immediately && presenter) {
        ComponentRef<Foundation::UiKit::GemPresenter> ref = _gemPresenter;
        const int32_t shown = _viewCoinsCount;
        sequence->InsertCallback(0, [ref] {
            if (auto* p = ref.Get()) p->SetAmountTextScale(1);
        });
        sequence->Join(presenter->PunchScaleAmountText());
        sequence->AppendCallback([ref, shown] {
            if (auto* p = ref.Get()) p->SetAmount(shown);
        });
    }
    SetGems(_viewCoinsCount);
    return sequence;
}

Node& ActionBar::GetCoinContainerTransform() {
    auto* presenter = _gemPresenter.Get();
    return presenter ? presenter->GetNode() : GetNode();
}

Node& ActionBar::GetBombContainerTransform() {
    auto* bomb = _bombContainer.Get();
    return bomb ? *bomb : GetNode();
}

void ActionBar::SetInteractable(bool interactive) {
    if (auto* group = _canvasGroup.Get()) group->SetInteractable(interactive);
}

SequencePtr ActionBar::ShowActionBarText(const std::string& textKey,
                                         const std::vector<LocalizeArg>& args) {
    return _actionBarHeader->ShowText(textKey, args);
}

void ActionBar::ShowWaitingForOthersText() { ShowActionBarText("WaitingForOthers", {}); }

void ActionBar::ClearActionBarText() { _actionBarHeader->ClearActionBarText(); }

void ActionBar::SetTimerSliderState(bool state) { _actionBarHeader->SetActiveSliderTimer(state); }

void ActionBar::StartSliderTimer(float duration) { _actionBarHeader->StartSliderTimer(duration); }

std::string ActionBar::HeaderText() const {
    auto* header = _actionBarHeader.Get();
    auto* text = header ? header->_actionBarText.Get() : nullptr;
    if (!text || !text->GetNode().ActiveInHierarchy()) return {};
    return text->Shown();
}

void ActionBar::ResetSelectedButton() {
    if (auto* bar = _mainActionBar.Get()) bar->ResetSelectedButton();
}

void ActionBar::DecideToWatchGameOrLeave(std::function<void()> continued,
                                         std::function<void()> leaved) {
    ShowActionBarText("WatchOrLeave", {});
    ComponentRef<ActionBar> self(*this);
    _leaveGameBar->Show(
        [self, continued] {
            auto* bar = self.Get();
            if (!bar) return;
            bar->_leaveGameBar->Hide();
            bar->_actionBarHeader->FadeOutActionBarText();
            if (continued) continued();
        },
        std::move(leaved));
}

void ActionBar::HideLeaveGameBar() {
    if (auto* bar = _leaveGameBar.Get()) bar->Hide();
}

void ActionBar::Flush() {
    KillAllSequence();
    HideBars();
    _cardToggles.clear();
    _burnedCardToggles.clear();
}

SequencePtr ActionBar::GetNewSequence() {
    auto sequence = Tween::Sequence::Create();
    _sequences.push_back(sequence);
    return sequence;
}

void ActionBar::KillAllSequence() {
    for (auto& sequence : _sequences)
        sequence->Kill();
    _sequences.clear();
}

} // namespace Scenes::Environment::LocalPlayer
