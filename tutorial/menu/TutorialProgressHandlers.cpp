/*
 * Tracks how far the user has come in the in-menu tutorial, in an offline cache and in the user
 * record that mirrors the server. Reading takes the larger of the two, so one lagging behind does
 * not send the user back. Writing goes to the cache first and then, if the record is behind, to
 * the server or, when offline, to the local record alone.
 */
#include "tutorial/menu/TutorialProgressHandlers.hpp"

#include <algorithm>

#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "platform/async/Log.hpp"

namespace Tutorial {

using Foundation::Settings::ClientOfflineDataContainer;

OnlineTutorialHandler::OnlineTutorialHandler(
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> data,
    std::shared_ptr<InMenuGameTutorialScenarioContainer> inMenu,
    std::shared_ptr<Network::Socket::IServerServices> serverServices,
    std::shared_ptr<Network::NetworkConfig> networkConfig, bool finishWithPages)
    : _dataContainer(std::move(data)), _inMenu(std::move(inMenu)),
      _serverServices(std::move(serverServices)), _networkConfig(std::move(networkConfig)),
      _finishWithPages(finishWithPages) {}

int32_t OnlineTutorialHandler::CachedInMenuTutorialStep() {
    return ClientOfflineDataContainer::Store().GetInt(InMenuTutorialStep, 0);
}

void OnlineTutorialHandler::SetCachedInMenuTutorialStep(int32_t step) {
    auto& store = ClientOfflineDataContainer::Store();
    store.SetInt(InMenuTutorialStep, step);
    store.Save();
}

int32_t OnlineTutorialHandler::GetUserTutorialStep() const {
    return _dataContainer && _dataContainer->User() ? _dataContainer->User()->tutorial_step : 0;
}

int32_t OnlineTutorialHandler::GetActiveScenarioStep() const {
    return std::max(GetUserTutorialStep(), CachedInMenuTutorialStep());
}

bool OnlineTutorialHandler::ShouldShowOnAwake() const {
    // The step counts finished scenarios: with four, steps 0 to 3 show the page and 4 does not.
    return _inMenu->Active() && GetActiveScenarioStep() < _inMenu->GetScenariosCount();
}

void OnlineTutorialHandler::SetServerStep(int32_t step) {
    if (!_dataContainer || !_dataContainer->User()) return;
    auto user = *_dataContainer->User();
    user.tutorial_step = step;
    _dataContainer->SetUser(user);
}

void OnlineTutorialHandler::SetActiveScenarioStep(int32_t step) {
    SetCachedInMenuTutorialStep(step);
    // Read after the cache is written, so the new step counts: with four scenarios, step 4 gives
    // true.
    const bool finish = _finishWithPages && GetActiveScenarioStep() >= _inMenu->GetScenariosCount();
    if (GetUserTutorialStep() >= step) return;
    if ((_networkConfig && _networkConfig->Offline()) || !_serverServices) {
        SetServerStep(step);
        return;
    }
    _lastReport = Report(step, finish);
}

Platform::Async::Task<void> OnlineTutorialHandler::Report(int32_t step, bool finish) {
    // Keeps the handler alive across the await; it must therefore be owned by a shared_ptr.
    auto keep = shared_from_this();
    try {
        auto call = _serverServices->UpdateTutorialStep({step, finish}, SocketTimeoutMs);
        auto answer = co_await call;
        if (answer.HasError()) {
            // The record stays unchanged, but the cache already has the step.
            Platform::Log::Warning("tutorial: the server refused step {}: {}", step, *answer.Error);
            co_return;
        }
        // Answers may overlap: if step 3 is recorded before step 2's answer arrives, the maximum
        // keeps 3.
        SetServerStep(std::max(GetUserTutorialStep(), step));
    } catch (const std::exception& e) {
        Platform::Log::Warning("tutorial: step {} was not reported: {}", step, e.what());
    }
}

} // namespace Tutorial
