#pragma once
// The room socket's connection as the table sees it. The online room raises Reconnected and
// Disconnected on the main loop; the offline room has no socket and never raises them.

#include "platform/core/Event.hpp"

namespace Scenes::GameRoom {

class IConnectionEvent {
public:
    virtual ~IConnectionEvent() = default;
    virtual Platform::Core::Event<>& Connected() = 0;
    virtual Platform::Core::Event<>& Reconnected() = 0;
    virtual Platform::Core::Event<>& Disconnected() = 0;
};

} // namespace Scenes::GameRoom
