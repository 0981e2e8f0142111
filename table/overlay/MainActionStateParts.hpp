#pragma once
// What the main action state's parts share (its tokens, its claim stage, the results under the
// tokens, the bomb chain): the template's references, the services, the target token's place
// and the chain's links.

#include <memory>
#include <string>
#include <vector>

#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/scene/WhileAlive.hpp"
#include "platform/ui/ScrollRect.hpp"
#include "realtime/commands/RoomDataModel.hpp"
#include "rules/agents/IGameManagerMediator.hpp"
#include "table/cards/CardView.hpp"
#include "table/overlay/ClaimViews.hpp"
#include "table/overlay/OverlayPieces.hpp"

namespace Scenes::Environment {

using Network::Game::Room::Commands::DataModel::Participant;

class MainActionStateParts {
public:
    MainActionStateParts() = default;
    MainActionStateParts(const MainActionStateParts&) = delete;
    MainActionStateParts& operator=(const MainActionStateParts&) = delete;
    virtual ~MainActionStateParts() = default;

    std::vector<TokenArrowPack*> UsedArrowPacks() const;

    // Template references.
    ComponentRef<PlayerTokenView> _playerTokenView;
    NodeRef _claimContainer;
    ComponentRef<ArrowPanel> _arrowPanel;
    ComponentRef<Platform::UI::Image> _backgroundImage;
    NodeRef _smallBackgroundImageContainer;
    NodeRef _bigBackgroundImageContainer;
    ComponentRef<PlayerTokenView> _targetPlayerTokenView;
    Platform::Scene::Template _rtlTmpPrefab;
    Platform::Scene::Template _resultContainer;
    Platform::Scene::Template _bombIcon;
    NodeRef _outsideCardTransform;
    std::vector<ComponentRef<TokenArrowPack>> _tokenArrowPacks;
    ComponentRef<Platform::UI::ScrollRect> _scrollRect;
    float _scrollRectContentSpacing = 30;
    Color _positiveColor = Color::Hex(0x58D68D);
    Color _aggressiveColor = Color::Hex(0xEC7063);

protected:
    // The state's own component.
    virtual Platform::Scene::Component& Self() = 0;
    // Calls `action` later only while the state is there: for sequence callbacks.
    template <typename F> auto WhileThere(F action) {
        return Platform::Scene::WhileAlive(Self(), std::move(action));
    }
    std::shared_ptr<Platform::Render::Sprite> Avatar(int32_t avatarId) const;

    std::shared_ptr<ActionClaimView::Factory> _factory;
    std::shared_ptr<CardView::Factory> _cardFactory;
    std::shared_ptr<GameLogic::Agents::IGameManagerMediator> _gameManagerMediator;
    std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> _idSpriteGetter;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
    // The target's token as it stands now: the template's, or a target button taken over.
    NodeRef _targetPlayerTokenTransform;
    ComponentRef<ActionClaimView> _actionClaimView;
};

} // namespace Scenes::Environment
