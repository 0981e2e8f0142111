#pragma once
// The menu event: whoever fires it (the profile dialog when it closes) makes the menu run its
// queue of prompts again.

#include "platform/core/Event.hpp"

namespace Scenes::MainMenu::ConditionalFeatures {

class IMenuEventsTrigger {
public:
    virtual ~IMenuEventsTrigger() = default;
    virtual void TriggerMenuEvents() = 0;
};

class IMenuEventsManipulator {
public:
    virtual ~IMenuEventsManipulator() = default;
    virtual Platform::Core::Event<>& OnMenuEventsTriggered() = 0;
};

} // namespace Scenes::MainMenu::ConditionalFeatures
