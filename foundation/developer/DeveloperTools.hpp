#pragma once
// Small pieces at the edge of the app: the support e-mail composer, the session recording of
// a new player's first match, the performance switch, and the hidden data reset.

#include <functional>
#include <memory>
#include <string>

#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "platform/device/UrlOpener.hpp"
#include "platform/scene/Component.hpp"
#include "platform/services/SessionRecording.hpp"
#include "platform/ui/Button.hpp"
#include "wire/config/NetworkConfig.hpp"

namespace Foundation::Developer {

class SendMailCrossPlatform {
public:
    // "mailto:" + email + "?subject=" + escaped subject + "&body=" + escaped body; spaces as
    // "%20".
    static std::string MailUrl(const std::string& email, const std::string& subject,
                               const std::string& body);
    static void SendEmail(Platform::Device::UrlOpener& opener, const std::string& email,
                          const std::string& subject, const std::string& body);
};

class SessionRecordingHandler {
public:
    // `memoryMb` and `cpuMhz` default to the device's.
    SessionRecordingHandler(std::shared_ptr<Platform::Services::ISessionRecorder> recorder,
                            std::shared_ptr<InitData::ClientInitDataContainer> initData,
                            std::shared_ptr<Network::NetworkConfig> network,
                            std::function<int32_t()> memoryMb = {},
                            std::function<int32_t()> cpuMhz = {});
    void StartRecording();
    void TryStopRecording();
    bool IsDeviceQualified() const;

private:
    std::shared_ptr<Platform::Services::ISessionRecorder> _recorder;
    std::shared_ptr<InitData::ClientInitDataContainer> _initData;
    std::shared_ptr<Network::NetworkConfig> _network;
    std::function<int32_t()> _memoryMb, _cpuMhz;
};

// Production builds write no log lines from the start of a screen until the player comes back
// from an online room (when the end-of-game panel shows and the log is switched on again).
class PerformanceHandler final : public Platform::Scene::Component {
public:
    Platform::Scene::NodeRef endGameLoadPanel;
    void Init(std::shared_ptr<Network::NetworkConfig> networkConfig) {
        _networkConfig = std::move(networkConfig);
    }
    // Listens to the online rooms' way back to the menu (PlayerExitHub) until destroyed.
    void Start() override;
    void OnDestroy() override;
    void OnPlayerExit();

private:
    std::shared_ptr<Network::NetworkConfig> _networkConfig;
    Platform::Core::Subscription _playerExit;
};

// Ten presses erase everything the app keeps on the device and quit. The tenth asks first:
// an unlinked guest account cannot be recovered once its login file is gone.
class ClearDataButton final : public Platform::Scene::Component {
public:
    int32_t _clearDataCounter = 10;
    // Clears the user-info file (the stored login); set by the screen.
    std::function<void()> clearUserInfo;
    std::function<void()> quit;
    Dialogs::IDialogsController* dialogs = nullptr;

    void Start() override;
    void CheckClearDataCounterClicked();
    void ClearDataAndQuit();

private:
    uint64_t _listener = 0;
};

} // namespace Foundation::Developer
