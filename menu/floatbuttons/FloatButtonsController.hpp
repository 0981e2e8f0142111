#pragma once
// Places float buttons in the container of their side and takes them away again; the factory
// makes the view that fits the model's class, through the screen's container.

#include <memory>
#include <vector>

#include "menu/floatbuttons/FloatButtons.hpp"
#include "platform/di/Context.hpp"
#include "platform/scene/Injection.hpp"

namespace Scenes::MainMenu::FloatButtons {

class IFloatButtonFactory {
public:
    virtual ~IFloatButtonFactory() = default;
    // None when the model's conditions are false; a model of no known class is an
    // ArgumentOutOfRange naming "floatButtonBaseModel".
    virtual std::shared_ptr<IFloatButton>
    CreateFloatButton(const std::shared_ptr<FloatButtonModelBase>& model,
                      Platform::Scene::Node& parent) = 0;
};

class FloatButtonFactory final : public IFloatButtonFactory {
public:
    FloatButtonFactory(Platform::DI::Context& container, Platform::Scene::Template referral,
                       Platform::Scene::Template dailyReward,
                       Platform::Scene::Template dailyAdReward,
                       Platform::Scene::Template leagueLeaderboard);
    std::shared_ptr<IFloatButton>
    CreateFloatButton(const std::shared_ptr<FloatButtonModelBase>& model,
                      Platform::Scene::Node& parent) override;

private:
    template <typename Button, typename Model>
    std::shared_ptr<IFloatButton> Make(const Platform::Scene::Template& tmpl,
                                       const std::shared_ptr<Model>& model,
                                       Platform::Scene::Node& parent);

    Platform::DI::Context& _container;
    Platform::Scene::Template _referral, _dailyReward, _dailyAdReward, _leagueLeaderboard;
};

class IFloatButtonsController {
public:
    virtual ~IFloatButtonsController() = default;
    virtual std::shared_ptr<IFloatButton>
    AddButton(const std::shared_ptr<FloatButtonModelBase>& model) = 0;
    virtual void RemoveButton(const std::shared_ptr<IFloatButton>& button) = 0;
};

class FloatButtonsController final : public Platform::Scene::Component,
                                     public IFloatButtonsController,
                                     public Platform::Scene::IInjectable {
public:
    Platform::Scene::NodeRef _leftSideContainer;
    Platform::Scene::NodeRef _rightSideContainer;
    Platform::Scene::NodeRef _UpRightSideContainer;

    void Inject(Platform::DI::Context& container) override;
    void Init(std::shared_ptr<IFloatButtonFactory> factory) { _factory = std::move(factory); }

    // A side outside the enumeration is an ArgumentOutOfRange naming "side"; without a factory
    // no button is made.
    std::shared_ptr<IFloatButton>
    AddButton(const std::shared_ptr<FloatButtonModelBase>& model) override;
    void RemoveButton(const std::shared_ptr<IFloatButton>& button) override;
    size_t ButtonCount() const { return _floatButtons.size(); }

private:
    Platform::Scene::Node* ContainerOf(FloatButtonSide side) const;
    std::shared_ptr<IFloatButtonFactory> _factory;
    std::vector<std::shared_ptr<FloatButtonBase>> _floatButtons;
};

// Binds the factory with the four buttons' templates for the screen's float-button controller;
// a part that has its own daily advert button hands its template.
void InstallFloatButtons(Platform::DI::Context& context);
void InstallFloatButtonsWithDailyAd(Platform::DI::Context& context,
                                    Platform::Scene::Template dailyAdReward);

} // namespace Scenes::MainMenu::FloatButtons
