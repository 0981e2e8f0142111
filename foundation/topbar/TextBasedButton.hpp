#pragma once
// Buttons with a text: the menu's and the action bars' text button, the coin button whose icon
// is where coin flights start and land, and the experience bar.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "platform/core/Event.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Node.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"

namespace Foundation::TopBar {

class TextBasedButton : public Platform::Scene::Component {
public:
    Platform::Scene::ComponentRef<Platform::UI::Button> _button;
    Platform::Scene::ComponentRef<Localization::RtlTmpLocalizer> _text;

    Platform::Core::Event<>& Clicked() { return _clicked; }
    // A key's localized text ("Undefined" when it has none, shown again on a language switch),
    // or the text as it is.
    void SetText(const std::string& text, bool isKey);
    // The amount in the current language's digits.
    void SetIntAmount(int32_t amount);
    void SetInteractable(bool interactable);
    void SetTextActive(bool active);
    void SetButtonSprite(std::shared_ptr<Platform::Render::Sprite> sprite);
    // How wide the button must be to hold its text on one line beside what stands around the
    // label (an icon, the ends), with a small margin.
    float WidthToHoldText() const;

    void Awake() override;
    void OnDestroy() override;

    // A rounded button with a centred label.
    static Platform::Scene::Template MakeTemplate(Platform::Render::Vector2 size = {320, 110});

private:
    Platform::Core::Event<> _clicked;
    uint64_t _clickListener = 0;
};

class CoinTextBasedButton final : public TextBasedButton {
public:
    Platform::Scene::NodeRef _coinImageTransform;
    float _width = 0; // as drawn

    // An amount in the tens of millions widens the pill, about its centre, so that it stands
    // whole beside the coin; a short one leaves it as drawn.
    void LateUpdate(const Platform::Scene::FrameInfo&) override;

    // The amount beside a coin icon.
    static Platform::Scene::Template MakeTemplate(Platform::Render::Vector2 size = {300, 96});

private:
    std::string _fittedText;
};

// A player's level is the experience, which runs into the thousands: the badge under `text` (its
// parent, fully rounded) widens into a pill that holds the number at full size, `padding` clear
// of each rounded end, and stays round (as wide as it is tall) for a short number.
void FitBadgeToNumber(Localization::RtlTmpLocalizer& text, float padding);

class XpBar final : public Platform::Scene::Component {
public:
    Platform::Scene::ComponentRef<Localization::RtlTmpLocalizer> _levelText;
    Platform::Scene::ComponentRef<Platform::UI::Image> _fillBar;

    void SetLevel(int32_t level);
    void SetFillAmount(float amount);
    // A language switch redraws the level in other digits, of another width: the badge follows.
    void LateUpdate(const Platform::Scene::FrameInfo&) override;

    // A level badge at the start of a horizontal fill; a long level widens it over the fill.
    static Platform::Scene::Template MakeTemplate(Platform::Render::Vector2 size = {420, 64});

private:
    void Fit();
    std::string _fittedText;
};

} // namespace Foundation::TopBar
