#pragma once
// The float buttons of the main page: a base that runs its model's click, the typed base each
// button derives from, and the buttons of the referral gift, the daily reward, the daily advert
// and the league leaderboard.

#include <functional>
#include <memory>

#include "menu/floatbuttons/FloatButtonModels.hpp"
#include "platform/async/CancellationToken.hpp"
#include "platform/async/Task.hpp"
#include "platform/render/Geometry.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/Button.hpp"

namespace Scenes::MainMenu::FloatButtons {

class IFloatButton {
public:
    virtual ~IFloatButton() = default;
    // The model the button was made for.
    virtual std::shared_ptr<FloatButtonModelBase> GetFloatButtonModelBase() const = 0;
};

class FloatButtonBase : public Platform::Scene::Component, public IFloatButton {
public:
    Platform::Scene::ComponentRef<Platform::UI::Button> _button;

    void Awake() override;
    void OnDestroy() override;
    // Destroys the button's object.
    void Destroy();

private:
    uint64_t _clickListener = 0;
};

template <typename T> class FloatButtonOf : public FloatButtonBase {
public:
    std::shared_ptr<FloatButtonModelBase> GetFloatButtonModelBase() const override {
        return FloatButtonModel;
    }
    // Called once, right after the view is made.
    virtual void Initialize(std::shared_ptr<T> model) = 0;

    std::shared_ptr<T> FloatButtonModel;
};

// Shakes its gift at once and then every five seconds while it exists.
class ReferralFloatButton final : public FloatButtonOf<ReferralFloatButtonModel> {
public:
    static constexpr double ShakeInterval = 5;
    Platform::Scene::NodeRef _shakingPart;

    void Initialize(std::shared_ptr<ReferralFloatButtonModel> model) override;
    int ShakesPlayed() const { return _shakesPlayed; }
    void OnDestroy() override;

private:
    Platform::Async::Task<void> ShakeHands(Platform::Async::CancellationToken token);
    void PlayShakeHand();
    std::shared_ptr<Platform::Async::CancellationTokenSource> _ct;
    int _shakesPlayed = 0;
};

class LeagueLeaderboardFloatButton final : public FloatButtonOf<LeagueLeaderboardFloatButtonModel> {
public:
    void Initialize(std::shared_ptr<LeagueLeaderboardFloatButtonModel> model) override {
        FloatButtonModel = std::move(model);
    }
};

// The daily reward's and the daily advert's buttons: their own countdowns belong to those
// rewards; here they carry their model and click.
class DailyRewardFloatButton final : public FloatButtonOf<DailyRewardFloatButtonModel> {
public:
    void Initialize(std::shared_ptr<DailyRewardFloatButtonModel> model) override {
        FloatButtonModel = std::move(model);
    }
};
// The daily advert's state (grey with a countdown while waiting) is the rewards' own view,
// which derives from this one.
class DailyAdRewardFloatButton : public FloatButtonOf<DailyAdRewardFloatButtonModel> {
public:
    void Initialize(std::shared_ptr<DailyAdRewardFloatButtonModel> model) override {
        FloatButtonModel = std::move(model);
    }
};

// A round button with an icon and a caption under it; `addView` adds the button's view (given
// the root and the icon's object).
Platform::Scene::Template FloatButtonLook(
    const char* icon, Platform::Render::Color color, const char* key, const char* english,
    std::function<FloatButtonBase&(Platform::Scene::Node& root, Platform::Scene::Node& picture)>
        addView);
Platform::Scene::Template ReferralFloatButtonTemplate();
Platform::Scene::Template DailyRewardFloatButtonTemplate();
Platform::Scene::Template DailyAdRewardFloatButtonTemplate();
Platform::Scene::Template LeagueLeaderboardFloatButtonTemplate();

} // namespace Scenes::MainMenu::FloatButtons
