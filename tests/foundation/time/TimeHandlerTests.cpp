/*
 * The handler learns how far the server's clock is from the device's by calling a request
 * function, which the tests replace with prepared answers on a manual clock. UpdateServerTime sets
 * the offset from an answer, and UtcNow adds that offset to the device time. A failed or far-off
 * answer leaves the last good offset in place. Focus changes start a new measurement, sent to the
 * handler directly or through a component in a scene.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "foundation/time/TimeHandler.hpp"
#include "foundation/time/TimeHandlerBehaviour.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/scene/SceneManager.hpp"
#include "wire/json/Json.hpp"

using namespace Foundation::Time;
using namespace std::chrono_literals;
using namespace Platform::Async;

namespace {

TEST(TimeHandlerTest, OffsetIsTheServerTimeAgainstTheRequestsMidpoint) {
    auto clock = std::make_shared<ManualGameClock>();
    MainLoop loop{clock};
    // Left open so that time can pass while the request is pending.
    TaskCompletionSource<UtcTimePoint> answer;
    int asked = 0;
    TimeHandler handler([&]() -> Task<UtcTimePoint> {
        ++asked;
        return answer.GetTask();
    });
    // Building the handler is enough to make it the shared instance.
    EXPECT_EQ(TimeHandler::Instance(), &handler);
    EXPECT_EQ(handler.UtcNow(), clock->UtcNow());

    const auto sent = clock->UtcNow();
    auto update = handler.UpdateServerTime();
    loop.Advance(400ms); // the answer takes 0.4 s; the server read its clock half way
    // Sent at 0 and answered at 400ms, the midpoint is 200ms, so the offset is exactly 2min.
    // Measured from the arrival it would be 1min 59.8s, from the sending 2min 0.2s.
    const auto serverReading = sent + 200ms + 2min;
    answer.TrySetResult(serverReading);
    loop.Poll();
    ASSERT_TRUE(update.IsCompletedSuccessfully());
    EXPECT_EQ(handler.Offset(), std::chrono::nanoseconds(2min));
    EXPECT_EQ(handler.UtcNow(), clock->UtcNow() + 2min);
    EXPECT_EQ(asked, 1);
}

TEST(TimeHandlerTest, WireDatesBecomeClockTimes) {
    const auto date = NetworkAdapter::Json::DateTime::Utc(2026, 1, 1, 0, 0, 30);
    const auto time = TimeHandler::ToUtcTimePoint(date.UtcTicks());
    // The manual clock starts at midnight on 1 January 2026, UTC, so a date 30 seconds later must
    // land 30s after it.
    EXPECT_EQ(time, ManualGameClock().UtcNow() + 30s);
}

TEST(TimeHandlerTest, DatesTheClockCannotHoldAreRefused) {
    using NetworkAdapter::Json::DateTime;
    // 64-bit nanoseconds around 1970 reach from early on 21 September 1677 to late on 11 April
    // 2262. Midnight on the 21st lies just before that range and midnight on 12 April just after
    // it.
    const DateTime refused[] = {DateTime::MinValue(), DateTime::Utc(1677, 9, 21),
                                DateTime::Utc(2262, 4, 12),
                                DateTime::Utc(9999, 12, 31, 23, 59, 59)};
    for (const auto& date : refused) {
        SCOPED_TRACE(date.ToIsoString());
        EXPECT_THROW(TimeHandler::ToUtcTimePoint(date.UtcTicks()),
                     NetworkAdapter::Json::JsonReadError);
    }
    // The clock's own ends still read.
    EXPECT_NO_THROW(TimeHandler::ToUtcTimePoint(DateTime::Utc(1677, 9, 22).UtcTicks()));
    EXPECT_NO_THROW(TimeHandler::ToUtcTimePoint(DateTime::Utc(2262, 4, 11).UtcTicks()));
}

TEST(TimeHandlerTest, AServerTimeCenturiesAwayIsRefusedAndKeepsTheOffset) {
    auto clock = std::make_shared<ManualGameClock>();
    MainLoop loop{clock};
    // The request function reads this variable at each call, so a new value here becomes the next
    // answer.
    UtcTimePoint reading = clock->UtcNow() + 30s;
    TimeHandler handler(
        [&]() -> Task<UtcTimePoint> { return Task<UtcTimePoint>::FromResult(reading); });
    handler.UpdateServerTime().GetResult();
    // 330 years back: the difference alone does not fit the clock's nanoseconds.
    for (const auto far : {clock->UtcNow() - std::chrono::years(200) - std::chrono::years(130),
                           clock->UtcNow() + std::chrono::years(200)}) {
        // The 330 years are taken off in two steps because a single span of nanoseconds holds only
        // about 292. The date 200 years ahead fits the clock, and so does its difference, yet it
        // is refused as well.
        reading = far;
        auto update = handler.UpdateServerTime();
        // The refusal is kept in the task and comes out here, not from the call that started the
        // update.
        EXPECT_THROW(update.GetResult(), std::out_of_range);
        EXPECT_EQ(handler.Offset(), std::chrono::nanoseconds(30s));
    }
}

TEST(TimeHandlerTest, AFailedRequestKeepsTheOffsetAndFocusChangesMeasureAgain) {
    auto clock = std::make_shared<ManualGameClock>();
    MainLoop loop{clock};
    int asked = 0;
    bool fail = false;
    TimeHandler handler([&]() -> Task<UtcTimePoint> {
        ++asked;
        if (fail)
            return Task<UtcTimePoint>::FromException(
                std::make_exception_ptr(std::runtime_error("down")));
        return Task<UtcTimePoint>::FromResult(clock->UtcNow() + 30s);
    });
    handler.UpdateServerTime().GetResult();
    EXPECT_EQ(handler.Offset(), std::chrono::nanoseconds(30s));
    fail = true;
    auto failed = handler.UpdateServerTime();
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_THROW(failed.GetResult(), std::runtime_error);
    EXPECT_EQ(handler.Offset(), std::chrono::nanoseconds(30s));
    handler.OnApplicationFocus(false);
    handler.OnApplicationFocus(true);
    loop.Poll();
    // Two direct updates plus one for losing focus and one for gaining it. The last two fail as
    // well, since the flag is still set, and the offset stays at 30s.
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(handler.Offset(), std::chrono::nanoseconds(30s));
}

TEST(TimeHandlerTest, TheScreenObjectSurvivesLoadsAndMeasuresOnEveryFocusChange) {
    auto clock = std::make_shared<ManualGameClock>();
    MainLoop loop{clock};
    int asked = 0;
    auto handler = std::make_shared<TimeHandler>([&]() -> Task<UtcTimePoint> {
        ++asked;
        return Task<UtcTimePoint>::FromResult(clock->UtcNow());
    });
    Platform::Scene::SceneManager scenes{Platform::DI::Context::CreateProject()};
    scenes.Register(0, Platform::Scene::ScreenDefinition{
                           "Loading", {}, [&](Platform::Scene::Screen& s) {
                               s.Root().CreateChild("Clock").AddComponent<TimeHandlerBehaviour>(
                                   handler);
                           }});
    scenes.Register(1, Platform::Scene::ScreenDefinition{"Menu", {}, {}});
    scenes.LoadSceneNow(0);
    // The component was created under the first screen, so it must outlive that screen's
    // replacement to hear the focus changes below.
    scenes.LoadSceneNow(1);
    ASSERT_NE(scenes.FindObjectOfType<TimeHandlerBehaviour>(), nullptr);
    scenes.SendApplicationFocus(false);
    scenes.SendApplicationFocus(true);
    loop.Poll();
    // Loading the screens asks for nothing; the two requests come from the two focus changes.
    EXPECT_EQ(asked, 2);
}

} // namespace
