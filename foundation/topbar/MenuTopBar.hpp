#pragma once
// The menu's top bar: the coins on a button that leads to the shop, the settings and the
// leaderboard buttons. It is also the screen's coin animator: coins fly between the place of a
// change and the coin icon, and the counter counts to the new amount. The game room's waiting
// view carries the same bar.

#include <cstdint>
#include <memory>

#include "foundation/audio/GameAudioManager.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/rewards/CoinCollector.hpp"
#include "foundation/topbar/TextBasedButton.hpp"
#include "platform/async/CancellationToken.hpp"
#include "platform/async/Task.hpp"
#include "platform/core/Event.hpp"
#include "platform/render/Geometry.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Injection.hpp"
#include "platform/scene/Node.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/Button.hpp"

namespace Foundation::TopBar {

// How the canvas under a coin animation is drawn; it does not change the animation.
enum class RenderMode : int32_t { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class ICoinAnimator {
public:
    virtual ~ICoinAnimator() = default;
    virtual void ShowCoinAnimation(Platform::Render::Vector3 position, int32_t initialCoins,
                                   int32_t finalCoins, Platform::Scene::Node* parent,
                                   RenderMode canvasRenderMode, float duration) = 0;
};

class MenuTopBar final : public Platform::Scene::Component,
                         public Platform::Scene::IInjectable,
                         public ICoinAnimator {
public:
    Platform::Scene::ComponentRef<CoinTextBasedButton> _coinButton;
    Platform::Scene::ComponentRef<Platform::UI::Button> _settingButton;
    Platform::Scene::ComponentRef<Platform::UI::Button> _leaderboardButton;
    Platform::Scene::ComponentRef<Localization::RtlTmpLocalizer> _decreaseCoinText;
    Platform::Scene::ComponentRef<Rewards::CoinCollector> coinCollector;

    void Inject(Platform::DI::Context& context) override;
    void Init(std::shared_ptr<Audio::IGameAudioPlayer> gameAudioPlayer,
              std::shared_ptr<InitData::ClientInitDataContainer> dataContainer,
              std::shared_ptr<Localization::ILocalizationContainer> localizationContainer);

    Platform::Core::Event<>& CoinCurrencyButtonClicked() { return _coinCurrencyButtonClicked; }
    Platform::Core::Event<>& SettingButtonClicked() { return _settingButtonClicked; }
    Platform::Core::Event<>& LeaderboardButtonClicked() { return _leaderboardButtonClicked; }

    // Shows the amount (a negative one as 0) at once, or counts to it from the amount shown
    // before: 1.2 s of the old number, then 0.5 s of counting. A count already running goes on.
    void SetCoins(int32_t finalCoins, bool canAnimateCoinText);
    void ShowCoinAnimation(Platform::Render::Vector3 position, int32_t initialCoins,
                           int32_t finalCoins, Platform::Scene::Node* parent,
                           RenderMode canvasRenderMode, float duration) override;

    void Awake() override;
    void OnDestroy() override;

    // A bar across the top of the screen with its buttons and its coin flight.
    static Platform::Scene::Template MakeTemplate();

private:
    Platform::Async::Task<void> CountCoins(int32_t start, int32_t target);
    void SubscribeLanguage();

    std::shared_ptr<Audio::IGameAudioPlayer> _gameAudioPlayer;
    std::shared_ptr<InitData::ClientInitDataContainer> _dataContainer;
    std::shared_ptr<Localization::ILocalizationContainer> _localizationContainer;
    int32_t _finalCoins = 0;
    Platform::Core::Event<> _coinCurrencyButtonClicked;
    Platform::Core::Event<> _settingButtonClicked;
    Platform::Core::Event<> _leaderboardButtonClicked;
    uint64_t _coinListener = 0, _settingListener = 0, _leaderboardListener = 0;
    Platform::Core::Subscription _languageListener;
    Platform::Async::CancellationTokenSource _alive;
};

} // namespace Foundation::TopBar
