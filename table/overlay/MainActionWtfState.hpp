#pragma once
// The centre overlay's state for one turn: the turn holder's token, the claim of the main
// action, the arrow to the target's token, the results under the tokens (coins, burned and
// drawn cards, the bomb, "Pass" and "Defuse") and, for the Anarchist, the chain of players the
// bomb was passed to (a row of token arrow packs that scrolls as it grows). The announcement
// view makes one per turn and destroys it at the start of the next.

#include <memory>
#include <string>
#include <vector>

#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "platform/scene/Injection.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/ScrollRect.hpp"
#include "realtime/commands/RoomDataModel.hpp"
#include "rules/agents/IGameManagerMediator.hpp"
#include "rules/gameactions/ActionEffects.hpp"
#include "rules/gameactions/MainActions.hpp"
#include "table/cards/CardView.hpp"
#include "table/overlay/ClaimViews.hpp"
#include "table/overlay/OverlayPieces.hpp"

namespace Scenes::Environment {

using Network::Game::Room::Commands::DataModel::Participant;

class MainActionWtfState final : public Platform::Scene::Component,
                                 public Platform::Scene::IInjectable {
public:
    using Effects = std::vector<GameLogic::GameActions::ActionEffects::ActionEffectPtr>;

    void Init(std::shared_ptr<ActionClaimView::Factory> factory,
              std::shared_ptr<GameLogic::Agents::IGameManagerMediator> gameManagerMediator,
              std::shared_ptr<CardView::Factory> cardFactory,
              std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> idSpriteGetter,
              std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization);
    void Inject(Platform::DI::Context& container) override;

    // Tokens.
    void ShowPlayerTokenView(const Participant& participant);
    PlayerTokenView& GetPlayerTokenView() { return *_playerTokenView; }
    TweenPtr MovePlayerTokenView(Vector2 targetPosition, float duration);
    void SetupTargetPlayerToken(const Participant& participant);
    void SetTargetPlayerAsTarget(bool target);
    TweenPtr MoveTargetPlayerTokenView(Vector2 targetPosition, float duration);
    void SetTargetPlayerTokenViewPosition(Vector2 targetPosition);
    // 1 s: the local player's target button flies in, takes the tokens' size and becomes the
    // target token.
    SequencePtr MoveTargetPlayerTokenViewAndChangeParent(PlayerTokenView& playerToken,
                                                         Vector2 targetPosition);
    PlayerTokenView* TargetPlayerTokenView() const { return _targetPlayerTokenView.Get(); }

    // Claim, arrow and background.
    SequencePtr ShowCenterPartsForTargetableAction(
        const GameLogic::GameActions::MainActions::MainAction& action);
    SequencePtr AnimateShowingCenterPartsAfterCreatingTargetableAction();
    SequencePtr ShowCenterPartsForUntargetableAction(
        const GameLogic::GameActions::MainActions::MainAction& action, Vector2 claimInitialPosition,
        float middleXPosition);
    SequencePtr AnimateShowingCenterPartsAfterCreatingUntargetableAction(float middleXPosition);
    SequencePtr AnimateShowingClaimContainer(float duration);
    void SetClaimContainerPosition(Vector2 targetPosition);
    void HideArrowPanel();
    SequencePtr PlayShowCenterPartsSequenceAfterChallengeTargetableAction();
    SequencePtr PlayShowCenterPartsSequenceAfterChallengeUntargetableAction(float middleXPosition);
    // 0.45 s: the stage empties for a challenge; the arrow flies off to the right, swelling.
    SequencePtr AnimateHidingObjects(Vector2 leftHidePosition, Vector2 rightHidePosition);
    SequencePtr ScaleUpBackground(float duration);
    SequencePtr ScaleDownBackground(float duration);
    SequencePtr FitBackgroundSizeToParent(Node& parent, float duration,
                                          std::function<void()> onComplete);
    SequencePtr ShowBlockBadge(int32_t playerIndex, float duration);
    SequencePtr DissolveClaim(float duration);
    void TryHidingClaimTick();
    void TryHidingBlockBadge();
    // 0.5 s: the results of a main action that went through, and the claim's tick. An effect
    // of another kind fails at once.
    SequencePtr ShowMainActionEffects(int32_t mainActionDoerIndex, const Effects& mainActionEffects,
                                      bool forFirstTarget);
    ActionClaimView* ClaimView() const { return _actionClaimView.Get(); }

    // Results under the tokens.
    void ShowCoinForPlayer(int32_t amount, bool isTarget);
    void ShowCardsForExchange(int32_t cardCount);
    void BurnedCardForTargetPlayerView(const GameLogic::DataModel::Card& card, bool forFirstTarget);
    // 0.25 s: the bomb icon moves to a chain link and fades in.
    TweenPtr ShowBombIconForPlayer(bool forPreviousTarget);
    void ShowPassText();
    void ShowDefuseText(bool firstTarget);
    WtfBombIcon* BombIcon() const { return _instantiatedBombIcon.Get(); }

    // The bomb chain.
    void SetTokenArrowPacksPosition(Vector2 targetPosition);
    void TakeAllViewsToScrollRect();
    void TakeAllViewsOutOfScrollRect();
    void DisableScrollRect();
    void ResetScrollView();
    void TakeArrowPacksOutOfScrollView();
    // 0.25 s: the next link joins the chain, which scrolls it into view. Fails when every
    // link is used.
    SequencePtr ShowANewTokenArrowPack(const std::string& username, int32_t avatarId);
    void ShowANewTokenArrowPackImmediately(const std::string& username, int32_t avatarId);
    // 0.25 s for each link laid out, and once more; 0 without a link.
    SequencePtr ShowUsedTokenArrowPacks(bool includeLastPack);
    void UntargetPreviousArrowPack();
    void TargetLastArrowPack();
    std::vector<TokenArrowPack*> UsedArrowPacks() const;
    TokenArrowPack* LastArrowPack() const { return _lastArrowPack.Get(); }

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

    void Awake() override;
    void LateUpdate(const Platform::Scene::FrameInfo& frame) override;
    void OnDestroy() override;

    class Factory;

private:
    Node& MakeResultContainer(Node& parent);
    // The current target's token, where its result containers hang.
    Node& TargetTokenNode();
    // The row that holds the bomb under `token`, or none.
    Node* BombRowUnder(const Node& token) const;
    Node& GetPlayerResultContainer();
    Node& GetTargetResultContainer();
    Node& GetArrowPackResultContainer(bool previousPack);
    Node& Content() const;
    void ResultText(Node& container, const std::string& text, const Color* color);
    std::shared_ptr<Platform::Render::Sprite> Avatar(int32_t avatarId) const;
    TokenArrowPack& TakeNextArrowPack(const std::string& username, int32_t avatarId);

    std::shared_ptr<ActionClaimView::Factory> _factory;
    std::shared_ptr<CardView::Factory> _cardFactory;
    NodeRef _targetPlayerTokenTransform;
    NodeRef _backgroundRectTransform;
    SequencePtr _showCenterPartsSequence;
    SequencePtr _hideSequence;
    ComponentRef<ActionClaimView> _actionClaimView;
    std::shared_ptr<GameLogic::Agents::IGameManagerMediator> _gameManagerMediator;
    SequencePtr _resizingSequence;
    std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> _idSpriteGetter;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
    ComponentRef<TokenArrowPack> _lastArrowPack;
    ComponentRef<TokenArrowPack> _previousArrowPack;
    NodeRef _tokenArrowPacksParent;
    Vector2 _scrollContentInitialSize{0, 0};
    ComponentRef<WtfBombIcon> _instantiatedBombIcon;
};

class MainActionWtfState::Factory {
public:
    Factory(Platform::DI::Context& container, Platform::Scene::Template stateTemplate)
        : _container(container), _template(std::move(stateTemplate)) {}
    MainActionWtfState& Create(Node& parent);

private:
    Platform::DI::Context& _container;
    Platform::Scene::Template _template;
};

// Where the state's parts stand, in the table's design units.
struct WtfStateLayout {
    Vector2 tokenSize{150, 190};
    Vector2 playerToken{540, 1050};
    Vector2 targetToken{660, 1050};
    // The claim stands clear of the tokens' rings under it and of the top seat above it.
    Vector2 claim{540, 1285};
    Vector2 claimSize{170, 230};
    float arrowWidth = 86;
    // The chain's clipping area: inside the gap between the side seats' columns (x 320 to 760),
    // under the top seat (1415) and above the raised lower panel (760), so that nothing of the
    // chain covers a seat's cards, name or coins or the panel's header; the newest link shows
    // at its right end.
    Vector2 chainCentre{540, 1090};
    Vector2 chainSize{420, 640};
    Vector2 smallBackground{540, 1100};
    Vector2 smallBackgroundSize{560, 460};
    // Behind a challenge: in the gap between the side seats' columns, under the top seat's
    // speech box (a long line reaches down to about 1370) and above the local seat's at its
    // tallest (five Persian lines, up to 860), so that no box or name lies half under it.
    Vector2 bigBackground{540, 1120};
    Vector2 bigBackgroundSize{440, 480};
    Vector2 outsideCard{540, 1720};
    int packs = 5;
};

Platform::Scene::Template MakeMainActionWtfStateTemplate(WtfStateLayout layout = {});
// A result container: a row of cells under a token (coin texts, cards, the bomb).
Platform::Scene::Template MakeResultContainerTemplate();
// The result text ("+2", "Pass", "Defuse").
Platform::Scene::Template MakeResultTextTemplate();

} // namespace Scenes::Environment
