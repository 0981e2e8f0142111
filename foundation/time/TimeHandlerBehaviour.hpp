#pragma once
// Puts the server clock on the screen tree: the first one made keeps the app's TimeHandler
// and survives screen loads; every focus change, gained or lost, measures the offset again.

#include <memory>

#include "foundation/time/TimeHandler.hpp"
#include "platform/scene/Component.hpp"

namespace Foundation::Time {

class TimeHandlerBehaviour final : public Platform::Scene::Component {
public:
    explicit TimeHandlerBehaviour(std::shared_ptr<TimeHandler> handler)
        : _handler(std::move(handler)) {}
    TimeHandler& Handler() const { return *_handler; }

    void Awake() override;
    void OnApplicationFocus(bool focused) override { _handler->OnApplicationFocus(focused); }

private:
    std::shared_ptr<TimeHandler> _handler;
};

} // namespace Foundation::Time
