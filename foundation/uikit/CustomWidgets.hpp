#pragma once
// Small widgets placed on screens: image and text accessors (the text remembers its first
// colour), a two-state toggle picture, and an arrow picker over texts.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Node.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/PointerEvents.hpp"
#include "platform/ui/Text.hpp"

namespace Foundation::UiKit {

// The image on its own object, found on first use.
class CustomImage final : public Platform::Scene::Component {
public:
    Platform::UI::Image* Image();
    // The image's own effect values (grey-out, tint, transparency, dissolve, glow).
    void SetMaterial(const Platform::UI::ImageEffects& material);

private:
    Platform::Scene::ComponentRef<Platform::UI::Image> _image;
};

// The text on its own object, found on first use; its colour at that moment is the default.
class CustomText final : public Platform::Scene::Component {
public:
    Platform::UI::Text* Text();
    void SetColor(const Platform::Render::Color& color);
    void RevertToDefaultColor();

private:
    Platform::Scene::ComponentRef<Platform::UI::Text> _text;
    Platform::Render::Color _initialColor;
};

// Shows the on or off picture; a click only raises Clicked (the owner decides the state).
class ToggleButton final : public Platform::Scene::Component,
                           public Platform::UI::IPointerClickHandler {
public:
    Platform::Scene::ComponentRef<Platform::UI::Image> _image;
    std::shared_ptr<Platform::Render::Sprite> _on;
    std::shared_ptr<Platform::Render::Sprite> _off;

    Platform::Core::Event<>& Clicked() { return _clicked; }
    void SetOn(bool on);
    void OnPointerClick(Platform::UI::PointerEventData& e) override;

private:
    Platform::Core::Event<> _clicked;
};

// A label between two arrows: the right arrow picks the next item, the left the previous one,
// in either text direction; recursive pickers wrap around.
class TextPicker final : public Platform::Scene::Component {
public:
    Platform::Scene::ComponentRef<Platform::UI::Text> _text;
    Platform::Scene::ComponentRef<Platform::UI::Button> _rightArrow;
    Platform::Scene::ComponentRef<Platform::UI::Button> _leftArrow;
    bool _recursive = true;

    Platform::Core::Event<int32_t>& IndexChanged() { return _indexChanged; }
    // Picks index 0; an empty list shows no text and raises nothing.
    void SetItems(std::vector<std::string> items);
    int32_t GetItemIndex() const { return _currentItemIndex; }
    void Next();
    void Previous();

    void Awake() override;
    void OnDestroy() override;

private:
    void PickIndex(int32_t index);

    std::vector<std::string> _items;
    int32_t _currentItemIndex = 0;
    Platform::Core::Event<int32_t> _indexChanged;
    uint64_t _rightListener = 0;
    uint64_t _leftListener = 0;
};

} // namespace Foundation::UiKit
