#pragma once
// A picture per language (a title drawn with its words): shows the current language's sprite
// through its sprite setters, or hides its object when that language has none.

#include <memory>
#include <vector>

#include "foundation/localization/ILocalizationContainer.hpp"
#include "platform/core/Event.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/scene/Component.hpp"

namespace Foundation::Localization {

struct LangSpriteData {
    Tavrosk::MultiBuild::LanguageType language = Tavrosk::MultiBuild::LanguageType::En;
    std::shared_ptr<Platform::Render::Sprite> sprite;
};

class LocalizationImage final : public Platform::Scene::Component {
public:
    explicit LocalizationImage(std::shared_ptr<ILocalizationContainer> container,
                               bool autoRun = false)
        : isAutoRun(autoRun), _localizationContainer(std::move(container)) {}

    bool isAutoRun = false;
    std::vector<LangSpriteData> sprites;
    // Wired to the images that show the sprite.
    Platform::Core::Event<std::shared_ptr<Platform::Render::Sprite>> spriteSetters;

    void Initialize();
    bool GetData(Tavrosk::MultiBuild::LanguageType language, LangSpriteData& data) const;
    // True when the language had no entry before.
    bool SetData(Tavrosk::MultiBuild::LanguageType language,
                 std::shared_ptr<Platform::Render::Sprite> sprite);
    void SetData(const std::vector<LangSpriteData>& datas);
    // Adds an empty entry for every language that has none.
    void CheckLanguageInsert();

    void Start() override;

private:
    std::shared_ptr<ILocalizationContainer> _localizationContainer;
};

} // namespace Foundation::Localization
