/*
 * Checks that a signal must be declared before Fire or Subscribe, which throw otherwise while
 * TryFire returns false, and that listeners can be removed during delivery or by scope.
 */
#include <gtest/gtest.h>

#include "platform/di/SignalBus.hpp"

namespace {

using namespace Platform::DI;

struct Ping {
    int n;
};

TEST(SignalBus, DeliversInOrderAndSurvivesChangesDuringFire) {
    SignalBus bus;
    EXPECT_THROW(bus.Fire(Ping{1}), SignalError);
    EXPECT_THROW(bus.Subscribe<Ping>([](const Ping&) {}), SignalError);
    EXPECT_FALSE(bus.TryFire(Ping{1}));
    bus.DeclareSignal<Ping>();
    std::string log;
    // Declared ahead of the first listener, which captures it by reference and reads it at Fire,
    // when the second subscription has filled it in.
    SignalBus::SubscriptionId second = 0;
    bus.Subscribe<Ping>([&](const Ping& p) {
        log += "a" + std::to_string(p.n);
        bus.Unsubscribe<Ping>(second); // removes a later listener mid-delivery
    });
    second = bus.Subscribe<Ping>([&](const Ping&) { log += "b"; });
    bus.Fire(Ping{1});
    EXPECT_EQ(log, "a1");
    EXPECT_EQ(bus.SubscriberCount<Ping>(), 1u);
}

TEST(SignalBus, ScopedSubscriptionUnsubscribes) {
    auto bus = std::make_shared<SignalBus>();
    bus->DeclareSignal<Ping>();
    int heard = 0;
    {
        auto sub = SignalSubscription::Make<Ping>(bus, [&](const Ping&) { ++heard; });
        bus->Fire(Ping{0});
    }
    bus->Fire(Ping{0});
    EXPECT_EQ(heard, 1);
}

} // namespace
