#pragma once
// Adds the event socket (/core/ws/event) to the fake server program.

#include <memory>

#include "testing/fakeserver/event/EventServer.hpp"

namespace Testing::FakeServer::Event {

// The installed endpoint stays alive as long as the server refers to it.
inline std::shared_ptr<EventServer> Install(FakeServer& server) {
    auto events = std::make_shared<EventServer>();
    events->Install(server);
    return events;
}

} // namespace Testing::FakeServer::Event
