/*
 * Builds badge nodes in code: templates put discs, pictures, captions and signs on a root node,
 * and factories turn a template into a live node under the caller's parent. BadgeFactory finds a
 * template by type, instantiates it and returns the component that the template placed on the
 * root. A failed badge takes two steps: its factory hands it the action-badge factory, and only
 * then can it create an action badge inside its own container. InstallBadges binds the factories
 * in a context, which they keep as a raw pointer, so the context has to outlive them.
 */
#include "table/cards/Badges.hpp"

#include <stdexcept>
#include <string>

#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "table/cards/CardArt.hpp"
#include "table/cards/TableText.hpp"

namespace Scenes::Environment {

using Platform::Render::Color;
using namespace Platform::Scene;
using namespace Platform::UI;
namespace Kit = Foundation::UiKit::Look;

namespace {

// With a container the new node is injected; a null container falls back to plain instantiation,
// so the factories also work without a context.
Node& Make(const Template& tmpl, Node& parent, Platform::DI::Context* container) {
    return container ? Platform::Scene::InstantiateInjected(tmpl, parent, "Badge", *container)
                     : Platform::Scene::Instantiate(tmpl, parent, "Badge");
}

// A badge fills its parent unless the caller places it otherwise.
void Fit(Node& node) { node.Transform().Stretch(); }

// The child stretches with its parent, and the negative size delta takes the inset off the whole
// width and height: in a 60-unit parent an inset of 6 gives 54 by 54, and 0 gives the full size.
Node& Inner(Node& parent, const char* name, float inset) {
    Node& node = parent.CreateChild(name);
    node.Transform().Stretch();
    node.Transform().SetSizeDelta({-inset, -inset});
    return node;
}

// The picture sits on a child of its own because the root already carries the disc; the inset
// leaves the disc's edge visible as a rim.
void Picture(Node& parent, std::shared_ptr<Platform::Render::Sprite> sprite) {
    Kit::Picture(Inner(parent, "Picture", 6), std::move(sprite));
}

void Caption(Node& parent, const char* caption) {
    // Readable on the phone: the caption's box may stand out of a small disc.
    Node& node = parent.CreateChild("Caption");
    // With both anchors at the centre, the size delta is the box's whole size, so the caption does
    // not shrink with the disc.
    node.Transform().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    node.Transform().SetSizeDelta(
        {TableText::kReadable * 2, TableText::LineHeight(TableText::kReadable)});
    auto& text = node.AddComponent<Text>();
    text.SetText(Foundation::Localization::NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(
        caption));
    text.SetFontSize(TableText::kReadable + 2);
    text.SetStyle(Platform::UI::FontStyle::Bold);
    text.SetAlignment(Platform::UI::HorizontalAlignment::Center);
    text.SetColor(Color::White());
    TableText::FollowLanguage(text);
}

// Types without a case here, None among them, get the neutral colour at the end, so a disc can be
// drawn for any value.
Color ActionColor(MainActionType type) {
    switch (type) {
    case MainActionType::Income:
        return Color::Hex(0x7F8C8D);
    case MainActionType::ForeignAid:
        return Color::Hex(0x2E86C1);
    case MainActionType::Zelk:
        return Color::Hex(0xC0392B);
    case MainActionType::Tax:
        return Color::Hex(0x8E44AD);
    case MainActionType::Assassinate:
        return Color::Hex(0x34495E);
    case MainActionType::Exchange:
        return Color::Hex(0x27AE60);
    case MainActionType::Steal:
        return Color::Hex(0x2874A6);
    case MainActionType::Anarchize:
        return Color::Hex(0xD35400);
    default:
        return Color::Hex(0x566573);
    }
}

} // namespace

// The search is linear and the first matching entry wins, so order matters if two templates share
// a type. The returned reference lives in a node under the parent and ends with that node.
template <typename Badge, typename Type>
Badge& BadgeFactory<Badge, Type>::Create(Type type, Node& parent) const {
    for (const auto& badge : _badges)
        if (badge.type == type) {
            Node& node = Make(badge.build, parent, _diContainer);
            // The component is looked up, not added: each template has to put its badge on the
            // root while it builds.
            auto* component = node.GetComponent<Badge>();
            if (!component)
                throw std::logic_error(std::string("a ") + Badge::kWhat + " template has no badge");
            return *component;
        }
    throw std::logic_error(std::string("no ") + Badge::kWhat + " for this " + Badge::kTypeWhat +
                           " type");
}

// The body of Create is in this source file, so other files can link only to the instantiations
// listed here. A further badge kind needs its own line.
template class BadgeFactory<MainActionBadge, MainActionType>;
template class BadgeFactory<CardBadge, CardType>;

// Both Init and the container node have to be in place first, otherwise this throws. A call adds
// an action badge without removing an earlier one, so it is meant to run once per failed badge.
void ActionFailedBadge::SetActionType(MainActionType mainActionType) {
    auto* container = _badgeContainer.Get();
    if (!_factory || !container) throw std::logic_error("the failed badge has no action badges");
    _factory->Create(mainActionType, *container);
}

void ActionFailedBadge::SetFailReason(MainActionFailReason failReason) {
    // Both signs are set each time, so a later call with another reason switches them over. A sign
    // whose node is unset or gone is skipped.
    const bool blocked = failReason == MainActionFailReason::Countered;
    if (auto* sign = _blockSign.Get()) sign->SetActive(blocked);
    if (auto* sign = _challengeSign.Get()) sign->SetActive(!blocked);
}

ActionFailedBadge& ActionFailedBadge::Factory::Create(MainActionType actionType,
                                                      MainActionFailReason failReason,
                                                      Node& parent) {
    // The shorter Create comes first because it calls Init; SetActionType would throw without the
    // factory that Init stores.
    auto& badge = Create(parent);
    badge.SetActionType(actionType);
    badge.SetFailReason(failReason);
    return badge;
}

ActionFailedBadge& ActionFailedBadge::Factory::Create(Node& parent) {
    Node& node = Make(_failedBadge, parent, _diContainer);
    auto* badge = node.GetComponent<ActionFailedBadge>();
    if (!badge) throw std::logic_error("the failed badge template has no badge");
    // Made without a container (tests), the badge still gets the action badges.
    badge->Init(_actionBadges);
    return *badge;
}

std::vector<BadgeTemplate<MainActionType>> MakeMainActionBadgeTemplates() {
    using CT = GameLogic::DataModel::CharacterType;
    // The caption is read only when picture is false and the type is not Zelk, and the character
    // only when picture is true. The Duke in the first three rows is therefore just a filler:
    // Income shows "+1" and no Duke.
    struct Look {
        MainActionType type;
        const char* caption;
        CT character;
        bool picture;
    };
    const Look looks[] = {
        {MainActionType::Income, "+1", CT::Duke, false},
        {MainActionType::ForeignAid, "+2", CT::Duke, false},
        {MainActionType::Zelk, "", CT::Duke, false},
        {MainActionType::Tax, "", CT::Duke, true},
        {MainActionType::Assassinate, "", CT::Assassin, true},
        {MainActionType::Exchange, "", CT::Ambassador, true},
        {MainActionType::Steal, "", CT::Captain, true},
        {MainActionType::Anarchize, "", CT::Anarchist, true},
    };
    std::vector<BadgeTemplate<MainActionType>> templates;
    for (const auto& look : looks)
        templates.push_back({look.type, [look](Node& root) {
                                 // The row is captured by value because the templates outlive this
                                 // local table.
                                 Fit(root);
                                 root.AddComponent<MainActionBadge>()._actionType = look.type;
                                 Kit::Disc(root, ActionColor(look.type));
                                 if (look.picture)
                                     Picture(root, CardArt::Picture(look.character));
                                 else if (look.type == MainActionType::Zelk)
                                     Picture(root, CardArt::Badge(EffectBadge::Zelk));
                                 else
                                     Caption(root, look.caption);
                             }});
    return templates;
}

std::vector<BadgeTemplate<CardType>> MakeCardBadgeTemplates() {
    std::vector<BadgeTemplate<CardType>> templates;
    for (auto card : {CardType::Duke, CardType::Assassin, CardType::Ambassador, CardType::Captain,
                      CardType::Contessa})
        templates.push_back(
            {card, [card](Node& root) {
                 Fit(root);
                 root.AddComponent<CardBadge>()._cardType = card;
                 Kit::Disc(root, Color::Hex(0xF5E6C8));
                 // The cast goes through the number, so it relies on CardType and CharacterType
                 // giving the same card the same value. Renumbering either enum alone would put
                 // the wrong picture on a badge.
                 Picture(root, CardArt::Picture(static_cast<GameLogic::DataModel::CharacterType>(
                                   static_cast<int32_t>(card))));
             }});
    return templates;
}

Template MakeActionFailedBadgeTemplate() {
    return [](Node& root) {
        Fit(root);
        auto& badge = root.AddComponent<ActionFailedBadge>();
        Kit::Disc(root, Color::Hex(0x922B21));
        Node& container = Inner(root, "BadgeContainer", 8);
        badge._badgeContainer = Platform::Scene::NodeRef(container);
        // The block sign: a bar across; the challenge sign: the caught-bluff mark.
        Node& block = Inner(root, "BlockSign", 0);
        auto& bar = block.CreateChild("Bar").AddComponent<Image>();
        // The anchors make the bar 80% of the sign's width and 16% of its height, so 80 by 16 in a
        // sign of 100 by 100, before it is turned by 45 degrees.
        bar.GetNode().Transform().SetAnchors({0.1f, 0.42f}, {0.9f, 0.58f});
        bar.GetNode().Transform().SetSizeDelta({0, 0});
        bar.GetNode().Transform().SetLocalRotationZ(-45);
        bar.SetColor(Color::Hex(0xE74C3C));
        // The bar takes no pointer hits, so it cannot block touches meant for what lies beneath
        // it.
        bar.SetRaycastTarget(false);
        badge._blockSign = Platform::Scene::NodeRef(block);
        Node& challenge = Inner(root, "ChallengeSign", 0);
        Kit::Picture(challenge, CardArt::Badge(EffectBadge::WrongChallenge));
        badge._challengeSign = Platform::Scene::NodeRef(challenge);
        // A fresh badge starts with the challenge sign showing and the block sign hidden, and
        // stays so until SetFailReason is called.
        block.SetActive(false);
    };
}

// Each binding is checked separately, so a context that already has its own version of one factory
// keeps it and still gets the others.
void InstallBadges(Platform::DI::Context& context) {
    if (!context.HasBinding<MainActionBadge::Factory>())
        context.BindSingle<MainActionBadge::Factory>([](Platform::DI::Context& c) {
            return std::make_shared<MainActionBadge::Factory>(&c, MakeMainActionBadgeTemplates());
        });
    if (!context.HasBinding<CardBadge::Factory>())
        context.BindSingle<CardBadge::Factory>([](Platform::DI::Context& c) {
            return std::make_shared<CardBadge::Factory>(&c, MakeCardBadgeTemplates());
        });
    if (!context.HasBinding<IActionFailedBadgeFactory>())
        context.BindSingle<IActionFailedBadgeFactory>([](Platform::DI::Context& c) {
            // The action-badge factory is resolved from the context, so an earlier custom binding
            // of it also supplies the badges inside failed badges.
            return std::make_shared<ActionFailedBadge::Factory>(
                &c, MakeActionFailedBadgeTemplate(), c.Resolve<MainActionBadge::Factory>());
        });
}

} // namespace Scenes::Environment
