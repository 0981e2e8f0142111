#pragma once
// The in-menu step (the furthest in-menu page reached). The online handler serves the first
// run: it keeps the step on the device ("InMenuTutorialStep") and reports it to the server; the
// replay handler serves a tutorial replayed from the side menu and keeps the step in memory.
//
// Change from the described behaviour: the online handler takes the server's step only from a
// report that the server accepted (a refused or failed report leaves it; the step kept on the
// device already covers the retry).

#include <memory>

#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "platform/async/Task.hpp"
#include "realtime/socketapi/ServerServices.hpp"
#include "tutorial/game/TutorialScenarios.hpp"
#include "wire/config/NetworkConfig.hpp"

namespace Tutorial {

class ITutorialHandler {
public:
    virtual ~ITutorialHandler() = default;
    virtual const InMenuGameTutorialScenarioContainer& InMenuContainer() const = 0;
    virtual bool ShouldShowOnAwake() const = 0;
    virtual void SetActiveScenarioStep(int32_t step) = 0;
    virtual int32_t GetActiveScenarioStep() const = 0;
};

class OnlineTutorialHandler final : public ITutorialHandler,
                                    public std::enable_shared_from_this<OnlineTutorialHandler> {
public:
    static constexpr const char* InMenuTutorialStep = "InMenuTutorialStep";
    static constexpr int SocketTimeoutMs = 10000;

    // `finishWithPages`: the Old variant reports Finish once the pages are done (the New
    // variant's game reports its own end).
    OnlineTutorialHandler(std::shared_ptr<Foundation::InitData::ClientInitDataContainer> data,
                          std::shared_ptr<InMenuGameTutorialScenarioContainer> inMenu,
                          std::shared_ptr<Network::Socket::IServerServices> serverServices,
                          std::shared_ptr<Network::NetworkConfig> networkConfig,
                          bool finishWithPages);

    static int32_t CachedInMenuTutorialStep();
    static void SetCachedInMenuTutorialStep(int32_t step);

    const InMenuGameTutorialScenarioContainer& InMenuContainer() const override { return *_inMenu; }
    bool ShouldShowOnAwake() const override;
    // Stores the step and starts the report; returns at once.
    void SetActiveScenarioStep(int32_t step) override;
    int32_t GetActiveScenarioStep() const override;
    int32_t GetUserTutorialStep() const;
    int32_t GetCachedInMenuTutorialStep() const { return CachedInMenuTutorialStep(); }
    // The last report started (tests wait for it).
    Platform::Async::Task<void> LastReport() const { return _lastReport; }

private:
    Platform::Async::Task<void> Report(int32_t step, bool finish);
    void SetServerStep(int32_t step);

    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> _dataContainer;
    std::shared_ptr<InMenuGameTutorialScenarioContainer> _inMenu;
    std::shared_ptr<Network::Socket::IServerServices> _serverServices;
    std::shared_ptr<Network::NetworkConfig> _networkConfig;
    bool _finishWithPages;
    Platform::Async::Task<void> _lastReport = Platform::Async::Task<void>::CompletedTask();
};

class SettingsTutorialHandler final : public ITutorialHandler {
public:
    SettingsTutorialHandler(std::shared_ptr<InMenuGameTutorialScenarioContainer> inMenu,
                            std::shared_ptr<SettingsTutorialHandlerDataContainer> container)
        : _inMenu(std::move(inMenu)), _container(std::move(container)) {}
    const InMenuGameTutorialScenarioContainer& InMenuContainer() const override { return *_inMenu; }
    bool ShouldShowOnAwake() const override {
        return _inMenu->Active() && _container->activeStep < _inMenu->GetScenariosCount();
    }
    void SetActiveScenarioStep(int32_t step) override { _container->activeStep = step; }
    int32_t GetActiveScenarioStep() const override { return _container->activeStep; }

private:
    std::shared_ptr<InMenuGameTutorialScenarioContainer> _inMenu;
    std::shared_ptr<SettingsTutorialHandlerDataContainer> _container;
};

} // namespace Tutorial
