#pragma once
// A button: clicks (down and up on it, without a drag) while interactable.

#include "platform/core/Event.hpp"
#include "platform/ui/Selectable.hpp"

namespace Platform::UI {

class Button : public Selectable, public IPointerClickHandler {
public:
    Core::Event<>& OnClick() { return _onClick; }
    void OnPointerClick(PointerEventData& e) override;
    // Clicks as a tap would, if interactable (tests and keyboard shortcuts).
    bool Click();

private:
    Core::Event<> _onClick;
};

} // namespace Platform::UI
