/*
 * Covers the path from server time to the countdown a player reads. The format functions turn a
 * remaining span into days, hours or a clock text, the countdown manager writes such texts once a
 * second to a target, and the time handler measures how far the server's clock is from the
 * device's. Time comes from a manual clock and moves only when a test advances the loop, so hours
 * pass at once and results repeat exactly. Countdown ends are given in server time, which the
 * fixture keeps two minutes ahead of the device.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/time/CountdownFormat.hpp"
#include "foundation/time/RemainTimeManager.hpp"
#include "foundation/time/TimeHandler.hpp"
#include "foundation/time/TimeHandlerBehaviour.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/scene/SceneManager.hpp"
#include "wire/json/Json.hpp"

using namespace Foundation;
using namespace std::chrono_literals;
using Platform::Async::Forget;
using Platform::Async::MainLoop;
using Platform::Async::ManualGameClock;
using Platform::Async::Task;
using Platform::Async::TaskCompletionSource;
using Platform::Async::UtcTimePoint;

namespace {

CountdownDisplay Days(int64_t n) { return {CountdownDisplay::Kind::Days, n, {}}; }
CountdownDisplay Hours(int64_t n) { return {CountdownDisplay::Kind::Hours, n, {}}; }
CountdownDisplay Clock(const char* text) { return {CountdownDisplay::Kind::Clock, 0, text}; }

// From 48 hours up the span is shown in whole days, so 76 hours give 3. Below that it is a clock
// whose hours do not wrap at 24, so 29 hours read "29:00:00". Seconds are rounded to the nearest
// one: 1500 ms shows 2 and 1400 ms shows 1.
TEST(CountdownFormat, RemainTimeShowsDaysFromTwoAndTotalHoursBelow) {
    struct Case {
        std::chrono::nanoseconds remaining;
        CountdownDisplay expected;
    };
    const Case cases[] = {
        {72h + 4h, Days(3)},
        {48h, Days(2)},
        {47h + 59min + 59s, Clock("47:59:59")},
        {24h + 5h, Clock("29:00:00")},
        {1h + 5min + 9s, Clock("01:05:09")},
        {90min, Clock("01:30:00")},
        {59s, Clock("00:00:59")},
        {1500ms, Clock("00:00:02")},
        {1400ms, Clock("00:00:01")},
        {0s, Clock("00:00:00")},
    };
    for (const auto& c : cases) {
        // Names the failing case in the output, since the checks share one line in the loop.
        SCOPED_TRACE(c.expected.clock + std::to_string(c.expected.number));
        EXPECT_EQ(FormatRemainTime(c.remaining), c.expected);
    }
}

// Three ranges: whole days from 48 hours, whole hours from 60 minutes, and minutes with seconds
// below that. Days and hours are cut, not rounded, so 51 hours give 2 days and 90 minutes give 1
// hour.
TEST(CountdownFormat, ExpiryShowsDaysHoursThenMinutesAndSeconds) {
    struct Case {
        std::chrono::nanoseconds remaining;
        CountdownDisplay expected;
    };
    const Case cases[] = {
        {48h + 3h, Days(2)}, {24h + 5h, Hours(29)},         {2h, Hours(2)},
        {90min, Hours(1)}, // never "30:00"
        {60min, Hours(1)},   {59min + 59s, Clock("59:59")}, {59s, Clock("00:59")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.clock + std::to_string(c.expected.number));
        EXPECT_EQ(FormatExpiryTime(c.remaining), c.expected);
    }
}

// Stands in for a label and keeps every write in order. A write by key is stored as
// "TimerDays(3)", so a test can tell it from plain clock text.
struct RecordingText final : ICountdownText {
    std::vector<std::string> shown;
    void SetDynamicTextWithNumber(const std::string& key, int64_t number) override {
        shown.push_back(key + "(" + std::to_string(number) + ")");
    }
    void SetTextWithoutLocalization(const std::string& text) override { shown.push_back(text); }
};

struct Countdowns : ::testing::Test {
    std::shared_ptr<ManualGameClock> clock = std::make_shared<ManualGameClock>();
    MainLoop loop{clock};
    // The server runs two minutes ahead of the device.
    std::chrono::system_clock::duration offset = 2min;
    // The manager reads the server's time through this function and never needs the offset itself.
    // Measured on the device's clock, an end 1:05:09 away would show as 01:07:09.
    RemainTimeManager manager{[this] { return clock->UtcNow() + offset; }};

    // Game-time waits resume on frames, so a game second ends on the frame at or after it.
    static constexpr auto Slack = 100ms;
    // Without driven frames the one-second waits would not resume. At 60 frames a second a tick
    // comes at most about 17 ms late, well inside the 100 ms of slack.
    void SetUp() override { loop.Frames().StartDriving(60); }
    UtcTimePoint ServerNow() const { return clock->UtcNow() + offset; }
};

TEST_F(Countdowns, TicksOncePerSecondOnTheServerClockAndCallsBackAtTheEnd) {
    auto text = std::make_shared<RecordingText>();
    int ended = 0;
    auto task = manager.StartTimer(ServerNow() + 1h + 5min + 9s, text, [&] { ++ended; });
    // The first text is written by StartTimer itself, before the loop moves.
    EXPECT_EQ(text->shown, std::vector<std::string>{"01:05:09"});
    loop.Advance(1s + Slack);
    EXPECT_EQ(text->shown.back(), "01:05:08");
    // The end is seen at the first tick at or after it.
    loop.Advance(1h + 5min + 9s);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(manager.RunningCount(), 0u);
}

TEST_F(Countdowns, DaysStayDaysAcrossATick) {
    auto text = std::make_shared<RecordingText>();
    // 76 hours are 3 days, and so are the 75:59:59 left after one tick. The text is written again
    // although it is unchanged, hence two equal entries.
    Forget(manager.StartTimer(ServerNow() + 76h, text, {}));
    loop.Advance(1s + Slack);
    EXPECT_EQ(text->shown, (std::vector<std::string>{"TimerDays(3)", "TimerDays(3)"}));
    manager.Cancel();
}

TEST_F(Countdowns, APastEndShowsNothingAndEndsAtOnce) {
    auto text = std::make_shared<RecordingText>();
    int ended = 0;
    // An end already past is settled inside the call: the callback has run and the task is
    // complete on return, with no loop step and no text written.
    auto task = manager.StartTimer(ServerNow() - 1s, text, [&] { ++ended; });
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(text->shown.empty());
}

TEST_F(Countdowns, EachTextHasItsOwnCountdown) {
    auto shop = std::make_shared<RecordingText>();
    auto menu = std::make_shared<RecordingText>();
    int shopEnded = 0, menuEnded = 0;
    Forget(manager.StartTimer(ServerNow() + 3s, shop, [&] { ++shopEnded; }));
    Forget(manager.StartTimer(ServerNow() + 5s, menu, [&] { ++menuEnded; }));
    EXPECT_EQ(manager.RunningCount(), 2u);
    // Six seconds pass both ends, at 3 and at 5. Each callback runs once, so the second countdown
    // neither replaced nor stopped the first.
    loop.Advance(6s);
    EXPECT_EQ(shopEnded, 1);
    EXPECT_EQ(menuEnded, 1);
}

TEST_F(Countdowns, ANewCountdownOnTheSameTextEndsTheOldOneQuietly) {
    auto text = std::make_shared<RecordingText>();
    int firstEnded = 0, secondEnded = 0;
    auto first = manager.StartTimer(ServerNow() + 3s, text, [&] { ++firstEnded; });
    // Countdowns are told apart by their text, so this one takes the place of the first. The first
    // task still completes, without a fault, but its callback is skipped even after its 3 seconds
    // have passed.
    auto second = manager.StartTimer(ServerNow() + 10s, text, [&] { ++secondEnded; });
    // Small frame delays can add up over several ticks, so the margin here is 500 ms. After 4.5 s
    // the last tick was the fourth, which left 6 of the 10 seconds.
    loop.Advance(4s + 5 * Slack);
    EXPECT_TRUE(first.IsCompleted());
    EXPECT_FALSE(first.IsFaulted());
    EXPECT_EQ(firstEnded, 0);
    EXPECT_EQ(text->shown.back(), "00:00:06");
    loop.Advance(7s);
    EXPECT_EQ(secondEnded, 1);
}

TEST_F(Countdowns, AGoneTextStopsItsCountdownWithoutTheCallBack) {
    auto text = std::make_shared<RecordingText>();
    int ended = 0;
    auto task = manager.StartTimer(ServerNow() + 3s, text, [&] { ++ended; });
    // Drops the test's only reference. For the countdown to notice, the manager must not keep the
    // text alive itself; it then ends the task and leaves the callback out.
    text.reset();
    loop.Advance(5s);
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(ended, 0);
}

TEST(TimeHandlerTest, OffsetIsTheServerTimeAgainstTheRequestsMidpoint) {
    auto clock = std::make_shared<ManualGameClock>();
    MainLoop loop{clock};
    TaskCompletionSource<UtcTimePoint> answer;
    int asked = 0;
    TimeHandler handler([&]() -> Task<UtcTimePoint> {
        ++asked;
        return answer.GetTask();
    });
    // The constructor makes the handler the current instance. Before the first measurement the
    // offset is zero, so its time equals the device's.
    EXPECT_EQ(TimeHandler::Instance(), &handler);
    EXPECT_EQ(handler.UtcNow(), clock->UtcNow());

    const auto sent = clock->UtcNow();
    auto update = handler.UpdateServerTime();
    loop.Advance(400ms); // the answer takes 0.4 s; the server read its clock half way
    // The midpoint of the request is 200 ms after sending, and the server reads two minutes more
    // than that, so the offset is exactly 2 min. Measured against the arrival it would be 1:59.8,
    // against the sending 2:00.2.
    const auto serverReading = sent + 200ms + 2min;
    answer.TrySetResult(serverReading);
    // The answer has been set, and the poll lets the waiting update take it up and store the
    // offset.
    loop.Poll();
    ASSERT_TRUE(update.IsCompletedSuccessfully());
    EXPECT_EQ(handler.Offset(), std::chrono::nanoseconds(2min));
    EXPECT_EQ(handler.UtcNow(), clock->UtcNow() + 2min);
    EXPECT_EQ(asked, 1);
}

TEST(TimeHandlerTest, WireDatesBecomeClockTimes) {
    const auto date = NetworkAdapter::Json::DateTime::Utc(2026, 1, 1, 0, 0, 30);
    // The wire date is given in ticks and must land on the clock's own epoch. The manual clock
    // starts at midnight on 1 January 2026, so 30 seconds past it is the expected time.
    const auto time = TimeHandler::ToUtcTimePoint(date.UtcTicks());
    EXPECT_EQ(time, ManualGameClock().UtcNow() + 30s);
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
    // The fake answers with a finished task, so the result is there without a poll, and the clock
    // stands still, which makes the offset exactly 30 s.
    handler.UpdateServerTime().GetResult();
    EXPECT_EQ(handler.Offset(), std::chrono::nanoseconds(30s));
    fail = true;
    // A direct caller gets the error through the task, while the last good offset stays in use.
    auto failed = handler.UpdateServerTime();
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_THROW(failed.GetResult(), std::runtime_error);
    EXPECT_EQ(handler.Offset(), std::chrono::nanoseconds(30s));
    handler.OnApplicationFocus(false);
    handler.OnApplicationFocus(true);
    loop.Poll();
    // Two direct calls and one for each focus change, lost and regained. The last two fail as
    // well, yet nothing is thrown out of the focus calls and the offset is untouched.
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
    scenes.LoadSceneNow(1);
    // Screen 1 has replaced the screen that created the object, so finding it shows that it
    // outlived its own screen.
    ASSERT_NE(scenes.FindObjectOfType<TimeHandlerBehaviour>(), nullptr);
    scenes.SendApplicationFocus(false);
    scenes.SendApplicationFocus(true);
    loop.Poll();
    // Two focus changes give two requests, so neither creating the object nor loading a screen
    // asks for the time.
    EXPECT_EQ(asked, 2);
}

} // namespace
