#pragma once
// The phone's local notifications: a permission, channels, and notifications scheduled for a
// time, each under an id (scheduling an id again replaces the pending one).
//
// DesktopNotifications keeps the schedule on the loop's clock and writes a log line when a
// notification is scheduled, cancelled and due ("shown"); RecordingNotifications keeps the
// calls for tests.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/async/GameClock.hpp"

namespace Platform::Services {

enum class ChannelImportance { Low, Default, High };
enum class LockScreenVisibility { Secret, Private, Public };

struct NotificationChannel {
    std::string Id;
    std::string Name;
    std::string Description;
    ChannelImportance Importance = ChannelImportance::Default;
    bool ShowsBadge = false;
    LockScreenVisibility LockScreen = LockScreenVisibility::Private;
    bool operator==(const NotificationChannel&) const = default;
};

struct LocalNotification {
    std::string Title;
    std::string Body;
    Async::Duration Delay{};
    std::string SmallIcon;
    std::string LargeIcon;
    std::string ChannelId;
};

struct PendingNotification {
    int32_t Id;
    LocalNotification Notification;
    Async::UtcTimePoint FireTime;
};

class ILocalNotificationService {
public:
    virtual ~ILocalNotificationService() = default;
    virtual bool HasPermission() const = 0;
    // Asks the user; the answer is not reported (the platform decides what shows).
    virtual void RequestPermission() = 0;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // With `id` -1 the service chooses one; returns the id used.
    virtual int32_t Schedule(const LocalNotification& notification, int32_t id = -1) = 0;
    // Cancels a pending notification and removes a shown one.
    virtual void Cancel(int32_t id) = 0;
    virtual std::vector<PendingNotification> Pending() const = 0;
};

class DesktopNotifications final : public ILocalNotificationService {
public:
    DesktopNotifications();
    ~DesktopNotifications() override;

    bool HasPermission() const override { return _permission; }
    void RequestPermission() override;
    void RegisterChannel(const NotificationChannel& channel) override;
    int32_t Schedule(const LocalNotification& notification, int32_t id = -1) override;
    void Cancel(int32_t id) override;
    std::vector<PendingNotification> Pending() const override;
    const std::vector<NotificationChannel>& Channels() const { return _channels; }
    // Notifications that came due, in order (what a phone would have shown).
    const std::vector<PendingNotification>& Shown() const { return _shown; }

private:
    struct Entry {
        PendingNotification pending;
        uint64_t timer;
    };
    bool _permission = false;
    int32_t _nextId = 100000;
    std::vector<NotificationChannel> _channels;
    std::map<int32_t, Entry> _pending;
    std::vector<PendingNotification> _shown;
};

class RecordingNotifications final : public ILocalNotificationService {
public:
    bool HasPermission() const override { return Permission; }
    void RequestPermission() override;
    void RegisterChannel(const NotificationChannel& channel) override;
    int32_t Schedule(const LocalNotification& notification, int32_t id = -1) override;
    void Cancel(int32_t id) override;
    std::vector<PendingNotification> Pending() const override;

    bool Permission = false;
    std::vector<std::string> Calls;
    std::vector<NotificationChannel> Channels;
    std::map<int32_t, PendingNotification> Scheduled;
    int32_t NextId = 1000;
};

} // namespace Platform::Services
