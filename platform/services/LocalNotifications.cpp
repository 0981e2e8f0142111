/*
 * Two notification services behind one interface. The desktop one pairs each pending entry with a
 * main-loop timer; when the timer fires, the entry moves from the pending map to the shown list,
 * and cancelling removes both entry and timer. The recording one has no timers: it notes the calls
 * and keeps scheduled entries until they are cancelled or replaced.
 */
#include "platform/services/LocalNotifications.hpp"

#include <fmt/format.h>

#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"

namespace Platform::Services {

DesktopNotifications::DesktopNotifications() = default;

// The timer callbacks capture this, so they must not outlive the object. With no current loop
// there is nothing to cancel on.
DesktopNotifications::~DesktopNotifications() {
    if (auto* loop = Async::MainLoop::TryCurrent())
        for (auto& [id, entry] : _pending)
            loop->CancelTimer(entry.timer);
}

void DesktopNotifications::RequestPermission() {
    if (_permission) return;
    _permission = true;
    Log::Info("notifications: permission granted");
}

void DesktopNotifications::RegisterChannel(const NotificationChannel& channel) {
    // A known id is overwritten in place, which keeps ids unique and the order of first
    // registration.
    for (auto& existing : _channels)
        if (existing.Id == channel.Id) {
            existing = channel;
            return;
        }
    _channels.push_back(channel);
}

int32_t DesktopNotifications::Schedule(const LocalNotification& notification, int32_t id) {
    // Chosen ids count up from 100000 and step over pending ones: if a caller has already
    // scheduled 100000, the first chosen id is 100001.
    if (id == -1) {
        while (_pending.count(_nextId))
            ++_nextId;
        id = _nextId++;
    }
    // The old timer has to go before the entry is replaced; otherwise it would find the new entry
    // under the same id and show it too early.
    Cancel(id);
    auto& loop = Async::MainLoop::Current();
    PendingNotification pending{
        id, notification,
        loop.Clock().UtcNow() +
            std::chrono::duration_cast<std::chrono::system_clock::duration>(notification.Delay)};
    auto timer = loop.ScheduleAfter(notification.Delay, [this, id] {
        auto it = _pending.find(id);
        if (it == _pending.end()) return;
        // Copied out first, because erasing destroys the entry.
        auto shown = it->second.pending;
        _pending.erase(it);
        Log::Info("notifications: shown {} \"{}\": \"{}\"", id, shown.Notification.Title,
                  shown.Notification.Body);
        _shown.push_back(std::move(shown));
    });
    _pending[id] = Entry{pending, timer};
    Log::Info("notifications: {} scheduled in {} s", id, Async::ToSeconds(notification.Delay));
    return id;
}

// An id that isn't pending returns silently, which lets Schedule call this for a fresh id too.
void DesktopNotifications::Cancel(int32_t id) {
    auto it = _pending.find(id);
    if (it == _pending.end()) return;
    if (auto* loop = Async::MainLoop::TryCurrent()) loop->CancelTimer(it->second.timer);
    _pending.erase(it);
    Log::Debug("notifications: {} cancelled", id);
}

// Ordered by id, not by fire time.
std::vector<PendingNotification> DesktopNotifications::Pending() const {
    std::vector<PendingNotification> out;
    for (auto& [id, entry] : _pending)
        out.push_back(entry.pending);
    return out;
}

void RecordingNotifications::RequestPermission() { Calls.push_back("request permission"); }

void RecordingNotifications::RegisterChannel(const NotificationChannel& channel) {
    Calls.push_back("channel " + channel.Id);
    Channels.push_back(channel);
}

int32_t RecordingNotifications::Schedule(const LocalNotification& notification, int32_t id) {
    if (id == -1) id = NextId++;
    Calls.push_back(fmt::format("schedule {} {}s", id, Async::ToSeconds(notification.Delay)));
    // Replaces an entry with the same id without recording a cancel. No clock is read, so the fire
    // time stays at its default and tests should compare the delay.
    Scheduled[id] = PendingNotification{id, notification, {}};
    return id;
}

void RecordingNotifications::Cancel(int32_t id) {
    Calls.push_back(fmt::format("cancel {}", id));
    Scheduled.erase(id);
}

std::vector<PendingNotification> RecordingNotifications::Pending() const {
    std::vector<PendingNotification> out;
    for (auto& [id, entry] : Scheduled)
        out.push_back(entry);
    return out;
}

} // namespace Platform::Services
