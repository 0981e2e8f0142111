#pragma once
// The daily advert's float button on the main page: available (its title, the icon drawn
// normally, a tap starts the advert road) or waiting (the icon grey, a countdown to the next
// advert in its title, a tap explains the wait). The state follows User.DailyAd when the button
// is made, each time it is shown, after every claim, and when the countdown has ended and the
// record has been asked for again.

#include <memory>

#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/time/RemainTimeManager.hpp"
#include "menu/floatbuttons/FloatButtons.hpp"
#include "menu/rewards/DailyAdRoad.hpp"
#include "platform/scene/Injection.hpp"
#include "platform/ui/Image.hpp"

namespace Scenes::MainMenu::Rewards {

class DailyAdRewardFloatButtonView final : public FloatButtons::DailyAdRewardFloatButton,
                                           public Platform::Scene::IInjectable {
public:
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> titleText;
    Platform::Scene::ComponentRef<Platform::UI::Image> iconImage;
    Platform::Scene::ComponentRef<Platform::UI::Button> showMessageButton;

    void Inject(Platform::DI::Context& context) override;
    void Initialize(std::shared_ptr<FloatButtons::DailyAdRewardFloatButtonModel> model) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void UpdateData();
    // The advert's own button while available, the message's while waiting.
    void ButtonsActivationHandler(bool isTimerActive);
    bool IsWaiting() const { return _waiting; }
    const DailyAdReloader& Reloads() const { return _reloader; }

private:
    std::string GetLocalizedTitle() const;
    Platform::Async::Task<void> OnTimerEnd();

    DailyAdServices _s;
    std::shared_ptr<Foundation::Time::IRemainTimeManager> _remainTimeManager;
    DailyAdReloader _reloader;
    std::shared_ptr<Platform::Async::CancellationTokenSource> _alive =
        std::make_shared<Platform::Async::CancellationTokenSource>();
    Foundation::Adverts::OnDailyAdIsRewardedSucceed::Id _succeed = 0, _failed = 0;
    uint64_t _messageListener = 0;
    bool _waiting = false;
};

// The float button with this view, for the float-button factory.
Platform::Scene::Template DailyAdRewardFloatButtonTemplate();

} // namespace Scenes::MainMenu::Rewards
