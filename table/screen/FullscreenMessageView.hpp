#pragma once
// One line of text over the whole table (the start countdown's digits).

#include <string>

#include "platform/scene/SceneManager.hpp"
#include "platform/ui/Text.hpp"

namespace Scenes::Environment {

class FullscreenMessageView final : public Platform::Scene::Component {
public:
    void Show(const std::string& message);
    void Hide() { SetActivePanel(false); }
    void SetActivePanel(bool active);
    bool IsShown() const;
    std::string ShownText() const;

    Platform::Scene::NodeRef _panel;
    Platform::Scene::ComponentRef<Platform::UI::Text> _text;
};

Platform::Scene::Template MakeFullscreenMessageTemplate();

} // namespace Scenes::Environment
