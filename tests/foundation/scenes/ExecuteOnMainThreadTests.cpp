/*
 * Tests the queue that carries work from other threads to the main one. Actions go into a static
 * queue that exists without a dispatcher, and the one live dispatcher empties it in order during
 * the scene update. Loading a screen provides the dispatcher, and Frame() makes it run.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/async/Log.hpp"
#include "tests/foundation/scenes/ScreensFixture.hpp"

using namespace Foundation::SceneControl;

namespace {

TEST_F(Screens, TheFirstDispatcherSurvivesLoadsAndASecondRemovesItself) {
    manager.LoadSceneNow(static_cast<int>(SceneType::Loading));
    auto* first = ExecuteOnMainThread::Instance();
    ASSERT_NE(first, nullptr);
    // This screen builds a dispatcher too. The first outlives the screen it came from and the new
    // one gives way, so the queue is never drained by two.
    manager.LoadSceneNow(static_cast<int>(SceneType::MainMenu));
    EXPECT_EQ(ExecuteOnMainThread::Instance(), first);
    EXPECT_EQ(manager.FindObjectsOfType<ExecuteOnMainThread>().size(), 1u);
    int ran = 0;
    ExecuteOnMainThread::RunOnMainThread.Enqueue([&] { ++ran; });
    Frame();
    EXPECT_EQ(ran, 1);
}

TEST_F(Screens, ActionsFromAnotherThreadRunInOrderOnTheNextFrame) {
    std::vector<int> order;
    std::thread pool([&] {
        // The index is captured by value because the loop variable is gone by the time the action
        // runs.
        for (int i = 0; i < 20; ++i)
            ExecuteOnMainThread::RunOnMainThread.Enqueue([&order, i] { order.push_back(i); });
    });
    // Joining first means all 20 actions are queued and the vector is read by one thread only.
    pool.join();
    EXPECT_TRUE(order.empty()) << "waiting actions run on the dispatcher's first frame";
    manager.LoadSceneNow(static_cast<int>(SceneType::Loading));
    Frame();
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(order[i], i);
}

TEST_F(Screens, AnActionEnqueuedWhileDrainingRunsInTheSameFrame) {
    manager.LoadSceneNow(static_cast<int>(SceneType::Loading));
    std::vector<std::string> order;
    ExecuteOnMainThread::RunOnMainThread.Enqueue([&] {
        order.push_back("outer");
        // The drain goes on until the queue is empty rather than stopping at the count it began
        // with. An action that kept enqueuing itself would therefore hold up the frame.
        ExecuteOnMainThread::RunOnMainThread.Enqueue([&] { order.push_back("inner"); });
    });
    Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(Screens, AThrowingActionEndsThatFramesDrain) {
    manager.LoadSceneNow(static_cast<int>(SceneType::Loading));
    std::vector<int> order;
    ExecuteOnMainThread::RunOnMainThread.Enqueue([&] { order.push_back(1); });
    ExecuteOnMainThread::RunOnMainThread.Enqueue(
        [] { throw std::runtime_error("socket event broke"); });
    ExecuteOnMainThread::RunOnMainThread.Enqueue([&] { order.push_back(3); });
    Platform::Log::ScopedCapture log;
    Frame();
    EXPECT_EQ(order, std::vector<int>{1});
    EXPECT_TRUE(log.Sink().Contains("socket event broke"));
    // The third action was left in the queue, not dropped. The throwing one had been taken out
    // before it ran, or it would end this frame's drain as well.
    Frame();
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

} // namespace
