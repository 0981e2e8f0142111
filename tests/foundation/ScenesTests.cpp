/*
 * Drives screen loading and the main-thread action queue against a real scene manager with a
 * hand-driven loop. Loads asked of the controller wait for a loop poll, whereas LoadSceneNow on
 * the manager acts at once, and tests use the latter when the load itself is not the subject.
 * Queued actions run when a frame update reaches the dispatcher component that some screens
 * create. The queue is static and outlives any screen, so the fixture empties it before and after
 * each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "foundation/scenes/ExecuteOnMainThread.hpp"
#include "foundation/scenes/ScenesController.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/scene/SceneManager.hpp"

using namespace Foundation;
using Platform::Async::MainLoop;
using Platform::Async::ManualGameClock;
using Platform::DI::Context;
using Platform::Scene::FrameInfo;
using Platform::Scene::SceneManager;
using Platform::Scene::Screen;
using Platform::Scene::ScreenDefinition;

namespace {

struct RoomConfig {
    int roomId = 0;
};

struct Screens : ::testing::Test {
    MainLoop loop{std::make_shared<ManualGameClock>()};
    SceneManager manager{Context::CreateProject()};
    ScenesController scenes{manager};
    std::vector<std::string> built;

    Screens() {
        ExecuteOnMainThread::RunOnMainThread.Clear();
        // The builder notes the screen's name and then adds a dispatcher to it. Loading and
        // MainMenu both get one, so going from one to the other makes two dispatchers meet.
        auto withDispatcher = [this](const char* name) {
            return ScreenDefinition{
                name, {}, [this, name](Screen& s) {
                    built.push_back(name);
                    s.Root().CreateChild("Dispatch").AddComponent<ExecuteOnMainThread>();
                }};
        };
        manager.Register(SceneType::Loading, withDispatcher("Loading"));
        manager.Register(SceneType::MainMenu, withDispatcher("MainMenu"));
        // The room records its number in the installer step, not in the build step, and the
        // Resolve there works only if the caller's bindings are already in the context.
        manager.Register(SceneType::GameRoom,
                         ScreenDefinition{"GameRoom",
                                          [this](Context& c) {
                                              // The room's installer sees the caller's bindings.
                                              built.push_back(
                                                  "room " +
                                                  std::to_string(c.Resolve<RoomConfig>()->roomId));
                                          },
                                          {}});
        manager.Register(SceneType::Environment, ScreenDefinition{"Environment", {}, {}});
    }
    ~Screens() override {
        // Screens are unloaded before the queue is cleared, so an action queued during the unload
        // is dropped too. Leftover actions may refer to locals of a finished test and must not run
        // in a later one.
        manager.UnloadAll();
        ExecuteOnMainThread::RunOnMainThread.Clear();
    }
    void Frame() { manager.Update(FrameInfo{}); }
};

TEST_F(Screens, LoadSceneAsyncCompletesOnceTheScreenIsLoaded) {
    auto task = scenes.LoadSceneAsync(SceneType::MainMenu);
    EXPECT_FALSE(task.IsCompleted()) << "the load runs as a step of its own";
    EXPECT_TRUE(built.empty());
    // Nothing has been built up to here; this poll runs the load and completes the task.
    loop.Poll();
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(built, std::vector<std::string>{"MainMenu"});
    EXPECT_NE(manager.FindScene(static_cast<int>(SceneType::MainMenu)), nullptr);
}

TEST_F(Screens, ExtraBindingsReachTheNewScreenAndAdditiveKeepsTheCurrentOne) {
    manager.LoadSceneNow(static_cast<int>(SceneType::MainMenu));
    // The extra binding is made by the caller and read by the room's installer, so "room 7" proves
    // it was applied before the installer ran.
    scenes.LoadScene(SceneType::GameRoom, [](Context& c) {
        c.BindInstance(std::make_shared<RoomConfig>(RoomConfig{7}));
    });
    loop.Poll();
    EXPECT_EQ(built.back(), "room 7");
    // A plain load replaces the current screen, so the menu is gone, while the additive load
    // further down leaves the room in place.
    EXPECT_EQ(manager.FindScene(static_cast<int>(SceneType::MainMenu)), nullptr);
    auto* room = manager.FindScene(static_cast<int>(SceneType::GameRoom));
    ASSERT_NE(room, nullptr);
    // The room's context hangs directly from the project context, so it does not depend on the
    // screen it replaced.
    EXPECT_EQ(room->Context().Parent(), &manager.ProjectContext());

    auto add = scenes.LoadSceneAsyncAdditive(SceneType::Environment);
    loop.Poll();
    EXPECT_TRUE(add.IsCompletedSuccessfully());
    EXPECT_NE(manager.FindScene(static_cast<int>(SceneType::GameRoom)), nullptr);
    EXPECT_NE(manager.FindScene(static_cast<int>(SceneType::Environment)), nullptr);
}

TEST_F(Screens, AFailedLoadFailsTheTaskOrIsLogged) {
    // The same failure has two outlets. With a task the caller gets the fault; LoadScene returns
    // nothing to watch, so the error goes to the log, where the screen appears by its number, 3.
    auto task = scenes.LoadSceneAsync(SceneType::GuiEnvironment); // never registered
    loop.Poll();
    EXPECT_TRUE(task.IsFaulted());
    Platform::Log::ScopedCapture log;
    scenes.LoadScene(SceneType::GuiEnvironment);
    loop.Poll();
    EXPECT_TRUE(log.Sink().Contains("loading screen 3 failed"));
}

TEST_F(Screens, TheFirstDispatcherSurvivesLoadsAndASecondRemovesItself) {
    manager.LoadSceneNow(static_cast<int>(SceneType::Loading));
    auto* first = ExecuteOnMainThread::Instance();
    ASSERT_NE(first, nullptr);
    // Loading is replaced here, yet its dispatcher lives on, and the one MainMenu creates takes
    // itself away. With two left, the check for a single object would fail.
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
        // Each action captures its own copy of i, since the loop variable is gone by the time the
        // actions run. They share order without a lock because the thread only queues them and the
        // main thread runs them, after the join.
        for (int i = 0; i < 20; ++i)
            ExecuteOnMainThread::RunOnMainThread.Enqueue([&order, i] { order.push_back(i); });
    });
    pool.join();
    EXPECT_TRUE(order.empty()) << "waiting actions run on the dispatcher's first frame";
    // No dispatcher was needed while queuing: the static queue holds the twenty actions until one
    // exists and gets a frame.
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
        ExecuteOnMainThread::RunOnMainThread.Enqueue([&] { order.push_back("inner"); });
    });
    // One frame is enough for both, so the drain goes on until the queue is empty rather than
    // handling only what was there at its start.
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
    // The throwing action was taken off the queue before it ran; otherwise it would throw again
    // here and 3 would never be reached. So the actions behind a failure are delayed by one frame,
    // not lost.
    Frame();
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

} // namespace
