/*
 * Takes one reminder through scheduling, cancelling, replacing and showing by moving the manual
 * clock past its due times. Nothing waits in real time.
 */
#include <gtest/gtest.h>

#include "ServicesFixture.hpp"
#include "platform/services/LocalNotifications.hpp"

using namespace Platform::Services;

TEST_F(ServicesTest, NotificationsAreScheduledReplacedCancelledAndShownWhenDue) {
    DesktopNotifications notifications;
    notifications.RequestPermission();
    EXPECT_TRUE(notifications.HasPermission());
    notifications.RegisterChannel({"default_channel", "Routine Channel", "Generic notifications",
                                   ChannelImportance::High, true, LockScreenVisibility::Public});
    EXPECT_EQ(notifications.Channels().size(), 1u);

    LocalNotification reminder{"Zelk", "Come back", 60s, "icon_0", "icon_1", "default_channel"};
    auto start = clock->UtcNow();
    EXPECT_EQ(notifications.Schedule(reminder, 1), 1);
    ASSERT_EQ(notifications.Pending().size(), 1u);
    EXPECT_EQ(notifications.Pending()[0].FireTime, start + 60s);
    loop.Advance(30s);
    notifications.Cancel(1); // focus came back
    loop.Advance(60s);
    // The clock is at 90s, well past the cancelled due time of 60s.
    EXPECT_TRUE(notifications.Shown().empty());

    notifications.Schedule(reminder, 1);
    loop.Advance(10s);
    notifications.Schedule(reminder, 1); // the same id again replaces, due from now
    EXPECT_EQ(notifications.Pending().size(), 1u);
    loop.Advance(55s);
    // Scheduled at 90s and again at 100s, the reminder is due at 160s, not 150s. The clock is at
    // 155s here, so a surviving first copy would already have been shown.
    EXPECT_TRUE(notifications.Shown().empty());
    loop.Advance(5s);
    ASSERT_EQ(notifications.Shown().size(), 1u);
    EXPECT_TRUE(log.Sink().Contains("shown 1 \"Zelk\": \"Come back\""));
    EXPECT_TRUE(notifications.Pending().empty());

    int32_t chosen = notifications.Schedule(reminder);
    // Without an id the service picks one, and two waiting reminders must not share it.
    EXPECT_NE(chosen, notifications.Schedule(reminder));
}
