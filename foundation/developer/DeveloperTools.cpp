/*
 * Puts together mail links, starts and stops session recording behind a row of checks, mutes the
 * log around a production screen, and wipes local data after a countdown. The four tools share no
 * state. The two screen components set themselves up in Start: one subscribes to the player's
 * exit, the other to its button's clicks. PerformanceHandler reads its configuration there, so
 * Init has to come first for the log to be muted.
 */
#include "foundation/developer/DeveloperTools.hpp"

#include <nlohmann/json.hpp>

#include "foundation/dialogs/GenericDialogs.hpp"
#include "foundation/scenes/PlayerExitHub.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "platform/async/Log.hpp"
#include "platform/device/DeviceInfo.hpp"

namespace Foundation::Developer {

using InitData::ClientInitDataContainer;
using Settings::ClientOfflineDataContainer;

namespace {
// In a mailto link a plus is a literal plus, not a space, so each '+' the escaper returns is
// rewritten: "My+app" becomes "My%20app".
std::string Escape(const std::string& text) {
    auto escaped = Platform::Device::UrlOpener::EscapeURL(text);
    std::string out;
    for (char c : escaped) {
        if (c == '+')
            out += "%20";
        else
            out += c;
    }
    return out;
}
} // namespace

std::string SendMailCrossPlatform::MailUrl(const std::string& email, const std::string& subject,
                                           const std::string& body) {
    return "mailto:" + email + "?subject=" + Escape(subject) + "&body=" + Escape(body);
}

void SendMailCrossPlatform::SendEmail(Platform::Device::UrlOpener& opener, const std::string& email,
                                      const std::string& subject, const std::string& body) {
    opener.OpenURL(MailUrl(email, subject, body));
}

// An empty function is replaced by one that asks the device, so both members can be called without
// a check. Passing fixed numbers lets a caller decide the outcome of IsDeviceQualified.
SessionRecordingHandler::SessionRecordingHandler(
    std::shared_ptr<Platform::Services::ISessionRecorder> recorder,
    std::shared_ptr<ClientInitDataContainer> initData,
    std::shared_ptr<Network::NetworkConfig> network, std::function<int32_t()> memoryMb,
    std::function<int32_t()> cpuMhz)
    : _recorder(std::move(recorder)), _initData(std::move(initData)), _network(std::move(network)),
      _memoryMb(memoryMb ? std::move(memoryMb)
                         : [] { return Platform::Device::DeviceInfo::SystemMemorySize(); }),
      _cpuMhz(cpuMhz ? std::move(cpuMhz)
                     : [] { return Platform::Device::DeviceInfo::ProcessorFrequency(); }) {}

bool SessionRecordingHandler::IsDeviceQualified() const {
    const auto memory = _memoryMb();
    const auto cpu = _cpuMhz();
    Platform::Log::Info("Device memory {} MB, processor {} MHz", memory, cpu);
    // Both limits must be met: 4000 MB with 2000 MHz qualifies, 3999 MB with 3000 MHz does not.
    return memory > 3999 && cpu > 1999;
}

void SessionRecordingHandler::StartRecording() {
    // An absent network configuration does not stop the recording; only one that reports Dev does.
    if (_network && _network->Dev()) return;
    if (!IsDeviceQualified()) return;
    const auto settings = _recorder->Settings();
    if (!settings) {
        Platform::Log::Error("Session recording: the settings file is missing");
        return;
    }
    if (settings->ProjectKey.empty()) {
        Platform::Log::Error("Session recording: the project key is missing");
        return;
    }
    // Leaving here when a recording is already running also keeps the profile event from being
    // sent a second time.
    if (_recorder->IsRecording()) return;
    _recorder->Start({settings->ProjectKey, settings->FrameRate, false, false});
    Platform::Log::Info("Session recording started");
    nlohmann::json profile;
    // Without init data, a user or an id the value is an empty string, so the event has its UserId
    // key in each case.
    profile["UserId"] =
        _initData && _initData->User() ? _initData->User()->user_id.value_or("") : "";
    _recorder->SendCustomEvent("Userprofile", profile.dump());
    Platform::Log::Info("Session recording: user profile tracked");
}

void SessionRecordingHandler::TryStopRecording() {
    // Makes the call harmless when nothing is being recorded.
    if (!_recorder->IsRecording()) return;
    _recorder->Stop();
    Platform::Log::Info("Session recording stopped");
}

void PerformanceHandler::Start() {
    // The callback captures this, so the subscription is kept in a member and dropped in
    // OnDestroy; otherwise an exit could call a destroyed component.
    _playerExit = SceneControl::PlayerExitHub::OnPlayerExit().Subscribe([this] { OnPlayerExit(); });
    if (_networkConfig && _networkConfig->Production()) Platform::Log::SetEnabled(false);
}

void PerformanceHandler::OnDestroy() {
    _playerExit.Reset();
}

void PerformanceHandler::OnPlayerExit() {
    if (auto* panel = endGameLoadPanel.Get()) panel->SetActive(true);
    if (_networkConfig && _networkConfig->Production()) Platform::Log::SetEnabled(true);
}

void ClearDataButton::Start() {
    if (auto* button = GetNode().GetComponent<Platform::UI::Button>())
        _listener = button->OnClick().Add([this] { CheckClearDataCounterClicked(); });
}

void ClearDataButton::CheckClearDataCounterClicked() {
    --_clearDataCounter;
    // The first nine presses bring the counter from 10 down to 1 and end here; the tenth makes it
    // 0 and goes on.
    if (_clearDataCounter > 0) return;
    // With no dialog controller set there is no way to ask, so the data is erased at once.
    if (!dialogs) {
        ClearDataAndQuit();
        return;
    }
    auto yes = std::make_shared<Dialogs::PositiveButtonSet>("Erase", true, false, false,
                                                            [this] { ClearDataAndQuit(); });
    // Cancelling restores the full count, so another ten presses are needed before the question
    // returns.
    auto no = std::make_shared<Dialogs::NeutralButtonSet>("Cancel", true, false, false,
                                                          [this] { _clearDataCounter = 10; });
    dialogs->ShowDialog(std::make_shared<Dialogs::MessageDialogModel>(
                            "Erase all data",
                            "Everything stored on this device, including the guest login, will be "
                            "deleted.",
                            std::vector<Dialogs::ButtonSetPtr>{yes, no}, Dialogs::DialogSetting{}),
                        false);
}

// Quitting comes last so that both deletions have been called before the app is told to end. The
// two callbacks are optional.
void ClearDataButton::ClearDataAndQuit() {
    ClientOfflineDataContainer::DeleteAll();
    if (clearUserInfo) clearUserInfo();
    if (quit) quit();
}

} // namespace Foundation::Developer
