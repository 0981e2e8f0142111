#pragma once
// The seat of every other player (remote players online, bots offline): name, avatar, coins,
// the face-down hand and the lost cards, the turn, target and bomb marks, the two countdowns,
// and the profile button. Until the local controls bring their own local seat, the local seat
// is this view too, laid out larger at the bottom and showing its own cards face up.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Injection.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"
#include "table/seats/IPlayerView.hpp"
#include "table/seats/PlayerViewColorChangeService.hpp"

namespace Scenes::Environment {

using Platform::Scene::ComponentRef;
using Platform::Scene::NodeRef;

// The seat's recolourable profile area: every graphic below it takes the colour.
class PlayerViewProfilePanel final : public Platform::Scene::Component, public IColorChangable {
public:
    void SetColor(const Color& color) override;
    TweenPtr AnimateColor(const Color& color, float duration) override;
};

// The bar countdown: a slider whose value is the remaining share, full whenever it is shown.
class SliderTimer final : public Platform::Scene::Component {
public:
    ComponentRef<Platform::UI::Slider> _slider;
    void SetTimerSliderState(bool state);
    void StartTimer(float amount);
    float Value() const;
    void OnEnable() override;
};

// Shows a received preset chat message at the seat (the preset chat gives one).
class IChatMessagePresenter {
public:
    virtual ~IChatMessagePresenter() = default;
    virtual void ShowMessage(const ChatPackageDto& chatDto, const std::string& localizedText) = 0;
};

class PlayerView : public Platform::Scene::Component,
                   public IPlayerView,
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
    CardPanelPresenter* GetCardPanelPresenter() const override { return _cardPanel.Get(); }
    void Initialize(IZelkPlayerPtr player) override;
    void SetCardPanel(CardPanelPresenter* cardPanelPresenter) override;
    void SetProfileData(const std::string& username,
                        std::shared_ptr<Platform::Render::Sprite> avatar) override;
    void SetDecisionHandler(IPlayerDecisionsHandlerPtr decisionsHandler) override {
        _decisionsHandler = std::move(decisionsHandler);
    }
    void SetGems(int32_t gems) override;
    Platform::Tween::SequencePtr SumGems(int32_t amount, bool immediately) override;
    int32_t ShownGems() const override { return _viewCoinsCount; }
    void SetPlayerAsALoser() override;
    Node& GetCoinContainerTransform() override { return *_gemContainerTransform; }
    std::vector<BaseCardView*> SetCards(const std::vector<Card>& cards, bool immediately) override;
    void SetupCardsAfterShuffle() override;
    std::vector<Node*> GetCardContainers() override;
    void SetBombStatus(bool status) override;
    void SetBurnCards(const std::vector<Card>& cards, bool immediately) override;
    void ChangeCard(const Card& challengedCard, const Card& replacedCard, float seconds) override;
    void ExchangeCards(const std::vector<Card>& chosenCards, float seconds) override;
    void ExpireCard(const Card& card, float seconds) override;
    Node& GetParticleContainerTransform() override { return *_particleContainer; }
    Node& GetBombContainerTransform() override { return *_particleContainer; }
    void SetTargetIndicatorActive(bool state) override;
    void SetActiveTurnIndicator(bool status) override;
    void SetTurnTimerActive(bool state) override;
    void SetTurnTimerAmount(float fillAmount) override;
    void SetSliderTimerActive(bool state) override;
    void StartSliderAmount(float amount) override;
    void Flush() override;
    void ShowPresetMessage(const ChatPackageDto& chatDto,
                           const std::string& localizedText) override;
    Node& ViewNode() override { return GetNode(); }
    bool IsViewAlive() const override { return !IsDestroyed(); }

    // The injected initialisation: the seat's own colour service.
    void Init(std::shared_ptr<PlayerViewColorChangeService> playerViewColorChangeService);
    // The same from the table's context: a service of the seat's own.
    void Inject(Platform::DI::Context& container) override;
    // The upper panel drawn above the card panel's dimmed background (or not).
    void SetUpperPanelOnTop(bool onTop);
    void SetPlayerBox(std::shared_ptr<IPlayerBox> box) { _playerBox = std::move(box); }
    void SetChatMessagePresenter(std::shared_ptr<IChatMessagePresenter> presenter) {
        _chatMessagePresenter = std::move(presenter);
    }
    void OnButtonClick();

    // What the tests and the countdowns read back.
    const std::vector<ComponentRef<CardView>>& LiveCards() const { return _cardViews; }
    const std::vector<ComponentRef<CardView>>& BurnedCards() const { return _burnedCardViews; }
    bool TurnIndicatorShown() const;
    bool TargetIndicatorShown() const;
    bool BombShown() const;
    bool LoserShown() const;
    bool TurnTimerShown() const;
    float TurnTimerFill() const;
    bool SliderTimerShown() const;
    float SliderTimerValue() const;
    const std::string& ShownName() const;
    PlayerViewColorChangeService& ColorService() { return *_playerViewColorChangeService; }
    float GreyOut() const;

