/*
 * A test scene for the shuffle intro. The template lays out slots and cards, Start hands them to
 * the intro's manager and logs a line when the shuffle is done, and releasing the J key flips one
 * card after another. The key is read through the debug GUI, so without one the intro still plays
 * but no card can be flipped by hand.
 */
#include "table/intro/ShuffleDemo.hpp"

#include "foundation/uikit/ViewKit.hpp"
#include "platform/async/Log.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "table/cards/CardArt.hpp"

namespace Scenes::Environment {

using Platform::Render::Vector2;
using namespace Platform::Scene;
using namespace Platform::Tween;
namespace Look = Foundation::UiKit::Look;

// Fakes a turn in 0.6 s by squeezing the card's width, swapping the picture and widening it again.
SequencePtr TestCardFlip::DoFlipAnimation(std::shared_ptr<Platform::Render::Sprite> cardSprite) {
    Node& node = GetNode();
    // The scale at the call is the base for every step and the one the flip ends on.
    const Vector2 scale = node.Transform().LocalScale();
    auto sequence = Sequence::Create();
    sequence->Append(Platform::Tween::DOScale(node, {0.3f * scale.x, 1.1f * scale.y}, 0.2f));
    auto image = cardImage;
    // The swap comes when the card is narrowest, at 0.3 of its width, where it shows least. The
    // reference is tested because the image may be gone by then.
    sequence->AppendCallback([image, cardSprite] {
        if (auto* i = image.Get()) i->SetSprite(cardSprite);
    });
    sequence->Append(Platform::Tween::DOScale(node, {1.1f * scale.x, 0.9f * scale.y}, 0.2f));
    sequence->Append(Platform::Tween::DOScale(node, scale, 0.2f));
    return sequence;
}

void ShuffleDemo::Inject(Platform::DI::Context& container) {
    _debugGui = container.TryResolve<Platform::DebugGui::DebugGui>();
}

void ShuffleDemo::Start() {
    flipsList.clear();
    std::vector<Node*> cardNodes, containers;
    for (auto& card : cards)
        if (auto* node = card.Get()) {
            cardNodes.push_back(node);
            // Cards without a flip component still take part in the shuffle. The list is filled
            // before the check for the intro, so flips work without it.
            if (auto* flip = node->GetComponent<TestCardFlip>()) flipsList.push_back(flip);
        }
    for (auto& container : cardContainers)
        if (auto* node = container.Get()) containers.push_back(node);
    auto* intro = shuffleAnimationManager.Get();
    if (!intro) return;
    intro->Initialize(cardNodes, containers, 1.4f);
    intro->StartShuffleScenario([] { Platform::Log::Info("{}", ReadyLine); });
}

void ShuffleDemo::OnEnable() {
    // The check for 0 prevents a second subscription, which would flip two cards per key press.
    if (_debugGui && _guiListener == 0)
        _guiListener =
            _debugGui->OnGui().Add([this](Platform::DebugGui::DebugGui& gui) { OnGui(gui); });
}

void ShuffleDemo::OnDisable() {
    // The listener captured this, so it has to go when the component is disabled.
    if (_debugGui && _guiListener != 0) _debugGui->OnGui().Remove(_guiListener);
    _guiListener = 0;
}

void ShuffleDemo::OnGui(Platform::DebugGui::DebugGui& gui) {
    // The harness expects eight cards; fewer are used in turn all the same.
    if (!gui.KeyReleased('j') || flipsList.empty()) return;
    // The second remainder keeps the index inside a shorter list: with three cards the presses
    // flip 0, 1, 2, 0 and so on.
    const auto index = static_cast<size_t>(counter % Flips) % flipsList.size();
    flipsList[index]->DoFlipAnimation(targetSprite);
    ++counter;
}

void TestMaterial::test() {
    if (auto* image = GetNode().GetComponent<Platform::UI::Image>()) image->Effects() = Material;
}

Platform::Scene::Template MakeShuffleDemoTemplate() {
    return [](Node& root) {
        root.Transform().Stretch();
        Node& introNode =
            Platform::Scene::Instantiate(MakeShuffleIntroTemplate(), root, "ShuffleIntro");
        introNode.Transform().SetAnchors({0, 0}, {0, 0});
        // The same point as the cards' start below, measured from the same corner, so the deck
        // lies where the intro plays.
        introNode.Transform().SetAnchoredPosition({540, 1100});
        auto& demo = root.AddComponent<ShuffleDemo>();
        demo.shuffleAnimationManager = Platform::Scene::ComponentRef<ShuffleAnimationManager>(
            *introNode.GetComponent<ShuffleAnimationManager>());
        demo.targetSprite = CardArt::Face(GameLogic::DataModel::CharacterType::Duke);
        for (int i = 0; i < ShuffleDemo::Flips; ++i) {
            Node& slot = root.CreateChild("CardContainer" + std::to_string(i));
            slot.Transform().SetAnchors({0, 0}, {0, 0});
            slot.Transform().SetSizeDelta({200, 280});
            // Two rows of four: x runs 165, 415, 665, 915, evenly around 540, with y at 700 for
            // the first four and 380 for the rest.
            slot.Transform().SetAnchoredPosition(
                {165.0f + 250 * static_cast<float>(i % 4), i < 4 ? 700.0f : 380.0f});
            auto& frame = Look::Panel(slot, Platform::Render::Color(1, 1, 1, 0.08f), 16);
            frame.SetRaycastTarget(false);
            demo.cardContainers.emplace_back(slot);

            // A sibling of its slot, not a child: the card starts on the deck and the manager
            // receives cards and slots as separate lists.
            Node& card = root.CreateChild("Card" + std::to_string(i));
            card.Transform().SetAnchors({0, 0}, {0, 0});
            card.Transform().SetSizeDelta({120, 170});
            card.Transform().SetAnchoredPosition({540, 1100});
            auto& image = Look::Picture(card, CardArt::Back(CardBackType::Normal));
            auto& flip = card.AddComponent<TestCardFlip>();
            flip.cardImage = Platform::Scene::ComponentRef<Platform::UI::Image>(image);
            card.AddComponent<TestMaterial>();
            demo.cards.emplace_back(card);
        }
    };
}

} // namespace Scenes::Environment
