/*
 * Tests loading screens through the controller, which queues each load on the main loop instead of
 * doing it inside the call. The task-returning methods report the outcome through their task, and
 * loop.Poll() is what lets a queued load run. A plain load replaces the current screen, while an
 * additive one keeps it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/async/Log.hpp"
#include "tests/foundation/scenes/ScreensFixture.hpp"

using namespace Foundation::SceneControl;

namespace {

TEST_F(Screens, LoadSceneAsyncCompletesOnceTheScreenIsLoaded) {
    auto task = scenes.LoadSceneAsync(SceneType::MainMenu);
    EXPECT_FALSE(task.IsCompleted()) << "the load runs as a step of its own";
    EXPECT_TRUE(built.empty());
    loop.Poll();
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(built, std::vector<std::string>{"MainMenu"});
    EXPECT_NE(manager.FindScene(static_cast<int>(SceneType::MainMenu)), nullptr);
}

TEST_F(Screens, ExtraBindingsReachTheNewScreenAndAdditiveKeepsTheCurrentOne) {
    manager.LoadSceneNow(static_cast<int>(SceneType::MainMenu));
    // The callback adds bindings to the new screen's context before its installer runs, so the
    // installer can resolve the room's id of 7.
    scenes.LoadScene(SceneType::GameRoom, [](Context& c) {
        c.BindInstance(std::make_shared<RoomConfig>(RoomConfig{7}));
    });
    loop.Poll();
    EXPECT_EQ(built.back(), "room 7");
    EXPECT_EQ(manager.FindScene(static_cast<int>(SceneType::MainMenu)), nullptr);
    auto* room = manager.FindScene(static_cast<int>(SceneType::GameRoom));
    ASSERT_NE(room, nullptr);
    // The room's context hangs from the project, not from the menu that opened it, as the menu is
    // unloaded by this same load.
    EXPECT_EQ(room->Context().Parent(), &manager.ProjectContext());

    auto add = scenes.LoadSceneAsyncAdditive(SceneType::Environment);
    loop.Poll();
    EXPECT_TRUE(add.IsCompletedSuccessfully());
    EXPECT_NE(manager.FindScene(static_cast<int>(SceneType::GameRoom)), nullptr);
    EXPECT_NE(manager.FindScene(static_cast<int>(SceneType::Environment)), nullptr);
}

TEST_F(Screens, AFailedLoadFailsTheTaskOrIsLogged) {
    auto task = scenes.LoadSceneAsync(SceneType::GuiEnvironment); // never registered
    loop.Poll();
    EXPECT_TRUE(task.IsFaulted());
    Platform::Log::ScopedCapture log;
    // This form returns no task, so the log is where its failure can be seen. The capture above
    // has to be in place before the poll that runs the load.
    scenes.LoadScene(SceneType::GuiEnvironment);
    loop.Poll();
    EXPECT_TRUE(log.Sink().Contains("loading screen 3 failed"));
}

} // namespace
