/*
 * Schedules local reminders when the app loses focus or quits, and withdraws them when it starts
 * or comes back. The manager turns each model into a config, with the product name as title and a
 * localised body, and hands it to the platform wrapper, which posts it on the channel that Init
 * registers. The number behind a model's type is the id for both scheduling and cancelling, so
 * those two paths must keep using the same cast.
 */
#include "foundation/notifications/NotificationManager.hpp"

#include "platform/async/Forget.hpp"

namespace LocalPushNotification {

Platform::Async::Task<void> PlatformLocalNotification::Init() {
    if (!_service->HasPermission()) _service->RequestPermission();
    Platform::Services::NotificationChannel channel;
    channel.Id = MainChannelID;
    channel.Name = "Routine Channel";
    channel.Description = "Generic notifications";
    channel.Importance = Platform::Services::ChannelImportance::High;
    channel.ShowsBadge = true;
    channel.LockScreen = Platform::Services::LockScreenVisibility::Public;
    _service->RegisterChannel(channel);
    co_return;
}

int32_t PlatformLocalNotification::SetNotification(const NotificationConfig& config) {
    Platform::Services::LocalNotification n;
    n.Title = config.title;
    n.Body = config.body;
    n.Delay = config.time;
    n.SmallIcon = config.smallIconID;
    n.LargeIcon = config.largeIconID;
    n.ChannelId = MainChannelID;
    return _service->Schedule(n, config.explicitID);
}

// Delays are in seconds and count from the moment of scheduling: 3 * 24 * 3600 is 259200, three
// days after Send ran.
std::vector<NotificationModel> NotificationManager::DefaultModels() {
    return {{NotificationType::DayOne, "NotificationDayOne", 24 * 3600},
            {NotificationType::DayThree, "NotificationDayThree", 3 * 24 * 3600},
            {NotificationType::DaySeven, "NotificationDaySeven", 7 * 24 * 3600}};
}

void NotificationManager::Start() {
    // Survives screen loads.
    if (_scenes) _scenes->DontDestroyOnLoad(GetNode());
    Platform::Async::Forget(_localNotification->Init());
    Clear();
}

void NotificationManager::OnApplicationFocus(bool focused) {
    Clear();
    if (!focused) Send();
}

void NotificationManager::OnApplicationQuit() {
    Clear();
    Send();
}

// Goes by the list as it is now, so a type taken out of NotificationModels keeps a reminder that
// is already scheduled. Call this before removing entries.
void NotificationManager::Clear() {
    for (const auto& model : NotificationModels)
        _localNotification->CancelNotification(static_cast<int32_t>(model.Type));
}

void NotificationManager::Send() {
    Clear();
    for (const auto& model : NotificationModels)
        Schedule(model);
}

void NotificationManager::Schedule(const NotificationModel& model) {
    NotificationConfig config;
    config.title = _productName;
    config.body = _localizationContainer
                      ? _localizationContainer->GetLocalizedText(model.LocalizedKey, "Notification")
                      : "Notification";
    config.time = std::chrono::seconds(model.DelaySecond);
    config.explicitID = static_cast<int32_t>(model.Type);
    _localNotification->SetNotification(config);
}

} // namespace LocalPushNotification
