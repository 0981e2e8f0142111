#pragma once
// The centre overlay's state for one turn: the turn holder's token, the claim of the main
// action, the arrow to the target's token, the results under the tokens (coins, burned and
// drawn cards, the bomb, "Pass" and "Defuse") and, for the Anarchist, the chain of players the
// bomb was passed to (a row of token arrow packs that scrolls as it grows). The announcement
// view makes one per turn and destroys it at the start of the next.

#include <memory>

#include "platform/scene/Injection.hpp"
#include "table/overlay/InjectedFactory.hpp"
#include "table/overlay/MainActionBombChain.hpp"
#include "table/overlay/MainActionClaimStage.hpp"
#include "table/overlay/MainActionResults.hpp"
#include "table/overlay/MainActionTokens.hpp"

namespace Scenes::Environment {

// The state is made of four parts over what they share (MainActionStateParts): the tokens
// (MainActionTokens), the claim, arrow and background (MainActionClaimStage), the results under
// the tokens (MainActionResults) and the bomb chain (MainActionBombChain). This class binds
// them to the state's object and its life.
class MainActionWtfState final : public Platform::Scene::Component,
                                 public MainActionTokens,
                                 public MainActionClaimStage,
                                 public MainActionResults,
                                 public MainActionBombChain,
                                 public Platform::Scene::IInjectable {
public:
    void Init(std::shared_ptr<ActionClaimView::Factory> factory,
              std::shared_ptr<GameLogic::Agents::IGameManagerMediator> gameManagerMediator,
              std::shared_ptr<CardView::Factory> cardFactory,
              std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> idSpriteGetter,
              std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization);
    void Inject(Platform::DI::Context& container) override;

    void Awake() override;
    void LateUpdate(const Platform::Scene::FrameInfo& frame) override;
    void OnDestroy() override;

    static constexpr const char* kObjectName = "MainActionWtfState";
    using Factory = InjectedFactory<MainActionWtfState>;

protected:
    Platform::Scene::Component& Self() override { return *this; }
};

// Where the state's parts stand, in the table's design units.
struct WtfStateLayout {
    Vector2 tokenSize{150, 190};
    Vector2 playerToken{540, 1050};
    Vector2 targetToken{660, 1050};
    // The claim stands clear of the tokens' rings under it and of the top seat above it.
    Vector2 claim{540, 1270};
    Vector2 claimSize{170, 230};
    float arrowWidth = 86;
    // The chain's clipping area: inside the gap between the side seats' columns (x 320 to 760),
    // under the top seat (1395) and above the raised lower panel (760), so that nothing of the
    // chain covers a seat's cards, name or coins or the panel's header; the newest link shows
    // at its right end.
    Vector2 chainCentre{540, 1080};
    Vector2 chainSize{420, 620};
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

} // namespace Scenes::Environment
