#pragma once
// The main page's profile bar: the player's avatar, name, level and trophies. Its avatar and
// name open the profile; the trophy button leads to the friends page. The name is the player's
// own text, so it is never read as markup.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/topbar/TextBasedButton.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Injection.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"

namespace Scenes::MainMenu {

class MainPageProfileBar final : public Platform::Scene::Component,
                                 public Platform::Scene::IInjectable {
public:
    Platform::Scene::ComponentRef<Platform::UI::Image> _avatarImage;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _usernameText;
    Platform::Scene::ComponentRef<Foundation::TopBar::XpBar> _xpBar;
    Platform::Scene::ComponentRef<Platform::UI::Button> _profileButton;
    Platform::Scene::ComponentRef<Foundation::TopBar::TextBasedButton> _trophyTextBasedButton;

    void Inject(Platform::DI::Context& container) override;
    void Init(std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> idSpriteGetter,
              std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization);

    Platform::Core::Event<>& ProfileButtonClicked() { return _profileButtonClicked; }
    Platform::Core::Event<>& TrophyButtonClicked() { return _trophyButtonClicked; }

    void SetAvatar(int32_t avatarCode);
    void SetUsername(const std::string& username);
    void SetLevel(int32_t level, float xpAmount);
    void SetTrophy(int32_t trophy);
    void OnTrophyButtonClick() { _trophyButtonClicked.Raise(); }

    void Awake() override;
    void OnDestroy() override;

    // Avatar and name at the start, level under the name, the trophies at the end.
    static Platform::Scene::Template MakeTemplate();

private:
    std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> _idSpriteGetter;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
    int32_t _trophy = 0;
    Platform::Core::Event<> _profileButtonClicked;
    Platform::Core::Event<> _trophyButtonClicked;
    uint64_t _profileListener = 0, _trophyListener = 0;
    Platform::Core::Subscription _languageListener;
};

// The player's name and picture wherever a screen shows them small; written each time it shows.
class ProfileVitrinPresenter final : public Platform::Scene::Component,
                                     public Platform::Scene::IInjectable {
public:
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> usernameText;
    Platform::Scene::ComponentRef<Platform::UI::Image> userPictureImage;

    void Inject(Platform::DI::Context& container) override;
    void Init(std::shared_ptr<Foundation::InitData::ClientInitDataContainer> dataContainer,
              std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> idSpriteGetter) {
        _dataContainer = std::move(dataContainer);
        _idSpriteGetter = std::move(idSpriteGetter);
    }
    void OnEnable() override;

private:
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> _dataContainer;
    std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> _idSpriteGetter;
};

// The name a player without one is shown under: the user id in capitals.
std::string DisplayName(const NetworkAdapter::Entities::UserDto& user);

} // namespace Scenes::MainMenu
