#pragma once
// The claim cards in the middle of the overlay. An action claim names the main action and can
// take a tick (it went through), a block mark with the blocker's name (countered) or dissolve
// away (a caught bluff); a challenge claim carries the badge of the card whose claim is
// challenged. Both are created closed (flat) and open to full height after flying in.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/uikit/Fadable.hpp"
#include "platform/di/Context.hpp"
#include "platform/scene/Injection.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/tween/Sequence.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "rules/datamodel/Enums.hpp"
#include "rules/gameactions/types/ActionTypes.hpp"

namespace Scenes::Environment {

using GameLogic::DataModel::CardType;
using GameLogic::GameActions::MainActionType;
using Platform::Render::Vector2;
using Platform::Scene::ComponentRef;
using Platform::Scene::Node;
using Platform::Scene::NodeRef;
using Platform::Tween::SequencePtr;
using Platform::Tween::TweenPtr;

class BaseClaimView : public Foundation::UiKit::DoTweenFadable {
public:
    NodeRef _claimContent;
    NodeRef _closedClaimContainer;
    // The remembered place, from the screen's middle: the table keeps its places about the
    // middle, so the place is found again in a window resized since it was taken.
    Vector2 _initialFromMiddle{0, 0};
    float _initialHeight = 0;

    // Flies to the remembered place (half the time), then opens to full height (out-back).
    SequencePtr AnimateShowing(float duration);
    TweenPtr AnimateMoving(Vector2 targetPosition, float duration);
    // `position` in world units.
    void SaveNewInitialPosition(Vector2 position);
    Vector2 InitialPosition() const;
    void SetPosition(Vector2 targetPosition);
    void SetActive(bool active);
    // Alpha to 1, in-quint.
    TweenPtr FadeIn(float duration, std::function<void()> onComplete = {}) override;
    // Alpha to 0, out-quint.
    TweenPtr FadeOut(float duration, std::function<void()> onComplete = {}) override;

    void Awake() override { OnCreated(); }

protected:
    // The creation step: the open height is remembered and the content closed.
    virtual void OnCreated();
};

// The dissolve effect's values for one claim (a copy per claim, made when it dissolves).
struct DissolveMaterial {
    static constexpr const char* DissolveAmount = "_DissolveAmount";
    float dissolveAmount = 0;
};

class ActionClaimView final : public BaseClaimView {
public:
    MainActionType _actionType = MainActionType::None;
    ComponentRef<Platform::UI::Image> _blockIndicator;
    ComponentRef<Platform::UI::Text> _blockerNameText;
    ComponentRef<Platform::UI::Image> _tickImage;
    ComponentRef<Platform::UI::Graphic> _actionNameGraphic;
    NodeRef _mask;
    std::vector<ComponentRef<Platform::UI::Text>> modifyTexts;
    // This claim's own dissolve values, made when it dissolves.
    std::shared_ptr<DissolveMaterial> _material;

    // The block mark slams down from scale 5 (in-quad) with the blocker's name.
    SequencePtr AnimateShowingBlock(const std::string& playerName, float duration);
    void TryHidingBlock();
    SequencePtr AnimateShowingTick(float duration);
    void TryHidingTick();
    // Dissolves the claim (its mask graphic excepted) and fades its name; it ends inactive.
    SequencePtr AnimateDissolving(float duration);

    // Printed numbers in the language's digits.
    void Start() override;

    class Factory;

protected:
    void OnCreated() override;

private:
    SequencePtr Slam(Platform::UI::Image& mark, float duration);
};

struct ActionClaimTemplate {
    MainActionType actionType = MainActionType::None;
    Platform::Scene::Template build;
};

class ActionClaimView::Factory {
public:
    Factory(Platform::DI::Context& container, std::vector<ActionClaimTemplate> claims)
        : _container(container), _claims(std::move(claims)) {}
    // The first template of the type, under `parent`; an InvalidOperation when there is none.
    ActionClaimView& Create(MainActionType actionType, Node& parent);

private:
    Platform::DI::Context& _container;
    std::vector<ActionClaimTemplate> _claims;
};

// What makes the challenge claim's card badge (the badges' factory binds it). Without it the
// claim shows the character's round picture.
struct CardBadgeMaker {
    std::function<void(CardType cardType, Node& parent)> create;
};

class ChallengingClaimView final : public BaseClaimView, public Platform::Scene::IInjectable {
public:
    NodeRef _cardBadgeContainer;

    void Init(std::shared_ptr<CardBadgeMaker> factory) { _factory = std::move(factory); }
    void Inject(Platform::DI::Context& container) override;
    // The badge is not kept.
    void CreateBadge(CardType cardType);

private:
    std::shared_ptr<CardBadgeMaker> _factory;
};

// One claim per main action type, and the challenge claim, of `size`.
std::vector<ActionClaimTemplate> MakeActionClaimTemplates(Vector2 size = {228, 240});
Platform::Scene::Template MakeChallengingClaimTemplate(Vector2 size = {170, 220});
// The character's round picture as a badge (the challenge claim's own when no maker is bound).
void MakePlainCardBadge(CardType cardType, Node& parent);

} // namespace Scenes::Environment
