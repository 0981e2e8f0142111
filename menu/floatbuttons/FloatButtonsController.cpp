/*
 * Turns float button models into views placed under the container of their side, and keeps a list
 * of the views added and not yet removed. AddButton picks the container, then the factory picks
 * the template and view class from the model's runtime type. RemoveButton takes the pointer
 * AddButton returned, drops it from the list and destroys the view. A factory has to arrive
 * through Inject or Init before AddButton can make anything; the install functions supply the
 * binding that Inject looks for.
 */
#include "menu/floatbuttons/FloatButtonsController.hpp"

#include <algorithm>

#include "platform/async/Log.hpp"
#include "platform/core/Errors.hpp"

namespace Scenes::MainMenu::FloatButtons {

using Platform::Scene::Node;

FloatButtonFactory::FloatButtonFactory(Platform::DI::Context& container,
                                       Platform::Scene::Template referral,
                                       Platform::Scene::Template dailyReward,
                                       Platform::Scene::Template dailyAdReward,
                                       Platform::Scene::Template leagueLeaderboard)
    : _container(container), _referral(std::move(referral)), _dailyReward(std::move(dailyReward)),
      _dailyAdReward(std::move(dailyAdReward)), _leagueLeaderboard(std::move(leagueLeaderboard)) {}

template <typename Button, typename Model>
std::shared_ptr<IFloatButton> FloatButtonFactory::Make(const Platform::Scene::Template& tmpl,
                                                       const std::shared_ptr<Model>& model,
                                                       Node& parent) {
    // Tested before anything is instantiated, so a refused model leaves no node behind in the
    // parent.
    if (!model->Conditions) return nullptr;
    auto& node = Platform::Scene::InstantiateInjected(tmpl, parent, "FloatButton", _container);
    auto button = node.GetComponentShared<Button>();
    // Throws rather than returning null, because null already means that the model's conditions
    // are false.
    if (!button) throw std::logic_error("a float button template without its button view");
    button->Initialize(model);
    return button;
}

std::shared_ptr<IFloatButton>
FloatButtonFactory::CreateFloatButton(const std::shared_ptr<FloatButtonModelBase>& model,
                                      Node& parent) {
    // The first cast that succeeds wins, so a class derived from one of these models gets its
    // base's button unless it is tested earlier. A null model fails each cast and ends at the
    // throw.
    if (auto m = std::dynamic_pointer_cast<ReferralFloatButtonModel>(model))
        return Make<ReferralFloatButton>(_referral, m, parent);
    if (auto m = std::dynamic_pointer_cast<DailyRewardFloatButtonModel>(model))
        return Make<DailyRewardFloatButton>(_dailyReward, m, parent);
    if (auto m = std::dynamic_pointer_cast<DailyAdRewardFloatButtonModel>(model))
        return Make<DailyAdRewardFloatButton>(_dailyAdReward, m, parent);
    if (auto m = std::dynamic_pointer_cast<LeagueLeaderboardFloatButtonModel>(model))
        return Make<LeagueLeaderboardFloatButton>(_leagueLeaderboard, m, parent);
    throw Platform::Core::ArgumentOutOfRange("floatButtonBaseModel");
}

void FloatButtonsController::Inject(Platform::DI::Context& container) {
    // Without a binding the factory given through Init stays in place.
    if (container.HasBinding<IFloatButtonFactory>())
        _factory = container.ResolveFor<IFloatButtonFactory, IFloatButtonsController>();
}

Node* FloatButtonsController::ContainerOf(FloatButtonSide side) const {
    switch (side) {
    // A model with no side shares the left container.
    case FloatButtonSide::None:
    case FloatButtonSide::Left:
        return _leftSideContainer.Get();
    case FloatButtonSide::Right:
        return _rightSideContainer.Get();
    case FloatButtonSide::UpRight:
        return _UpRightSideContainer.Get();
    }
    throw Platform::Core::ArgumentOutOfRange("side");
}

std::shared_ptr<IFloatButton>
FloatButtonsController::AddButton(const std::shared_ptr<FloatButtonModelBase>& model) {
    if (!model) throw Platform::Core::ArgumentOutOfRange("floatButtonBaseModel");
    // Resolved before the factory is looked at, so a bad side throws even when no button could be
    // made.
    Node* container = ContainerOf(model->Side);
    if (!_factory || !container) return nullptr;
    auto button = _factory->CreateFloatButton(model, *container);
    // A null button, from false conditions, casts to null as well, so it never enters the list.
    auto view = std::dynamic_pointer_cast<FloatButtonBase>(button);
    if (!view) return nullptr;
    _floatButtons.push_back(view);
    return button;
}

void FloatButtonsController::RemoveButton(const std::shared_ptr<IFloatButton>& button) {
    auto view = std::dynamic_pointer_cast<FloatButtonBase>(button);
    if (!view) {
        Platform::Log::Error("Unexpected Argument Matcher Exception.");
        return;
    }
    // Shared pointers compare by address. Removing the same button twice therefore ends at the
    // warning and does not destroy it again.
    auto it = std::find(_floatButtons.begin(), _floatButtons.end(), view);
    if (it == _floatButtons.end()) {
        Platform::Log::Warning("There isn't dialog in stack !!!");
        return;
    }
    // The local pointer keeps the view alive after the list lets go of it.
    _floatButtons.erase(it);
    view->Destroy();
}

void InstallFloatButtons(Platform::DI::Context& context) {
    InstallFloatButtonsWithDailyAd(context, {});
}

void InstallFloatButtonsWithDailyAd(Platform::DI::Context& context,
                                    Platform::Scene::Template dailyAdReward) {
    // An empty template selects the standard one; InstallFloatButtons relies on this by passing
    // {}.
    if (!dailyAdReward) dailyAdReward = DailyAdRewardFloatButtonTemplate();
    context.BindFactoryInto<IFloatButtonFactory, IFloatButtonsController>(
        [dailyAdReward](Platform::DI::Context& c) {
            return std::make_shared<FloatButtonFactory>(
                c, ReferralFloatButtonTemplate(), DailyRewardFloatButtonTemplate(), dailyAdReward,
                LeagueLeaderboardFloatButtonTemplate());
        });
}

} // namespace Scenes::MainMenu::FloatButtons
