#pragma once
// What the remote seat's parts share (its profile, its hand, its marks and countdowns): the
// template's references and values, the player, the card panel, the colour service and the
// seat's events.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/SceneManager.hpp"
#include "platform/scene/WhileAlive.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"
#include "table/seats/PlayerViewColorChangeService.hpp"
#include "table/seats/SeatViewBase.hpp"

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

class PlayerViewParts : public SeatViewBase {
public:
    PlayerViewParts() = default;
    PlayerViewParts(const PlayerViewParts&) = delete;
    PlayerViewParts& operator=(const PlayerViewParts&) = delete;

    const IZelkPlayerPtr& ZelkPlayer() const override { return _zelkPlayer; }
    CardPanelPresenter* GetCardPanelPresenter() const override { return _cardPanel.Get(); }
    void SetCardPanel(CardPanelPresenter* cardPanelPresenter) override {
        _cardPanel = ComponentRef<CardPanelPresenter>(cardPanelPresenter);
    }
    PlayerViewColorChangeService& ColorService() { return *_playerViewColorChangeService; }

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

protected:
    // The seat's own component.
    virtual Platform::Scene::Component& Self() = 0;
    // Calls `action` later only while the seat is there: for sequence callbacks.
    template <typename F> auto WhileThere(F action) {
        return Platform::Scene::WhileAlive(Self(), std::move(action));
    }
    int32_t SeatIndex() const { return _zelkPlayer ? _zelkPlayer->GetIndex() : -1; }

    IZelkPlayerPtr _zelkPlayer;
    ComponentRef<CardPanelPresenter> _cardPanel;
    std::shared_ptr<PlayerViewColorChangeService> _playerViewColorChangeService;
};

} // namespace Scenes::Environment
