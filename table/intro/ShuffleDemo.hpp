#pragma once
// Developer harnesses for the shuffle intro on a test screen of their own: ShuffleDemo deals
// eight TestCardFlip cards into their containers through the intro and flips the next card to
// its sprite on every J key; TestMaterial gives its image a fresh copy of its effect values.
// Nothing in the game's flow makes them.

#include <memory>
#include <vector>

#include "platform/debuggui/DebugGui.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/scene/Injection.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/tween/Sequence.hpp"
#include "platform/ui/Image.hpp"
#include "table/intro/ShuffleIntro.hpp"

namespace Scenes::Environment {

class ICardFlippable {
public:
    virtual ~ICardFlippable() = default;
    virtual Platform::Scene::Node& GetRectTransform() = 0;
    virtual bool IsFlippable() const = 0;
    virtual void SetFlippable(bool value) = 0;
    virtual Platform::Tween::SequencePtr
    DoFlipAnimation(std::shared_ptr<Platform::Render::Sprite> cardSprite) = 0;
};

class TestCardFlip final : public Platform::Scene::Component, public ICardFlippable {
public:
    Platform::Scene::ComponentRef<Platform::UI::Image> cardImage;

    Platform::Scene::Node& GetRectTransform() override { return GetNode(); }
    // A plain flag: the flip does not consult it.
    bool IsFlippable() const override { return _isFlippable; }
    void SetFlippable(bool value) override { _isFlippable = value; }
    // 0.6 s: narrow and tall, the new face, wide and short, back to the scale it had.
    Platform::Tween::SequencePtr
    DoFlipAnimation(std::shared_ptr<Platform::Render::Sprite> cardSprite) override;

private:
    bool _isFlippable = false;
};

class ShuffleDemo final : public Platform::Scene::Component, public Platform::Scene::IInjectable {
public:
    static constexpr const char* ReadyLine = "Cards are shuffled and ready for the game logic";
    static constexpr int Flips = 8;

    Platform::Scene::ComponentRef<ShuffleAnimationManager> shuffleAnimationManager;
    std::vector<Platform::Scene::NodeRef> cards;
    std::vector<Platform::Scene::NodeRef> cardContainers;
    std::vector<ICardFlippable*> flipsList;
    int counter = 0;
    std::shared_ptr<Platform::Render::Sprite> targetSprite;

    void Inject(Platform::DI::Context& container) override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnGui(Platform::DebugGui::DebugGui& gui);

    std::shared_ptr<Platform::DebugGui::DebugGui> _debugGui;
    uint64_t _guiListener = 0;
};

class TestMaterial final : public Platform::Scene::Component {
public:
    Platform::UI::ImageEffects Material;
    // The first image on this object gets its own copy of the values.
    void test();
};

// The harness screen's content: eight cards in the middle, eight containers in two rows, the
// intro, the demo and a TestMaterial.
Platform::Scene::Template MakeShuffleDemoTemplate();

} // namespace Scenes::Environment
