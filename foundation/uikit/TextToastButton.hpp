#pragma once
// A touch area that shows the run's text toast at its own position with the localized text of
// its key, formatted with its arguments when it has any.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Node.hpp"
#include "platform/ui/Button.hpp"

namespace Foundation::UiKit {

class TextToastButton final : public Platform::Scene::Component {
public:
    // The button on the same object unless set.
    Platform::Scene::ComponentRef<Platform::UI::Button> _button;
    bool _isInOverlayCanvas = false;
    std::string _messageKey;
    // Format arguments ({0}, {1}, ...); none leaves the text as it is.
    std::optional<std::vector<std::string>> _textParams;

    void Init(std::shared_ptr<TextToast> textToast,
              std::shared_ptr<Localization::ILocalizationContainer> localizationContainer);

    void SetMessageKeyDynamically(std::string textKey,
                                  std::optional<std::vector<std::string>> textParams);
    void SetMessageKeyParams(std::optional<std::vector<std::string>> textParams);
    // What a click does: the toast, at the button, fade delay 0, white.
    void ShowToast();

    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<TextToast> _textToast;
    std::shared_ptr<Localization::ILocalizationContainer> _localizationContainer;
    uint64_t _clickListener = 0;
};

} // namespace Foundation::UiKit
