/*
 * Drives a notification manager through losing focus, regaining it and quitting, on a clock
 * stepped by hand. Leaving schedules the configured models, returning cancels them, and the
 * desktop service kept by the test shows what is pending at each point.
 */
#include <gtest/gtest.h>

#include "foundation/notifications/NotificationManager.hpp"
#include "platform/testing/ScreenHarness.hpp"

using namespace LocalPushNotification;

namespace {

TEST(Notifications, ScheduledWhileAwayAndCancelledOnReturn) {
    Platform::Testing::ScreenHarness harness;
    auto service = std::make_shared<Platform::Services::DesktopNotifications>();
    auto& node = harness.Scenes().Persistent().Root().CreateChild("Notifications");
    auto& manager = node.AddComponent<NotificationManager>(
        std::make_shared<PlatformLocalNotification>(service), nullptr, nullptr, "Zelk");
    // Neither the key nor the null arguments supply a text, so the body below is the plain
    // fallback "Notification".
    manager.NotificationModels = {{NotificationType::DayOne, "NoSuchKey", 3600}};
    harness.StepFrames(1);
    EXPECT_TRUE(service->Pending().empty());
    ASSERT_EQ(service->Channels().size(), 1u);
    EXPECT_EQ(service->Channels()[0].Id, "default_channel");

    harness.Scenes().SendApplicationFocus(false);
    auto pending = service->Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].Id, 1);
    EXPECT_EQ(pending[0].Notification.Title, "Zelk");
    EXPECT_EQ(pending[0].Notification.Body, "Notification");
    const auto firstDue = pending[0].FireTime;

    harness.StepSeconds(60);
    harness.Scenes().SendApplicationFocus(true);
    EXPECT_TRUE(service->Pending().empty());
    harness.StepSeconds(60);
    harness.Scenes().SendApplicationFocus(false);
    ASSERT_EQ(service->Pending().size(), 1u);
    // The due time counts from the moment focus is lost. Two steps of 60 s lie between the two
    // losses, so it moves by 120 s whatever the model's own delay is.
    EXPECT_EQ(service->Pending()[0].FireTime - firstDue, std::chrono::seconds(120));
    harness.Scenes().SendApplicationQuit();
    EXPECT_EQ(service->Pending().size(), 1u)
        << "scheduled again, replacing, from the moment of quitting";
}

} // namespace
