/*
 * Declares what a reminder is and who schedules it. A model says which text to show and after how
 * long, the manager turns it into a config each time it sends, and an interface keeps the manager
 * apart from the platform service, so it can run over another implementation.
 */
#pragma once
// Reminders scheduled while the player is away: on losing focus or quitting, every configured
// reminder is scheduled from that moment (each kind under its fixed id, so scheduling again
// replaces it); on start and every focus change they are cancelled again.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "platform/async/GameClock.hpp"
#include "platform/async/Task.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/services/LocalNotifications.hpp"

namespace LocalPushNotification {

// The values double as notification ids, so they must stay distinct. After a change of value,
// Clear no longer reaches a reminder scheduled under the old one.
enum class NotificationType : int32_t { DayOne = 1, DayThree = 3, DaySeven = 7 };

// The key is looked up when the reminder is scheduled, not when the model is made.
struct NotificationModel {
    NotificationType Type = NotificationType::DayOne;
    std::string LocalizedKey;
    int32_t DelaySecond = 0;
};

struct NotificationConfig {
    std::string title;
    std::string body;
    Platform::Async::Duration time{};
    // The manager overwrites this with the type's number. Left alone, -1 goes to the service as it
    // is.
    int32_t explicitID = -1;
    // The manager sets neither icon, so these two defaults apply to each reminder it schedules.
    std::string largeIconID = "icon_1";
    std::string smallIconID = "icon_0";
};

class ILocalNotification {
public:
    virtual ~ILocalNotification() = default;
    virtual Platform::Async::Task<void> Init() = 0;
    // Returns what the service's Schedule returns. The manager ignores it, because it cancels by
    // the id it chose itself.
    virtual int32_t SetNotification(const NotificationConfig& config) = 0;
    virtual void CancelNotification(int32_t id) = 0;
};

// Over the platform's local-notification service (the desktop stand-in on Linux).
class PlatformLocalNotification final : public ILocalNotification {
public:
    // Init registers the channel under this id and SetNotification posts to it, so both must use
    // the same constant.
    static constexpr const char* MainChannelID = "default_channel";
    explicit PlatformLocalNotification(
        std::shared_ptr<Platform::Services::ILocalNotificationService> s)
        : _service(std::move(s)) {}
    Platform::Async::Task<void> Init() override;
    int32_t SetNotification(const NotificationConfig& config) override;
    void CancelNotification(int32_t id) override { _service->Cancel(id); }

private:
    std::shared_ptr<Platform::Services::ILocalNotificationService> _service;
};

class NotificationManager final : public Platform::Scene::Component {
public:
    NotificationManager(
        std::shared_ptr<ILocalNotification> module,
        std::shared_ptr<Foundation::InitData::ClientInitDataContainer> data,
        std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization,
        std::string productName, Platform::Scene::SceneManager* scenes = nullptr)
        : _localNotification(std::move(module)), _dataContainer(std::move(data)),
          _localizationContainer(std::move(localization)), _productName(std::move(productName)),
          _scenes(scenes) {}

    // Empty after construction, and then Send schedules nothing. The owner fills it, for instance
    // from DefaultModels.
    std::vector<NotificationModel> NotificationModels;
    // The shipped reminders.
    static std::vector<NotificationModel> DefaultModels();

    void Start() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;
    void Clear();
    // Cancels before scheduling, so calling it twice still leaves one reminder per type, timed
    // from the later call.
    void Send();

private:
    void Schedule(const NotificationModel& model);
    std::shared_ptr<ILocalNotification> _localNotification;
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> _dataContainer;
    // May be null; the body is then the plain word "Notification".
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
    std::string _productName;
    // Not owned. Null skips the step in Start that keeps the node across screen loads.
    Platform::Scene::SceneManager* _scenes;
};

} // namespace LocalPushNotification
