#pragma once
// "Connecting" with dots that come and go, shown while the room's connection is down: the base
// text for a tick, then one, two and three dots, one step per tick, and again.

#include <memory>
#include <string>

#include "foundation/localization/ILocalizationContainer.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Node.hpp"
#include "platform/ui/Text.hpp"
#include "rules/AsyncTypes.hpp"

namespace Scenes::Environment {

class ConnectingNarrator final : public Platform::Scene::Component {
public:
    void Init(const Foundation::Localization::ILocalizationContainer& localizationContainer);

    Platform::Scene::ComponentRef<Platform::UI::Text> _connectingText;
    float _tick = 0.4f;

    void OnEnable() override;
    void OnDisable() override;

private:
    static GameLogic::Task<> Animate(Platform::Scene::ComponentRef<ConnectingNarrator> self,
                                     Platform::Async::CancellationToken token);
    void Show(const std::string& dots);

    GameLogic::CtsPtr _cancellationToken;
    std::string _originalText = "Connecting";
};

} // namespace Scenes::Environment
