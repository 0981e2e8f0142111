/*
 * Gives each scene test a new manager and controller, plus a record of which screens were built
 * and in what order. Loads queued by the controller run on loop.Poll(), while Frame() updates the
 * objects already in the scenes, so tests choose between the two. The dispatcher's action queue is
 * static and outlives a single test, so it is emptied both before and after each one.
 */
#pragma once
// Screens registered on a manual-clock loop, the first two with a main-thread dispatcher.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/scenes/ExecuteOnMainThread.hpp"
#include "foundation/scenes/ScenesController.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/scene/SceneManager.hpp"

// Stands for data a caller hands to a screen as an extra binding; the room's installer resolves
// it.
struct RoomConfig {
    int roomId = 0;
};

struct Screens : ::testing::Test {
    using Context = Platform::DI::Context;
    using FrameInfo = Platform::Scene::FrameInfo;
    using MainLoop = Platform::Async::MainLoop;
    using ManualGameClock = Platform::Async::ManualGameClock;
    using SceneManager = Platform::Scene::SceneManager;
    using Screen = Platform::Scene::Screen;
    using ScreenDefinition = Platform::Scene::ScreenDefinition;
    using ExecuteOnMainThread = Foundation::SceneControl::ExecuteOnMainThread;
    using ScenesController = Foundation::SceneControl::ScenesController;
    using SceneType = Foundation::SceneControl::SceneType;

    // Declared first so that it exists before the manager and controller and is destroyed after
    // them.
    MainLoop loop{std::make_shared<ManualGameClock>()};
    SceneManager manager{Context::CreateProject()};
    ScenesController scenes{manager};
    std::vector<std::string> built;

    Screens() {
        ExecuteOnMainThread::RunOnMainThread.Clear();
        auto withDispatcher = [this](const char* name) {
            return ScreenDefinition{
                name, {}, [this, name](Screen& s) {
                    built.push_back(name);
                    s.Root().CreateChild("Dispatch").AddComponent<ExecuteOnMainThread>();
                }};
        };
        manager.Register(SceneType::Loading, withDispatcher("Loading"));
        manager.Register(SceneType::MainMenu, withDispatcher("MainMenu"));
        // The record is written while the installer resolves its bindings, so an entry such as
        // "room 7" proves that the binding arrived in time.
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
        // Screens are unloaded here while all members still exist; the record of built screens
        // would otherwise be destroyed before the manager. The queue is cleared afterwards, so
        // actions left by the unloading go too.
        manager.UnloadAll();
        ExecuteOnMainThread::RunOnMainThread.Clear();
    }
    // Updates the scenes once with default frame data. It does not poll the loop, so a queued load
    // stays waiting.
    void Frame() { manager.Update(FrameInfo{}); }
};