    // Template references and values.
    ComponentRef<Platform::UI::Canvas> _upperPanelCanvas;
    ComponentRef<Platform::UI::Text> _nameText;
    ComponentRef<Platform::UI::Image> _avatarImage;
    NodeRef _gemContainerTransform;
    ComponentRef<Platform::UI::Text> _gemsText;
    ComponentRef<PlayerViewProfilePanel> _profilePanel;
    ComponentRef<Platform::UI::Button> _profileButton;
    NodeRef _particleContainer;
    NodeRef _bombImage;
    ComponentRef<Platform::UI::Image> dimImage;
    NodeRef _cardsContainerParent;
    NodeRef _twoCardContainer;
    NodeRef _upHiddenContainer;
    NodeRef _turnTimer;
    ComponentRef<Platform::UI::Image> _turnTimerImage;
    ComponentRef<SliderTimer> _sliderTimer;
    NodeRef _targetIndicator;
    NodeRef _turnIndicator;
    NodeRef _redSkull;
    ComponentRef<Platform::UI::Image> _avatarContainerImage;
    ComponentRef<Platform::UI::Image> _gemImage;
    Platform::Render::Vector2 _maximizeScale{1.2f, 1.2f};
    Platform::Render::Vector2 _minimizeScale{1, 1};
    float _resizingDuration = 0.2f;
    Color _dimColor{0.5f, 0.5f, 0.5f, 1};
    Color _burnedColor{0.25f, 0.25f, 0.25f, 1};
    // The placeholder local seat shows its own hand face up.
    bool _showOwnCards = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    CardView& CreateACard(const Card& card);
    int32_t SeatIndex() const;
    void Resize(Platform::Render::Vector2 scale);
    void ApplyGreyOut(float amount);
    void WriteGems();

    Platform::Core::Event<AudioLibrarySounds> _playSoundRequested;
    Platform::Core::Event<int32_t> _profileButtonClicked;
    IZelkPlayerPtr _zelkPlayer;
    IPlayerDecisionsHandlerPtr _decisionsHandler;
    ComponentRef<CardPanelPresenter> _cardPanel;
    std::shared_ptr<IPlayerBox> _playerBox;
    std::shared_ptr<IChatMessagePresenter> _chatMessagePresenter;
    std::vector<ComponentRef<CardView>> _cardViews;
    std::vector<ComponentRef<CardView>> _burnedCardViews;
    int32_t _viewCoinsCount = 0;
    SequencePtr _changeCardSequence;
    std::shared_ptr<PlayerViewColorChangeService> _playerViewColorChangeService;
    TweenPtr _messageFdeOutTween;
    TweenPtr _greyTween;
    TweenPtr _resizeTween;
    uint64_t _clickListener = 0;
    bool _profileRegistered = false;
};

// Where the parts of a seat go, relative to the seat's centre (design units, y up).
struct SeatLook {
    // Drawn left to right: in a right-to-left language the avatar and the coins change sides.
    Platform::Render::Vector2 size{300, 500};
    float avatar = 116;
    Platform::Render::Vector2 avatarCentre{-72, 190};
    Platform::Render::Vector2 nameCentre{0, 80};
    // Tall enough for a Persian line (about twice the font size), so that it is not shrunk.
    Platform::Render::Vector2 nameSize{288, 96};
    float nameFont = 44;
    Platform::Render::Vector2 gemsCentre{72, 190};
    float gemsFont = 44;
    Platform::Render::Vector2 cardSize{106, 148};
    Platform::Render::Vector2 cardsCentre{0, -110};
    float cardSpacing = 114;
    Platform::Render::Vector2 sliderCentre{0, -238};
    Platform::Render::Vector2 sliderSize{260, 12};
    bool showOwnCards = false;
    // The seat's scale while its ring counts down (the side columns leave little room).
    float maximizeScale = 1.08f;
    // The speech box's lower edge, over the hand (the side columns leave no room beside a
    // seat): it grows upwards with its line.
    Platform::Render::Vector2 boxCentre{0, -246};
    float boxWidth = 292;
    // Up to the name's lower edge; a taller box reaches down past the seat (0: no limit).
    float boxRoom = 278;

    static SeatLook Remote() { return {}; }
    // The placeholder local seat: wide, at the bottom, its cards large and face up.
    static SeatLook Local();
};

Platform::Scene::Template MakePlayerViewTemplate(const SeatLook& look);

} // namespace Scenes::Environment
