#include "controls/localseat/LocalPlayerView.hpp"

#include "foundation/analytics/Analytics.hpp"
#include "foundation/dialogs/DialogModels.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/WithCancellation.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "realtime/commands/RoomDataModel.hpp"

namespace Scenes::Environment::LocalPlayer {

using namespace Platform;
using Foundation::Settings::ClientOfflineDataContainer;
using Platform::Async::OperationCanceledException;
using Platform::Async::TaskCompletionSource;

namespace {

constexpr float kPanelSeconds = 0.75f;
const Color kWhite{1, 1, 1, 1};

} // namespace

void LocalPlayerView::Init(Services services) { _s = std::move(services); }

void LocalPlayerView::Inject(DI::Context& container) {
    Services s;
    s.gameManagerMediator = container.TryResolve<GameLogic::Agents::IGameManagerMediator>();
    s.dialogsController = container.TryResolve<Foundation::Dialogs::IDialogsController>();
    s.signalBus = container.TryResolve<DI::SignalBus>();
    if (auto type = container.TryResolve<Scenes::GameRoom::RoomType>()) s.roomType = *type;
    if (auto mode = container.TryResolve<Scenes::GameRoom::RoomMode>()) s.roomMode = *mode;
    s.dataContainer = container.TryResolve<Foundation::InitData::ClientInitDataContainer>();
    if (container.HasBinding<PlayerViewColorChangeService>())
        s.playerViewColorChangeService =
            container.ResolveFor<PlayerViewColorChangeService, IPlayerView>();
    if (!s.playerViewColorChangeService)
        s.playerViewColorChangeService = std::make_shared<PlayerViewColorChangeService>();
    s.localization = container.TryResolve<Foundation::Localization::ILocalizationContainer>();
    Init(std::move(s));
}

// Creation and life -----------------------------------------------------------------------------

void LocalPlayerView::Awake() {
    auto bind = [this](ComponentRef<UI::Button>& ref, std::function<void()> action) {
        if (auto* button = ref.Get()) {
            button->OnClick().RemoveAll();
            auto id = button->OnClick().Add(std::move(action));
            _unbind.push_back([ref, id] {
                if (auto* b = ref.Get()) b->OnClick().Remove(id);
            });
        }
    };
    bind(_menuButton, [this] { OnMenuButtonClicked(); });
    bind(_closeMenuButton, [this] { OnCloseMenuButtonClicked(); });
    bind(_leaveButton, [this] { _leaveButtonClicked.Raise(); });
    bind(_rightButton, [this] { RightButtonClicked(); });
    for (auto [ref, event] :
         {std::pair{_musicToggle, &_musicButtonClicked}, std::pair{_sfxToggle, &_sfxButtonClicked}})
        if (auto* toggle = ref.Get()) {
            auto id = toggle->OnValueChanged().Add([event](bool value) { event->Raise(value); });
            _unbind.push_back([ref, id] {
                if (auto* t = ref.Get()) t->OnValueChanged().Remove(id);
            });
        }
    const bool tutorial = _s.roomType == Scenes::GameRoom::RoomType::Tutorial;
    if (auto* notice = _rightButtonNotice.Get())
        notice->SetActive(!tutorial && !ClientOfflineDataContainer::GuideButtonClickedOnce());
    // In the new tutorial the player may not leave.
    const bool newTutorial =
        tutorial && _s.dataContainer && _s.dataContainer->TutorialAOrBType == 1;
    if (auto* leave = _leaveButton.Get()) leave->SetInteractable(!newTutorial);
}

void LocalPlayerView::Start() {
    // The seat stands on the bottom edge of the screen, whatever its container's place.
    auto& transform = GetNode().Transform();
    transform.SetPivot({0.5f, 0});
    transform.SetPosition({540, 0});
    if (auto* close = _closeMenuButton.Get()) close->GetNode().SetActive(false);
    if (auto* menu = _menuPanel.Get(); menu && !_menuOpeningState) menu->SetActive(false);
    MinimizeLowerPanelImmediately();
    if (auto* bar = _actionBar.Get(); bar && Colors())
        if (auto* gems = bar->_gemPresenter.Get())
            Colors()->AddToColorChangables(SeatIndex(), Section::Profile, AsColorChangable(*gems));
}

void LocalPlayerView::OnDestroy() {
    for (auto& unbind : _unbind)
        unbind();
    _unbind.clear();
    if (Colors()) Colors()->RemoveAllColorChangables(SeatIndex(), Section::All);
    if (_actionBarSequence) _actionBarSequence->Kill();
    if (_menuAnimation) _menuAnimation->Kill();
    KillActionBarCardsSequence();
    KillAllSequence();
    // A question still open ends with its screen, while the match that asked it is still
    // there: left to the loop's shutdown it would resume into a match already gone.
    const auto cancel = [](auto& source) {
        if (auto open = std::exchange(source, nullptr)) open->TrySetCanceled();
    };
    cancel(_pickingExpiringCardCompletionSource);
    cancel(_pickingActionCompletionSource);
    cancel(_pickingCounterActionCompletionSource);
    cancel(_challengingCompletionSource);
    cancel(_counterActingCompletionSource);
    cancel(_exchangingCompletionSource);
    EndTheDeal();
    // The local seat decides for itself, so the match holds this view as its handler: what the
    // view holds of the screen goes with the screen, or the two would keep each other for ever.
    _decisionsHandler.reset();
    Services kept;
    kept.roomType = _s.roomType;
    kept.roomMode = _s.roomMode;
    _s = std::move(kept);
}

void LocalPlayerView::SetActionBar(ActionBar& actionBar) {
    _actionBar = ComponentRef<ActionBar>(actionBar);
    actionBar.Setup(_s.roomMode == Scenes::GameRoom::RoomMode::Plus);
}

void LocalPlayerView::SetCardPanel(CardPanelPresenter* cardPanelPresenter) {
    _cardPanel = cardPanelPresenter ? ComponentRef<CardPanelPresenter>(*cardPanelPresenter)
                                    : ComponentRef<CardPanelPresenter>();
    // The character pages open while a card is held; the panel draws them above its cards.
    if (cardPanelPresenter && !cardPanelPresenter->HasCardInfoPanel() && _cardInfoPanelTemplate) {
        Node& node = Scene::Instantiate(_cardInfoPanelTemplate, cardPanelPresenter->GetNode(),
                                        "CardInfoPanel");
        if (auto* info = node.GetComponent<ICardInfoPanel>())
            cardPanelPresenter->SetCardInfoPanel(
                std::shared_ptr<ICardInfoPanel>(node.Components().front(), info));
    }
}

// The seat contract -----------------------------------------------------------------------------

void LocalPlayerView::SetProfileData(const std::string& username,
                                     std::shared_ptr<Render::Sprite> avatar) {
    if (auto* name = _nameText.Get()) name->SetText(username);
    if (auto* image = _avatarImage.Get()) image->SetSprite(std::move(avatar));
}

void LocalPlayerView::SetGems(int32_t gems) {
    if (auto* bar = _actionBar.Get()) bar->SetGems(gems);
}

SequencePtr LocalPlayerView::SumGems(int32_t amount, bool immediately) {
    auto* bar = _actionBar.Get();
    return bar ? bar->SumGems(amount, immediately) : Tween::Sequence::Create();
}

int32_t LocalPlayerView::ShownGems() const {
    auto* bar = _actionBar.Get();
    return bar ? bar->ShownGems() : 0;
}

void LocalPlayerView::SetPlayerAsALoser() {
    // An absolute colour, once: a resynchronisation lays the seat out again.
    if (_loserShown) return;
    _loserShown = true;
    _playSoundRequested.Raise(AudioLibrarySounds::PlayerEliminationSoundObject);
    if (auto* avatar = _avatarImage.Get()) avatar->SetColor(_dimColor);
    if (auto* skull = _redSkull.Get()) skull->SetActive(true);
}

Node& LocalPlayerView::GetCoinContainerTransform() {
    auto* bar = _actionBar.Get();
    return bar ? bar->GetCoinContainerTransform() : GetNode();
}

Node& LocalPlayerView::GetParticleContainerTransform() {
    auto* node = _particleContainer.Get();
    return node ? *node : GetNode();
}

Node& LocalPlayerView::GetBombContainerTransform() {
    auto* bar = _actionBar.Get();
    return bar ? bar->GetBombContainerTransform() : GetNode();
}

void LocalPlayerView::AddCardsToColorChangables(const std::vector<IColorChangable*>& list) {
    if (!Colors()) return;
    for (auto* item : list)
        if (auto* toggle = dynamic_cast<CardToggle*>(item))
            Colors()->AddToColorChangables(SeatIndex(), Section::Cards, AsColorChangable(*toggle));
}

void LocalPlayerView::RemoveCardFromColorChangables(IColorChangable* item) {
    if (Colors() && item) Colors()->RemoveFromColorChangables(SeatIndex(), Section::Cards, item);
}

std::vector<BaseCardView*> LocalPlayerView::SetCards(const std::vector<Card>& cards,
                                                     bool immediately) {
    auto* bar = _actionBar.Get();
    auto* panel = _cardPanel.Get();
    if (!bar || !panel) return {};
    CardToggles toggles;
    if (immediately) {
        toggles = panel->GetCardImmediately(cards);
        bar->TakeCardTogglesToCardContainerImmediately(toggles);
        for (auto* toggle : toggles)
            toggle->ShowImmediately();
    } else {
        if (!_dealing) _dealing = std::make_shared<TaskCompletionSource<void>>();
        for (const auto& card : cards) {
            auto& toggle = panel->CreateCardToggleInTheCenter(card);
            toggle.HideImmediately();
            toggles.push_back(&toggle);
        }
        bar->AddCardToggles(toggles);
    }
    AddCardsToColorChangables(bar->GetCardColorChangables());
    return {toggles.begin(), toggles.end()};
}

void LocalPlayerView::SetupCardsAfterShuffle() {
    auto* bar = _actionBar.Get();
    auto* panel = _cardPanel.Get();
    if (!bar || !panel) {
        EndTheDeal();
        return;
    }
    auto sequence = GetNewSequence();
    sequence->Append(bar->RevealCards());
    auto toggles = bar->TakeOutCardToggles();
    std::vector<ComponentRef<CardToggle>> refs(toggles.begin(), toggles.end());
    ComponentRef<LocalPlayerView> self(*this);
    sequence->Join(panel->MaximizeCardTogglesForShow(toggles, [self, refs] {
        auto* seat = self.Get();
        auto* bar = seat ? seat->_actionBar.Get() : nullptr;
        auto* panel = seat ? seat->_cardPanel.Get() : nullptr;
        if (!bar || !panel) return;
        CardToggles live;
        for (const auto& ref : refs)
            if (auto* toggle = ref.Get()) live.push_back(toggle);
        seat->_actionBarCardsSequence = Tween::Sequence::Create();
        seat->_actionBarCardsSequence->Append(panel->ResetCardPanel(0.5f));
        seat->_actionBarCardsSequence->Join(bar->TakeCardTogglesToCardContainer(live, 0.5f));
        seat->_actionBarCardsSequence->OnComplete([self] {
            if (auto* s = self.Get()) s->EndTheDeal();
        });
    }));
    if (Colors()) Colors()->AnimateToLastAppliedColor(SeatIndex(), Section::Cards, 0.25f);
}

std::vector<Node*> LocalPlayerView::GetCardContainers() {
    auto* bar = _actionBar.Get();
    return bar ? bar->GetTwoCardsContainerTransforms() : std::vector<Node*>{};
}

void LocalPlayerView::SetBurnCards(const std::vector<Card>& cards, bool immediately) {
    auto* bar = _actionBar.Get();
    auto* panel = _cardPanel.Get();
    if (cards.empty() || !bar || !panel) return;
    for (const auto& card : cards) {
        if (bar->IsBurnedBefore(card)) continue;
        auto& toggle = panel->CreateCardToggleOutOfScreen(card);
        if (immediately)
            bar->BurnCardImmediately(toggle);
        else
            bar->BurnCard(toggle);
    }
}

void LocalPlayerView::ChangeCard(const Card& challengedCard, const Card& replacedCard,
                                 float seconds) {
    auto* bar = _actionBar.Get();
    auto* panel = _cardPanel.Get();
    if (!bar || !panel) return;
    bar->SetCardsClickable(false);
    if (Colors()) Colors()->AnimateColor(SeatIndex(), Section::All, kWhite, 0.25f);
    auto* toggle = bar->TakeOutCardToggle(challengedCard);
    KillActionBarCardsSequence();
    if (!toggle) return;
    ComponentRef<LocalPlayerView> self(*this);
    panel->ChangeCard(*toggle, replacedCard, seconds, [self](CardToggle& changed) {
        auto* seat = self.Get();
        auto* owner = seat ? seat->_actionBar.Get() : nullptr;
        if (!owner) return;
        seat->_actionBarCardsSequence = Tween::Sequence::Create();
        seat->_actionBarCardsSequence->Append(
            owner->TakeCardTogglesToCardContainer({&changed}, 0.5f));
    });
}

void LocalPlayerView::ExchangeCards(const std::vector<Card>& chosenCards, float) {
    auto* bar = _actionBar.Get();
    auto* panel = _cardPanel.Get();
    if (!bar || !panel) return;
    KillActionBarCardsSequence();
    ComponentRef<LocalPlayerView> self(*this);
    const bool known =
        panel->ExchangeCards(_receipt, chosenCards, [self](const CardToggles& toggles) {
            auto* seat = self.Get();
            auto* owner = seat ? seat->_actionBar.Get() : nullptr;
            if (!owner) return;
            seat->_actionBarCardsSequence = Tween::Sequence::Create();
            seat->_actionBarCardsSequence->Append(
                owner->TakeCardTogglesToCardContainer(toggles, 0.5f));
        });
    if (!known) {
        auto toggles = bar->TakeOutCardToggles();
        for (size_t i = 0; i < chosenCards.size() && i < toggles.size(); ++i)
            toggles[i]->SetCard(chosenCards[i]);
        bar->TakeCardTogglesToCardContainerImmediately(toggles);
    }
    AddCardsToColorChangables(bar->GetCardColorChangables());
}

void LocalPlayerView::ExpireCard(const Card& card, float) {
    auto* bar = _actionBar.Get();
    auto* panel = _cardPanel.Get();
    if (!bar || !panel) return;
    KillActionBarCardsSequence();
    ComponentRef<LocalPlayerView> self(*this);
    const bool known =
        panel->ExpireCard(_receipt, card, [self](const CardToggles& remaining, CardToggle* lost) {
            auto* seat = self.Get();
            auto* owner = seat ? seat->_actionBar.Get() : nullptr;
            if (!owner) return;
            seat->_actionBarCardsSequence = Tween::Sequence::Create();
            seat->_actionBarCardsSequence->Append(
                owner->TakeCardTogglesToCardContainer(remaining, 0.5f));
            if (lost) {
                seat->_actionBarCardsSequence->Join(owner->BurnCard(*lost));
                seat->RemoveCardFromColorChangables(lost);
            }
        });
    if (!known)
        if (auto* toggle = bar->TakeOutCardToggle(card)) {
            bar->BurnCardImmediately(*toggle);
            RemoveCardFromColorChangables(toggle);
        }
}

void LocalPlayerView::SetTargetIndicatorActive(bool state) {
    if (auto* target = _targetIndicator.Get()) target->SetActive(state);
    if (Colors())
        Colors()->AnimateColor(SeatIndex(), Section::All, state ? kWhite : _dimColor, 0.25f);
}

void LocalPlayerView::SetActiveTurnIndicator(bool status) {
    if (auto* turn = _turnIndicator.Get()) turn->SetActive(status);
    if (!Colors()) return;
    auto sequence = GetNewSequence();
    sequence->Append(
        Colors()->AnimateColor(SeatIndex(), Section::All, status ? kWhite : _dimColor, 0.25f));
}

void LocalPlayerView::SetTurnTimerActive(bool active) {
    if (auto* timer = _timer.Get()) timer->SetActive(active);
}

void LocalPlayerView::SetTurnTimerAmount(float fillAmount) {
    if (auto* image = _timerImage.Get()) image->SetFillAmount(fillAmount);
}

void LocalPlayerView::SetSliderTimerActive(bool state) {
    if (auto* bar = _actionBar.Get()) bar->SetTimerSliderState(state);
}

void LocalPlayerView::StartSliderAmount(float amount) {
    if (auto* bar = _actionBar.Get()) bar->StartSliderTimer(amount);
}

void LocalPlayerView::ShowPresetMessage(const ChatPackageDto& chatDto,
                                        const std::string& localizedText) {
    if (_chatMessagePresenter) _chatMessagePresenter->ShowMessage(chatDto, localizedText);
}

void LocalPlayerView::Flush() {
    if (auto* bar = _actionBar.Get()) bar->Flush();
    if (auto* panel = _cardPanel.Get()) panel->Flush();
    SetActiveTurnIndicator(false);
    KillAllSequence();
    SetTurnTimerActive(false);
    FlushCompletionSources();
    KillActionBarCardsSequence();
    MinimizeLowerPanelImmediately();
    if (Colors()) Colors()->RemoveAllColorChangables(SeatIndex(), Section::Cards);
    _receipt.clear();
    EndTheDeal();
}

// The local seat's own parts --------------------------------------------------------------------

void LocalPlayerView::SetMenuToggles(bool musicMuted, bool soundMuted) {
    if (auto* toggle = _musicToggle.Get()) toggle->SetIsOnWithoutNotify(musicMuted);
    if (auto* toggle = _sfxToggle.Get()) toggle->SetIsOnWithoutNotify(soundMuted);
}

void LocalPlayerView::OpenMenu() {
    if (_menuAnimation) _menuAnimation->Kill();
    _menuOpeningState = true;
    if (auto* menu = _menuPanel.Get()) {
        menu->SetActive(true);
        _menuAnimation = Tween::DOAnchorPosY(*menu, 0, 0.5f);
    }
}

void LocalPlayerView::CloseMenu() {
    if (_menuAnimation) _menuAnimation->Kill();
    _menuOpeningState = false;
    if (auto* menu = _menuPanel.Get()) {
        _menuAnimation = Tween::DOAnchorPosY(*menu, -630, 0.5f);
        // Behind the panel nothing of it is seen: it is not drawn.
        NodeRef hidden(*menu);
        _menuAnimation->OnComplete([hidden] {
            if (auto* m = hidden.Get()) m->SetActive(false);
        });
    }
    if (auto* close = _closeMenuButton.Get()) close->GetNode().SetActive(false);
}

void LocalPlayerView::OnMenuButtonClicked() {
    if (_menuOpeningState) {
        CloseMenu();
        return;
    }
    OpenMenu();
    if (auto* close = _closeMenuButton.Get()) close->GetNode().SetActive(true);
}

void LocalPlayerView::OnCloseMenuButtonClicked() {
    if (auto* close = _closeMenuButton.Get()) close->GetNode().SetActive(false);
    if (_menuOpeningState) CloseMenu();
}

void LocalPlayerView::RightButtonClicked() {
    if (!ClientOfflineDataContainer::GuideButtonClickedOnce()) {
        ClientOfflineDataContainer::SetGuideButtonClickedOnce(true);
        if (auto* notice = _rightButtonNotice.Get()) notice->SetActive(false);
    }
    if (_s.dialogsController)
        _s.dialogsController->ShowDialog(
            std::make_shared<Foundation::Dialogs::CheatSheetDialogModel>(), false);
    if (_s.signalBus)
        Foundation::Analytics::FireEvent(
            *_s.signalBus, std::make_shared<Foundation::Analytics::AnalyticsBaseEventModel>(
                               Foundation::Analytics::AnalyticsEventType::GameHelpButton));
}

void LocalPlayerView::SetRightButtonInteraction(bool interactable) {
    if (auto* button = _rightButton.Get()) button->SetInteractable(interactable);
}

void LocalPlayerView::ClearActionBarAnnouncement() {
    if (auto* bar = _actionBar.Get()) bar->ClearActionBarText();
}

void LocalPlayerView::ShowActionBarAnnouncement(const std::string& key) {
    if (auto* bar = _actionBar.Get()) bar->ShowActionBarText(key, {});
}

SequencePtr LocalPlayerView::GetNewSequence() {
    auto sequence = Tween::Sequence::Create();
    _sequences.push_back(sequence);
    return sequence;
}

void LocalPlayerView::KillAllSequence() {
    for (auto& sequence : _sequences)
        sequence->Kill();
    _sequences.clear();
}

// The lower panel -------------------------------------------------------------------------------

float LocalPlayerView::LowerPanelHeight() const {
    auto* panel = _actionBarContainer.Get();
    return panel ? panel->Transform().SizeDelta().y : 0;
}

void LocalPlayerView::StopBarAnimation() {
    // A running move jumps to its end and runs its end action at once.
    if (_actionBarSequence && _actionBarSequence->IsActive() && !_actionBarSequence->IsComplete())
        _actionBarSequence->Kill(true);
    _actionBarSequence = nullptr;
}

void LocalPlayerView::AnimateMaximizingLowerPanel() {
    StopBarAnimation();
    auto* panel = _actionBarContainer.Get();
    if (!panel) return;
    _actionBarSequence =
        Tween::DOSizeDelta(*panel, {panel->Transform().SizeDelta().x, _maxHeight}, kPanelSeconds);
}

void LocalPlayerView::AnimateMinimizingLowerPanel(std::function<void()> onComplete) {
    StopBarAnimation();
    auto* panel = _actionBarContainer.Get();
    if (!panel) return;
    auto tween =
        Tween::DOSizeDelta(*panel, {panel->Transform().SizeDelta().x, _minHeight}, kPanelSeconds);
    if (onComplete) tween->OnComplete(std::move(onComplete));
    _actionBarSequence = tween;
}

void LocalPlayerView::MinimizeLowerPanelImmediately() {
    StopBarAnimation();
    if (auto* panel = _actionBarContainer.Get())
        panel->Transform().SetSizeDelta({panel->Transform().SizeDelta().x, _minHeight});
}

void LocalPlayerView::KillActionBarCardsSequence() {
    if (_actionBarCardsSequence) _actionBarCardsSequence->Kill();
    _actionBarCardsSequence = nullptr;
}

// Decisions -------------------------------------------------------------------------------------

bool LocalPlayerView::HasPendingDecision() const {
    return _pickingExpiringCardCompletionSource || _pickingActionCompletionSource ||
           _pickingCounterActionCompletionSource || _challengingCompletionSource ||
           _counterActingCompletionSource || _exchangingCompletionSource;
}

void LocalPlayerView::SetCardsMaximized(bool maximized) {
    _cardsMaximized = maximized;
    _cardsMaximizationStateChanged.Raise(maximized);
}

void LocalPlayerView::CancelOperations() {
    MinimizeLowerPanelImmediately();
    if (auto* bar = _actionBar.Get()) bar->HideBars();
    if (auto* panel = _cardPanel.Get()) panel->ResetCardPanel(0);
    // A card choice that was cut short gives the hand back to the bar and the other seats
    // their usual place.
    if (_cardsMaximized) {
        if (auto* panel = _cardPanel.Get())
            if (auto* task = panel->TaskOf(_receipt); task && !task->IsComplete())
                if (auto* bar = _actionBar.Get()) {
                    CardToggles own;
                    for (auto* toggle : task->CardTogglesList())
                        if (_zelkPlayer &&
                            std::find(_zelkPlayer->Cards().begin(), _zelkPlayer->Cards().end(),
                                      toggle->GetCard()) != _zelkPlayer->Cards().end())
                            own.push_back(toggle);
                        else if (toggle->GetNode().Parent() != &bar->GetNode())
                            toggle->Dispose();
                    for (auto* toggle : own)
                        toggle->DeselectWithoutNotify();
                    bar->TakeCardTogglesToCardContainerImmediately(own);
                    AddCardsToColorChangables(bar->GetCardColorChangables());
                }
        SetCardsMaximized(false);
    }
    FlushCompletionSources();
}

void LocalPlayerView::FlushCompletionSources() {
    _pickingExpiringCardCompletionSource = nullptr;
    _pickingActionCompletionSource = nullptr;
    _pickingCounterActionCompletionSource = nullptr;
    _challengingCompletionSource = nullptr;
    _counterActingCompletionSource = nullptr;
    _exchangingCompletionSource = nullptr;
}

template <typename T>
Async::CancellationRegistration LocalPlayerView::RegisterCancellation(const CtsPtr& ct,
                                                                      Source<T>& field) {
    if (!ct) return {};
    ComponentRef<LocalPlayerView> self(*this);
    Source<T>* slot = &field;
    return ct->Token().Register([self, slot] {
        auto* seat = self.Get();
        if (!seat) return;
        // Everything is dropped before the waiting decision resumes as cancelled.
        auto source = *slot;
        seat->CancelOperations();
        if (source) source->TrySetCanceled();
    });
}

template <typename T>
LocalPlayerView::OpenedDecision<T> LocalPlayerView::OpenDecision(Source<T>& field,
                                                                 const CtsPtr& ct) {
    OpenedDecision<T> opened;
    opened.source = std::make_shared<TaskCompletionSource<T>>();
    field = opened.source;
    opened.registration = RegisterCancellation(ct, field);
    if (ct && ct->IsCancellationRequested()) throw OperationCanceledException();
    return opened;
}

template <typename T>
std::function<void(T)> LocalPlayerView::AnswerInto(Source<T> LocalPlayerView::*field) {
    ComponentRef<LocalPlayerView> self(*this);
    return [self, field](T value) {
        auto* seat = self.Get();
        if (seat && seat->*field) (seat->*field)->TrySetResult(std::move(value));
    };
}

namespace {

// Waits for the person's choice on `source`, then lowers the panel.
template <typename T>
Platform::Async::Task<T> Await(std::shared_ptr<TaskCompletionSource<T>> source) {
    auto task = source->GetTask();
    co_return co_await task;
}

} // namespace

void LocalPlayerView::EndTheDeal() {
    if (auto dealing = std::exchange(_dealing, nullptr)) dealing->TrySetResult();
}

GameLogic::Task<> LocalPlayerView::WaitForTheDeal(CtsPtr ct) {
    auto keep = shared_from_this();
    while (auto dealing = _dealing) {
        auto dealt = Platform::Async::WithCancellation(dealing->GetTask(), GameLogic::TokenOf(ct));
        co_await dealt;
    }
    if (IsDestroyed()) throw OperationCanceledException();
}

GameLogic::Task<MainActionPtr>
LocalPlayerView::PickAnAction(std::vector<MainActionType> availableMainActions, CtsPtr ct) {
    auto keep = shared_from_this();
    auto dealt = WaitForTheDeal(ct);
    co_await dealt;
    CancelOperations();
    auto opened = OpenDecision(_pickingActionCompletionSource, ct);
    AnimateMaximizingLowerPanel();
    ComponentRef<LocalPlayerView> self(*this);
    auto resolve = _actionBar->ResolvePickingMainAction(
        availableMainActions, AnswerInto(&LocalPlayerView::_pickingActionCompletionSource), ct);
    co_await resolve;
    auto wait = Await(opened.source);
    auto choice = co_await wait;
    if (!IsDestroyed()) {
        AnimateMinimizingLowerPanel([self] {
            if (auto* seat = self.Get(); seat && seat->_actionBar) {
                seat->_actionBar->ShowWaitingForOthersText();
                seat->_actionBar->ResetSelectedButton();
            }
        });
        CloseDecision(_pickingActionCompletionSource, opened.source);
    }
    co_return choice;
}

GameLogic::Task<CounterActionPtr>
LocalPlayerView::PickACounterAction(MainActionPtr mainAction,
                                    CounterActionType availableCounterAction, CtsPtr ct) {
    auto keep = shared_from_this();
    auto dealt = WaitForTheDeal(ct);
    co_await dealt;
    CancelOperations();
    _actionBar->ShowActionBarText(
        "ActionBarPickCounterAction",
        {LocalizeArg(std::string(GameLogic::GameActions::ToString(mainAction->MainActionType())),
                     true)});
    auto opened = OpenDecision(_pickingCounterActionCompletionSource, ct);
    AnimateMaximizingLowerPanel();
    auto resolve = _actionBar->ResolvePickingCounterAction(
        availableCounterAction, AnswerInto(&LocalPlayerView::_pickingCounterActionCompletionSource),
        ct);
    co_await resolve;
    auto wait = Await(opened.source);
    auto choice = co_await wait;
    if (!IsDestroyed()) {
        AnimateMinimizingLowerPanel({});
        CloseDecision(_pickingCounterActionCompletionSource, opened.source);
    }
    co_return choice;
}

GameLogic::Task<ChallengePtr>
LocalPlayerView::DecideToChallenge(std::shared_ptr<ICardAction> action, CtsPtr ct) {
    auto keep = shared_from_this();
    auto dealt = WaitForTheDeal(ct);
    co_await dealt;
    CancelOperations();
    std::string name;
    if (_s.gameManagerMediator)
        name = UI::Text::EscapeMarkup(
            _s.gameManagerMediator->GetIZelkPlayer(action->PlayerIndex())->Name());
    _actionBar->ShowActionBarText(
        "ActionBarChallengeCard",
        {LocalizeArg(name),
         LocalizeArg(std::string(GameLogic::DataModel::ToString(action->CardType())), true)});
    auto opened = OpenDecision(_challengingCompletionSource, ct);
    AnimateMaximizingLowerPanel();
    auto resolve = _actionBar->ResolveChallenging(
        AnswerInto(&LocalPlayerView::_challengingCompletionSource), ct);
    co_await resolve;
    auto wait = Await(opened.source);
    auto choice = co_await wait;
    if (!IsDestroyed()) {
        AnimateMinimizingLowerPanel({});
        CloseDecision(_challengingCompletionSource, opened.source);
    }
    co_return choice;
}

GameLogic::Task<std::shared_ptr<ICounterAct>>
LocalPlayerView::PickACounterAct(MainActionPtr mainAction, CounterActionType availableCounterAction,
                                 CtsPtr ct) {
    auto keep = shared_from_this();
    auto dealt = WaitForTheDeal(ct);
    co_await dealt;
    CancelOperations();
    auto opened = OpenDecision(_counterActingCompletionSource, ct);
    AnimateMaximizingLowerPanel();
    auto resolve = _actionBar->ResolveChallengingOrPickingCounterAction(
        mainAction, availableCounterAction,
        AnswerInto(&LocalPlayerView::_counterActingCompletionSource), ct);
    co_await resolve;
    auto wait = Await(opened.source);
    auto choice = co_await wait;
    if (!IsDestroyed()) {
        AnimateMinimizingLowerPanel({});
        CloseDecision(_counterActingCompletionSource, opened.source);
    }
    co_return choice;
}

GameLogic::Task<std::vector<Card>>
LocalPlayerView::ExchangeCardsWithAdditionalCards(std::vector<Card> additionalCards, CtsPtr ct) {
    auto keep = shared_from_this();
    auto dealt = WaitForTheDeal(ct);
    co_await dealt;
    CancelOperations();
    auto opened = OpenDecision(_exchangingCompletionSource, ct);
    SetCardsMaximized(true);
    for (auto* item : _actionBar->GetCardColorChangables())
        RemoveCardFromColorChangables(item);
    auto cardsToMaximize = _actionBar->TakeOutCardToggles();
    KillActionBarCardsSequence();
    const auto allowed = static_cast<int32_t>(_zelkPlayer->Cards().size());
    std::weak_ptr<Source<std::vector<Card>>::element_type> weak = opened.source;
    auto selection = _cardPanel->ExchangeSelectionTask(cardsToMaximize, allowed, additionalCards,
                                                       [weak, ct](const std::vector<Card>& cards) {
                                                           if (ct && ct->IsCancellationRequested())
                                                               return;
                                                           if (auto live = weak.lock())
                                                               live->TrySetResult(cards);
                                                       });
    _receipt = co_await selection;
    auto wait = Await(opened.source);
    auto choice = co_await wait;
    if (!IsDestroyed()) {
        AnimateMinimizingLowerPanel({});
        _actionBar->HideBars();
        SetCardsMaximized(false);
        if (auto* panel = _cardPanel.Get()) panel->ResetCardPanel(0.5f);
        CloseDecision(_exchangingCompletionSource, opened.source);
    }
    co_return choice;
}

GameLogic::Task<Card> LocalPlayerView::PickOneCardForExpiring(
    GameLogic::DataModel::ExpiringCardReason::ExpiringCardReasonPtr reason, CtsPtr ct) {
    auto keep = shared_from_this();
    auto dealt = WaitForTheDeal(ct);
    co_await dealt;
    CancelOperations();
    auto opened = OpenDecision(_pickingExpiringCardCompletionSource, ct);
    KillActionBarCardsSequence();
    if (Colors()) Colors()->AnimateColor(SeatIndex(), Section::All, kWhite, 0.25f);
    SetCardsMaximized(true);
    auto cardsToMaximize = _actionBar->TakeOutCardToggles();
    std::weak_ptr<TaskCompletionSource<Card>> weak = opened.source;
    auto selection = _cardPanel->ExpireSelectionTask(
        cardsToMaximize, reason, [weak, ct](const std::vector<Card>& cards) {
            if (ct && ct->IsCancellationRequested()) return;
            if (auto live = weak.lock(); live && !cards.empty()) live->TrySetResult(cards.front());
        });
    _receipt = co_await selection;
    auto wait = Await(opened.source);
    auto choice = co_await wait;
    if (!IsDestroyed()) {
        AnimateMinimizingLowerPanel({});
        SetCardsMaximized(false);
        _actionBar->HideBars();
        if (auto* panel = _cardPanel.Get()) panel->ResetCardPanel(0.5f);
        CloseDecision(_pickingExpiringCardCompletionSource, opened.source);
    }
    co_return choice;
}

void LocalPlayerView::DecideWatchOrLeaveGamePanel(std::function<void()> continued,
                                                  std::function<void()> leaved) {
    AnimateMaximizingLowerPanel();
    ComponentRef<LocalPlayerView> self(*this);
    auto collapse = [self] {
        auto* seat = self.Get();
        if (!seat) return;
        seat->AnimateMinimizingLowerPanel([self] {
            if (auto* s = self.Get(); s && s->_actionBar) s->_actionBar->HideLeaveGameBar();
        });
    };
    _actionBar->DecideToWatchGameOrLeave(
        [collapse, continued] {
            collapse();
            if (continued) continued();
        },
        [collapse, leaved] {
            collapse();
            if (leaved) leaved();
        });
}

} // namespace Scenes::Environment::LocalPlayer
