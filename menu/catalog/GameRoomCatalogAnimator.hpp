#pragma once
// How a room card moves: its four states ("Pop" when it reaches the centre, "Sleep" when it
// leaves it, "Open" and "Idle" at rest), the loose swing while the carousel turns, and its
// greyness and shadow. The chain of a locked card breaks with its own animation.

#include <string>
#include <vector>

#include "platform/animation/Animator.hpp"
#include "platform/async/Task.hpp"
#include "platform/core/Event.hpp"
#include "platform/render/Color.hpp"
#include "platform/scene/Component.hpp"
#include "platform/tween/Sequence.hpp"
#include "platform/ui/Image.hpp"

namespace Scenes::MainMenu::Catalog {

class GameRoomCatalogAnimator final : public Platform::Scene::Component {
public:
    static constexpr const char* GreyAmount = "_GreyAmount";
    static constexpr const char* Shadow = "_Shadow";
    static constexpr float Grey = 0.7f;

    // The card's moving part (the swing turns it, the states play on it).
    Platform::Scene::NodeRef _body;
    std::vector<Platform::Scene::ComponentRef<Platform::UI::Image>> shadedImages;
    Platform::Render::Color fadedColor{0.55f, 0.58f, 0.68f, 1};

    void DoLooseHangAnimation(float angle, float duration);
    void DoCenterAnimation() { SetTrigger("Pop"); }
    void DoOutOfCenterAnimation() { SetTrigger("Sleep"); }
    void DoIdleStateAnimation() { SetTrigger("Open"); }
    void DoIdleWingsStateAnimation() { SetTrigger("Idle"); }
    void SetGreynessState(bool isBlackAndWhite, float duration);
    void SetFadedColor(bool isDarker, float duration);
    static void SetGreyAmount(Platform::UI::Image& image, float amount);

    const std::string& State() const { return _state; }
    Platform::Animation::Animator& CatalogAnimator();
    void OnDestroy() override;

private:
    void SetTrigger(const std::string& trigger);
    Platform::Animation::Animator _catalogAnimator;
    bool _clipsMade = false;
    std::string _state;
    Platform::Tween::SequencePtr _sequence;
};

class GameRoomCatalogLock final : public Platform::Scene::Component {
public:
    static constexpr const char* ChainUnwrap = "Chain-Unwrap";

    // The chain drawn over the card.
    Platform::Scene::NodeRef _chain;

    Platform::Core::Event<>& GameRoomCatalogUnlocked() { return _unlocked; }
    // Raises GameRoomCatalogUnlocked, plays the chain breaking and completes at its end.
    Platform::Async::Task<void> Unlock(Platform::Async::CancellationToken token);
    // The chain animation's length in seconds.
    static double UnwrapSeconds();

private:
    Platform::Core::Event<> _unlocked;
};

} // namespace Scenes::MainMenu::Catalog
