#pragma once
// The local player's seat. It is the seat's view (most of its drawing is its action bar's: the
// hand, the coins, the header and its countdown) and the seat's decision maker: each decision
// the rules engine asks of the local player raises the lower panel, shows the matching bar or
// card choice, waits for the person's choice or the decision's cancellation, lowers the panel
// and returns the chosen record. It also has the in-match menu (music, sounds, leave) and the
// guide button with the rules cheat sheet.

#include <memory>
#include <string>
#include <vector>

#include "client/ai/IPlayerDecisionsHandler.hpp"
#include "controls/actionbars/ActionBar.hpp"
#include "controls/chat/PresetChat.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "platform/async/Task.hpp"
#include "platform/ui/Toggle.hpp"
#include "table/seats/ILocalPlayerView.hpp"
#include "table/seats/PlayerView.hpp"

namespace Scenes::Environment::LocalPlayer {

using GameLogic::GameActions::ChallengePtr;
using GameLogic::GameActions::ICardAction;
using GameLogic::GameActions::ICounterAct;

class LocalPlayerView final : public Platform::Scene::Component,
                              public IPlayerView,
                              public ILocalPlayerView,
                              public IPresetChatSeat,
                              public GameLogic::AI::IPlayerDecisionsHandler,
                              public Platform::Scene::IInjectable {
public:
    // IPlayerView
    Platform::Core::Event<AudioLibrarySounds>& PlaySoundRequested() override {
        return _playSoundRequested;
    }
    Platform::Core::Event<int32_t>& ProfileButtonClicked() override {
        return _profileButtonClicked;
    }
    const IZelkPlayerPtr& ZelkPlayer() const override { return _zelkPlayer; }
    const IPlayerDecisionsHandlerPtr& DecisionsHandler() const override {
        return _decisionsHandler;
    }
    IPlayerBox* PlayerBox() const override { return _playerBox.get(); }
    void SetPlayerBox(std::shared_ptr<IPlayerBox> box) { _playerBox = std::move(box); }
    CardPanelPresenter* GetCardPanelPresenter() const override { return _cardPanel.Get(); }
    void Initialize(IZelkPlayerPtr player) override { _zelkPlayer = std::move(player); }
    void SetCardPanel(CardPanelPresenter* cardPanelPresenter) override;
    void SetProfileData(const std::string& username,
                        std::shared_ptr<Platform::Render::Sprite> avatar) override;
    void SetDecisionHandler(IPlayerDecisionsHandlerPtr decisionsHandler) override {
        _decisionsHandler = std::move(decisionsHandler);
    }
    void SetGems(int32_t gems) override;
    Platform::Tween::SequencePtr SumGems(int32_t amount, bool immediately) override;
    int32_t ShownGems() const override;
    void SetPlayerAsALoser() override;
    Node& GetCoinContainerTransform() override;
    std::vector<BaseCardView*> SetCards(const std::vector<Card>& cards, bool immediately) override;
    void SetupCardsAfterShuffle() override;
    std::vector<Node*> GetCardContainers() override;
    void SetBombStatus(bool) override {}
    void SetBurnCards(const std::vector<Card>& cards, bool immediately) override;
    void ChangeCard(const Card& challengedCard, const Card& replacedCard, float seconds) override;
    void ExchangeCards(const std::vector<Card>& chosenCards, float seconds) override;
    void ExpireCard(const Card& card, float seconds) override;
    Node& GetParticleContainerTransform() override;
    Node& GetBombContainerTransform() override;
    void SetTargetIndicatorActive(bool state) override;
    void SetActiveTurnIndicator(bool status) override;
    void SetTurnTimerActive(bool active) override;
    void SetTurnTimerAmount(float fillAmount) override;
    void SetSliderTimerActive(bool state) override;
    void StartSliderAmount(float amount) override;
    void Flush() override;
    void ShowPresetMessage(const ChatPackageDto& chatDto,
                           const std::string& localizedText) override;
    Node& ViewNode() override { return GetNode(); }
    bool IsViewAlive() const override { return !IsDestroyed(); }

    // ILocalPlayerView
    Platform::Core::Event<>& LeaveButtonClicked() override { return _leaveButtonClicked; }
    Platform::Core::Event<bool>& MusicButtonClicked() override { return _musicButtonClicked; }
    Platform::Core::Event<bool>& SfxButtonClicked() override { return _sfxButtonClicked; }
    Platform::Core::Event<bool>& CardsMaximizationStateChanged() override {
        return _cardsMaximizationStateChanged;
    }
    void SetMenuToggles(bool musicMuted, bool soundMuted) override;
    void CloseMenu() override;
    void ClearActionBarAnnouncement() override;
    void ShowActionBarAnnouncement(const std::string& key) override;
    void SetRightButtonInteraction(bool interactable) override;
    Node* ActionBarContainer() override { return _actionBarContainer.Get(); }

    // IPlayerDecisionsHandler
    GameLogic::Task<MainActionPtr> PickAnAction(std::vector<MainActionType> availableMainActions,
                                                CtsPtr ct) override;
    GameLogic::Task<CounterActionPtr> PickACounterAction(MainActionPtr mainAction,
                                                         CounterActionType availableCounterAction,
                                                         CtsPtr ct) override;
    GameLogic::Task<ChallengePtr> DecideToChallenge(std::shared_ptr<ICardAction> action,
                                                    CtsPtr ct) override;
    GameLogic::Task<std::shared_ptr<ICounterAct>>
    PickACounterAct(MainActionPtr mainAction, CounterActionType availableCounterAction,
                    CtsPtr ct) override;
    GameLogic::Task<std::vector<Card>>
    ExchangeCardsWithAdditionalCards(std::vector<Card> additionalCards, CtsPtr ct) override;
    GameLogic::Task<Card>
    PickOneCardForExpiring(GameLogic::DataModel::ExpiringCardReason::ExpiringCardReasonPtr reason,
                           CtsPtr ct) override;

    struct Services {
        std::shared_ptr<const GameLogic::Agents::IGameManagerMediator> gameManagerMediator;
        std::shared_ptr<Foundation::Dialogs::IDialogsController> dialogsController;
        std::shared_ptr<Platform::DI::SignalBus> signalBus;
        Scenes::GameRoom::RoomType roomType = Scenes::GameRoom::RoomType::Offline;
        Scenes::GameRoom::RoomMode roomMode = Scenes::GameRoom::RoomMode::Classic;
        std::shared_ptr<Foundation::InitData::ClientInitDataContainer> dataContainer;
        std::shared_ptr<PlayerViewColorChangeService> playerViewColorChangeService;
        std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization;
    };
    void Init(Services services);
    void Inject(Platform::DI::Context& container) override;

    void SetActionBar(ActionBar& actionBar);
    // The preset chat's bubble of this seat.
    void SetChatMessagePresenter(std::shared_ptr<IChatMessagePresenter> presenter) override {
        _chatMessagePresenter = std::move(presenter);
    }
    ActionBar* GetActionBar() const { return _actionBar.Get(); }
    void DecideWatchOrLeaveGamePanel(std::function<void()> continued,
                                     std::function<void()> leaved) override;
    void CancelOperations();
    void FlushCompletionSources();
    void AnimateMaximizingLowerPanel();
    void AnimateMinimizingLowerPanel(std::function<void()> onComplete);
    void MinimizeLowerPanelImmediately();
    void StopBarAnimation();
    void KillActionBarCardsSequence();
    void OpenMenu();
    bool MenuOpeningState() const { return _menuOpeningState; }
    const std::string& Receipt() const { return _receipt; }
    float LowerPanelHeight() const;
    bool HasPendingDecision() const;

    // Template references and values.
    ComponentRef<Platform::UI::Image> _avatarImage;
    NodeRef _redSkull;
    ComponentRef<Platform::UI::Text> _nameText;
    NodeRef _timer;
    ComponentRef<Platform::UI::Image> _timerImage;
    NodeRef _turnIndicator;
    NodeRef _targetIndicator;
    ComponentRef<Platform::UI::Button> _rightButton;
    NodeRef _rightButtonNotice;
    NodeRef _particleContainer;
    // The speech box above the panel's profile: it follows the panel as it rises.
    std::shared_ptr<IPlayerBox> _playerBox;
    NodeRef _actionBarContainer;
    float _minHeight = 420;
    float _maxHeight = 760;
    NodeRef _menuPanel;
    ComponentRef<Platform::UI::Button> _menuButton;
    ComponentRef<Platform::UI::Button> _leaveButton;
    ComponentRef<Platform::UI::Toggle> _musicToggle;
    ComponentRef<Platform::UI::Toggle> _sfxToggle;
    ComponentRef<Platform::UI::Button> _closeMenuButton;
    NodeRef _profile;
    Color _dimColor{0.5f, 0.5f, 0.5f, 1};
    // Builds the card information panel on the table's card panel.
    Platform::Scene::Template _cardInfoPanelTemplate;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    template <typename T> using Source = std::shared_ptr<Platform::Async::TaskCompletionSource<T>>;
    int32_t SeatIndex() const { return _zelkPlayer ? _zelkPlayer->GetIndex() : -1; }
    PlayerViewColorChangeService* Colors() const { return _s.playerViewColorChangeService.get(); }
    void AddCardsToColorChangables(const std::vector<IColorChangable*>& list);
    void RemoveCardFromColorChangables(IColorChangable* item);
    SequencePtr GetNewSequence();
    void KillAllSequence();
    void OnMenuButtonClicked();
    void OnCloseMenuButtonClicked();
    void RightButtonClicked();
    void SetCardsMaximized(bool maximized);
    // A decision waits until the new match's hand is dealt and back in the bar (at once when
    // nothing is being dealt); a resynchronisation or the view's end also ends the wait.
    GameLogic::Task<> WaitForTheDeal(CtsPtr ct);
    void EndTheDeal();
    template <typename T>
    Platform::Async::CancellationRegistration RegisterCancellation(const CtsPtr& ct,
                                                                   Source<T>& field);
    // One open decision: its completion source, kept in one of the fields below, and the
    // registration that cancels it with the decision's token.
    template <typename T> struct OpenedDecision {
        Source<T> source;
        Platform::Async::CancellationRegistration registration;
    };
    // Opens a decision in `field`; throws OperationCanceledException when `ct` is already
    // cancelled, before anything is shown.
    template <typename T> OpenedDecision<T> OpenDecision(Source<T>& field, const CtsPtr& ct);
    // The bar's answer callback: completes the decision still open in `field`, if any.
    template <typename T> std::function<void(T)> AnswerInto(Source<T> LocalPlayerView::*field);
    // Forgets `source` when it is still the one open in `field`.
    template <typename T> static void CloseDecision(Source<T>& field, const Source<T>& source) {
        if (field == source) field = nullptr;
    }

    Services _s;
    Platform::Core::Event<AudioLibrarySounds> _playSoundRequested;
    Platform::Core::Event<int32_t> _profileButtonClicked;
    Platform::Core::Event<> _leaveButtonClicked;
    Platform::Core::Event<bool> _musicButtonClicked, _sfxButtonClicked,
        _cardsMaximizationStateChanged;
    IZelkPlayerPtr _zelkPlayer;
    IPlayerDecisionsHandlerPtr _decisionsHandler;
    ComponentRef<CardPanelPresenter> _cardPanel;
    ComponentRef<ActionBar> _actionBar;
    bool _menuOpeningState = false;
    bool _loserShown = false;
    bool _cardsMaximized = false;
    TweenPtr _menuAnimation;
    std::shared_ptr<IChatMessagePresenter> _chatMessagePresenter;
    SequencePtr _actionBarCardsSequence;
    TweenPtr _actionBarSequence;
    std::function<void()> _actionBarSequenceDone;
    std::vector<SequencePtr> _sequences;
    std::string _receipt;
    // Set while the shuffle intro deals the hand face down, until it has flown back to the bar.
    Source<void> _dealing;
    Source<Card> _pickingExpiringCardCompletionSource;
    Source<MainActionPtr> _pickingActionCompletionSource;
    Source<CounterActionPtr> _pickingCounterActionCompletionSource;
    Source<ChallengePtr> _challengingCompletionSource;
    Source<std::shared_ptr<ICounterAct>> _counterActingCompletionSource;
    Source<std::vector<Card>> _exchangingCompletionSource;
    std::vector<std::function<void()>> _unbind;
};

// The seat's look on the portrait screen: the lower panel across the bottom, the profile at
// its left, the hand in the middle, the burned cards and the menu at the right.
Platform::Scene::Template
MakeLocalPlayerViewTemplate(std::shared_ptr<CharacterVisualContainer> characterVisuals);

} // namespace Scenes::Environment::LocalPlayer
