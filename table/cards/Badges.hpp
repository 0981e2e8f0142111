#pragma once
// The small icons that label a speech bubble, a claim or a line of the turn outcome: an
// action's badge, a character card's badge, and a failed action's badge (the action with a
// block sign or a caught-bluff sign). Each kind comes from templates through a small factory;
// the caller places the badge and destroys it.

#include <memory>
#include <vector>

#include "platform/di/Context.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Node.hpp"
#include "platform/scene/SceneManager.hpp"
#include "rules/datamodel/Enums.hpp"
#include "rules/gameactions/types/ActionTypes.hpp"

namespace Scenes::Environment {

using GameLogic::DataModel::CardType;
using GameLogic::DataModel::MainActionFailReason;
using GameLogic::GameActions::MainActionType;

template <typename Badge, typename Type> class BadgeFactory;

class MainActionBadge final : public Platform::Scene::Component {
public:
    MainActionType _actionType = MainActionType::None;
    static constexpr const char* kWhat = "main action badge";
    static constexpr const char* kTypeWhat = "action";
    using Factory = BadgeFactory<MainActionBadge, MainActionType>;
};

class CardBadge final : public Platform::Scene::Component {
public:
    CardType _cardType = CardType::None;
    static constexpr const char* kWhat = "card badge";
    static constexpr const char* kTypeWhat = "card";
    using Factory = BadgeFactory<CardBadge, CardType>;
};

// A template of a badge and the type its badge carries.
template <typename Type> struct BadgeTemplate {
    Type type;
    Platform::Scene::Template build;
};

template <typename Badge, typename Type> class BadgeFactory {
public:
    BadgeFactory(Platform::DI::Context* container, std::vector<BadgeTemplate<Type>> badges)
        : _diContainer(container), _badges(std::move(badges)) {}
    // From the first template of that type; none is an invalid operation (std::logic_error).
    Badge& Create(Type type, Platform::Scene::Node& parent) const;

private:
    Platform::DI::Context* _diContainer;
    std::vector<BadgeTemplate<Type>> _badges;
};

class ActionFailedBadge final : public Platform::Scene::Component {
public:
    Platform::Scene::NodeRef _badgeContainer;
    Platform::Scene::NodeRef _blockSign;
    Platform::Scene::NodeRef _challengeSign;

    void Init(std::shared_ptr<MainActionBadge::Factory> factory) { _factory = std::move(factory); }
    // An action badge of that type inside the badge container.
    void SetActionType(MainActionType mainActionType);
    // The block sign exactly for Countered, the challenge sign otherwise.
    void SetFailReason(MainActionFailReason failReason);

    class Factory;

private:
    std::shared_ptr<MainActionBadge::Factory> _factory;
};

class IActionFailedBadgeFactory {
public:
    virtual ~IActionFailedBadgeFactory() = default;
    virtual ActionFailedBadge& Create(MainActionType actionType, MainActionFailReason failReason,
                                      Platform::Scene::Node& parent) = 0;
    // The badge as the template has it (no action badge).
    virtual ActionFailedBadge& Create(Platform::Scene::Node& parent) = 0;
};

class ActionFailedBadge::Factory final : public IActionFailedBadgeFactory {
public:
    Factory(Platform::DI::Context* container, Platform::Scene::Template failedBadge,
            std::shared_ptr<MainActionBadge::Factory> actionBadges)
        : _diContainer(container), _failedBadge(std::move(failedBadge)),
          _actionBadges(std::move(actionBadges)) {}
    ActionFailedBadge& Create(MainActionType actionType, MainActionFailReason failReason,
                              Platform::Scene::Node& parent) override;
    ActionFailedBadge& Create(Platform::Scene::Node& parent) override;

private:
    Platform::DI::Context* _diContainer;
    Platform::Scene::Template _failedBadge;
    std::shared_ptr<MainActionBadge::Factory> _actionBadges;
};

// The generated badges: one per action (Income to Anarchize), one per card (Duke to
// Contessa), and the failed-action frame with its two signs.
std::vector<BadgeTemplate<MainActionType>> MakeMainActionBadgeTemplates();
std::vector<BadgeTemplate<CardType>> MakeCardBadgeTemplates();
Platform::Scene::Template MakeActionFailedBadgeTemplate();

// Binds the three factories (single instances) in the table's context, unless bound already.
void InstallBadges(Platform::DI::Context& context);

} // namespace Scenes::Environment
