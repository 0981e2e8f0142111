#pragma once
// The base of every menu view that carries a buy button: it wires the button to the derived
// view's click handler once the view has started, and owns the button's setters so that derived
// views never touch the button itself.

#include <string>

#include "foundation/topbar/TextBasedButton.hpp"
#include "platform/scene/Component.hpp"

namespace BuyableItem {

class BuyableItemView : public Platform::Scene::Component {
public:
    Platform::Scene::ComponentRef<Foundation::TopBar::TextBasedButton> _buyButton;

    // Runs on every click of the buy button after the view has started.
    virtual void OnBuyButtonClick() = 0;

    // Shows or hides the buy button's object.
    void SetBuyButtonActive(bool active);
    // Shown as it is: never looked up as a localization key.
    void SetBuyButtonText(const std::string& text);

    void Start() override;
    // A derived view that overrides it calls this first.
    void OnDestroy() override;

private:
    uint64_t _clickListener = 0;
};

} // namespace BuyableItem
