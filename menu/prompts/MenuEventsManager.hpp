#pragma once
// The menu event's one source per menu screen: TriggerMenuEvents raises OnMenuEventsTriggered
// (the prompt queue listens and runs again).

#include "contracts/menu/IMenuEvents.hpp"

namespace Scenes::MainMenu::ConditionalFeatures {

class MenuEventsManager final : public IMenuEventsTrigger, public IMenuEventsManipulator {
public:
    Platform::Core::Event<>& OnMenuEventsTriggered() override { return _onMenuEventsTriggered; }
    void TriggerMenuEvents() override {
        if (_onMenuEventsTriggered.HasListeners()) _onMenuEventsTriggered.Raise();
    }

private:
    Platform::Core::Event<> _onMenuEventsTriggered;
};

} // namespace Scenes::MainMenu::ConditionalFeatures
