#pragma once
// The targets bar: one token per player the local player may aim at (or pass the bomb to),
// the seats after the local one first. A tap reports that player once, and announces the
// tapped token to the table through the PlayerTokenSelected signal.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "contracts/tutorial/ITutorialHandManager.hpp"
#include "foundation/audio/GameAudioManager.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "platform/di/SignalBus.hpp"
#include "platform/scene/Injection.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Layout.hpp"
#include "realtime/commands/RoomDataModel.hpp"
#include "rules/player/IZelkPlayer.hpp"
#include "table/overlay/PlayerTokenView.hpp"

namespace Scenes::Environment::LocalPlayer {

using GameLogic::Player::IZelkPlayerPtr;
using Network::Game::Room::Commands::DataModel::Participant;
using Platform::Scene::ComponentRef;
using Platform::Scene::Node;
using Platform::Scene::NodeRef;

class PlayerToken final : public PlayerTokenView {
public:
    ComponentRef<Platform::UI::Button> _button;

    const IZelkPlayerPtr& Player() const { return _player; }
    // Invisible until shown: alpha 0.3, scale 0, the player's name.
    void Init(IZelkPlayerPtr player, std::function<void()> clicked);
    void SetInteractable(bool interactable);
    bool IsInteractable() const;
    void Clicked();

    void Awake() override;
    void OnDestroy() override;

private:
    IZelkPlayerPtr _player;
    std::function<void()> _clicked;
    uint64_t _listener = 0;
};

class SelectingTargetsBar final : public Platform::Scene::Component,
                                  public Platform::Scene::IInjectable {
public:
    struct Services {
        Platform::Scene::Template buttonPrefab;
        std::vector<Participant> participants;
        std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> spriteGetter;
        std::shared_ptr<Platform::DI::SignalBus> signalBus;
        Participant localParticipant;
        std::shared_ptr<Foundation::UiKit::UiHighlighter> highlighter;
        std::shared_ptr<Tutorial::ITutorialHandManager> handManager;
        std::shared_ptr<Foundation::Audio::IGameAudioPlayer> gameAudioPlayer;
    };

    // The horizontal row the tokens are made under.
    ComponentRef<Platform::UI::HorizontalLayoutGroup> _targetsContainer;

    void Init(Services services) { _s = std::move(services); }
    void Inject(Platform::DI::Context& container) override;

    void Show(const std::vector<IZelkPlayerPtr>& targetablePlayers,
              std::function<void(const IZelkPlayerPtr&)> playerButtonSelected);
    void Hide();
    // The tutorial points at the token of `targetPlayer` once it has appeared.
    void HighLight(int32_t targetPlayer, std::function<void()> release);
    void ClearButtons();

    const std::vector<PlayerToken*>& Buttons() const { return _buttons; }

private:
    void AddToken(const IZelkPlayerPtr& player);
    void OnTokenShown(int32_t seat);
    void OnTokenTapped(PlayerToken& token);
    void AnimateHiding(PlayerToken& selectedButton, std::function<void()> onComplete);

    Services _s;
    std::vector<PlayerToken*> _buttons;
    std::function<void(const IZelkPlayerPtr&)> _playerTokenSelected;
    std::optional<int32_t> _highlightTarget;
    std::function<void()> _release;
};

// The target bar's token: the overlay token with a button over it.
Platform::Scene::Template MakeTargetTokenTemplate(Platform::Render::Vector2 size = {190, 250});

} // namespace Scenes::Environment::LocalPlayer
