#pragma once
// The overlay's challenge state: the challenger's token on the left, the challenged player's
// on the right, the claim card with the claimed character's badge between them and the arrow;
// then the burned card above the loser and the winner text above the winner, and its clearing
// away. One per turn at most, reused by a second challenge. And the counteraction state, which
// the table binds but no announcement shows.

#include <memory>
#include <string>

#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "platform/scene/Injection.hpp"
#include "realtime/commands/RoomDataModel.hpp"
#include "rules/agents/IGameManagerMediator.hpp"
#include "rules/gameactions/CounterActions.hpp"
#include "rules/gameactions/MainActions.hpp"
#include "table/cards/CardView.hpp"
#include "table/overlay/ClaimViews.hpp"
#include "table/overlay/InjectedFactory.hpp"
#include "table/overlay/OverlayPieces.hpp"

namespace Scenes::Environment {

using Network::Game::Room::Commands::DataModel::Participant;

class ChallengingWtfState final : public Platform::Scene::Component,
                                  public Platform::Scene::IInjectable {
public:
    void Init(std::shared_ptr<GameLogic::Agents::IGameManagerMediator> gameManagerMediator,
              std::shared_ptr<CardView::Factory> burnedCardFactory,
              std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> idSpriteGetter);
    void Inject(Platform::DI::Context& container) override;

    void SetBluff(bool bluffed) { _bluffed = bluffed; }
    bool Bluffed() const { return _bluffed; }
    // 1 s: the tokens take the players, the claim card flies in and opens; the arrow shows at
    // 0.5 s, when the card starts to open. The indicators are left as they are.
    SequencePtr ShowChallengeView(const Participant& challengedParticipant,
                                  const Participant& challengerParticipant, CardType cardType);
    void InitTokens(const Participant& playerParticipant, const Participant& challengerParticipant);
    SequencePtr ShowClaimView(CardType cardType);
    void ShowPlayerTokenView(const std::string& username);
    // Above the loser: the challenged player after a caught bluff, else the challenger.
    void CreateBurnedCardAboveProperPlayerView(const GameLogic::DataModel::Card& card);
    SequencePtr RevealBurnedCard();
    TweenPtr AnimateShowingWinnerAboveProperPlayerView(float duration);
    TweenPtr MoveWinnerTextXPosition(float targetXPosition, float duration);
    TweenPtr MoveBurnedCardXPosition(float targetXPosition, float duration);
    TweenPtr MoveChallengerPlayerTokenView(Vector2 targetPosition, float duration);
    TweenPtr MoveChallengedPlayerTokenView(Vector2 targetPosition, float duration);
    // The larger of 0.5 s and `duration`: the card leaves with the loser, the text with the
    // winner.
    SequencePtr AnimateHiding(Vector2 leftHiddenContainerPosition,
                              Vector2 rightHiddenContainerPosition, float duration);
    // 0.25 s.
    SequencePtr AnimateMovingTokensBackToGame(Vector2 leftContainerPosition,
                                              Vector2 rightContainerPosition);
    void SetChallengingClaimViewPosition(Vector2 targetPosition);

    CardView* BurnedCard() const { return _burnedCard.Get(); }
    PlayerTokenView& ChallengerToken() const { return *_challengerPlayerTokenView; }
    PlayerTokenView& ChallengedToken() const { return *_challengedPlayerTokenView; }

    // Template references.
    ComponentRef<ChallengingClaimView> _challengingClaimView;
    ComponentRef<PlayerTokenView> _challengedPlayerTokenView;
    NodeRef _winnerTextParent;
    ComponentRef<Foundation::Localization::RtlTmpLocalizer> _winnerText;
    ComponentRef<ArrowPanel> _arrowPanel;
    NodeRef _aboveLeftTokenContainer;
    NodeRef _aboveRightTokenContainer;
    ComponentRef<PlayerTokenView> _challengerPlayerTokenView;

    void Awake() override;

    static constexpr const char* kObjectName = "ChallengingWtfState";
    using Factory = InjectedFactory<ChallengingWtfState>;

private:
    std::shared_ptr<Platform::Render::Sprite> Avatar(int32_t avatarId) const;

    std::shared_ptr<GameLogic::Agents::IGameManagerMediator> _gameManagerMediator;
    bool _bluffed = false;
    std::shared_ptr<CardView::Factory> _burnedCardFactory;
    ComponentRef<CardView> _burnedCard;
    std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> _idSpriteGetter;
};

// A counteraction's claim beside the counteracting player's token.
class CounterActionWtfState final : public Platform::Scene::Component,
                                    public Platform::Scene::IInjectable {
public:
    void Init(std::shared_ptr<ActionClaimView::Factory> factory,
              std::shared_ptr<GameLogic::Agents::IGameManagerMediator> gameManagerMediator);
    void Inject(Platform::DI::Context& container) override;

    void Setup(const GameLogic::GameActions::MainActions::MainAction& mainAction,
               const std::string& playerName);
    // Changes nothing on screen.
    void Show(const GameLogic::GameActions::CounterActions::CounterAction&) {}
    void SetClaimContainerPosition(Vector2 targetPosition);
    // The move plays by itself.
    void MovePlayerTokenView(Vector2 targetPosition, float duration);
    void SetPlayerTokenViewPosition(Vector2 targetPosition);
    // 1.425 s; `isAggressive` does not change it.
    SequencePtr PlayShowCenterPartsSequenceAfterCreating(bool isAggressive);
    SequencePtr AnimateShowingClaimContainer(float duration);
    // The largest of 1 s, `duration` and 0.9 s; the right position is not used.
    SequencePtr AnimateHidingObjects(Vector2 leftHidePosition, Vector2 rightHidePosition,
                                     float duration);

    ComponentRef<PlayerTokenView> _playerTokenView;
    NodeRef _claimContainer;
    ComponentRef<ArrowPanel> _arrowPanel;

    static constexpr const char* kObjectName = "CounterActionWtfState";
    using Factory = InjectedFactory<CounterActionWtfState>;

private:
    std::shared_ptr<ActionClaimView::Factory> _factory;
    ComponentRef<ActionClaimView> _claimView;
    SequencePtr _showCenterPartsSequence;
    SequencePtr _hideSequence;
    std::shared_ptr<GameLogic::Agents::IGameManagerMediator> _gameManagerMediator;
};

struct ChallengeStateLayout {
    Vector2 tokenSize{150, 190};
    Vector2 challenger{420, 1050};
    Vector2 challenged{660, 1050};
    Vector2 claim{540, 1250};
    Vector2 claimSize{140, 190};
    // Above the tokens, a little outwards: the winner's word and the burned card keep off the
    // claim between them and on the centre's panel.
    Vector2 aboveLeft{395, 1218};
    Vector2 aboveRight{685, 1218};
    Vector2 aboveSize{100, 140};
    float arrowWidth = 86;
};

Platform::Scene::Template MakeChallengingWtfStateTemplate(ChallengeStateLayout layout = {});
Platform::Scene::Template MakeCounterActionWtfStateTemplate();

} // namespace Scenes::Environment
