/*
 * Supplies the scene and the log that the host tests compare against. RegisterTargets stores a
 * builder with the host, and loading the screen runs it, which adds the two nodes with a Recorder
 * on each. Both recorders append to the same Log, so the order of its lines is the order of events
 * across both targets. Registration has to come before Load(0).
 */
#pragma once
// A screen of two targets, "Left" and "Panel/Right", that write what reaches them (presses,
// releases, clicks with the frame they came in, and the app events) into one log.

#include <fmt/core.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/host/ScreenHost.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/PointerEvents.hpp"

namespace HostTests {

using Log = std::vector<std::string>;

// Holds the scheduler by reference, so it must not outlive the host whose loop owns that
// scheduler; the log is shared and may be read after the host is gone.
class Recorder final : public Platform::Scene::Component,
                       public Platform::UI::IPointerDownHandler,
                       public Platform::UI::IPointerUpHandler,
                       public Platform::UI::IPointerClickHandler {
public:
    Recorder(std::shared_ptr<Log> log, const Platform::Async::FrameScheduler& frames)
        : _log(std::move(log)), _frames(frames) {}
    void OnPointerDown(Platform::UI::PointerEventData& e) override {
        Write(fmt::format("down {} pointer {}", GetNode().Name(), e.pointerId));
    }
    void OnPointerUp(Platform::UI::PointerEventData& e) override {
        // The time held, to two decimals: one frame at 60 a second is 0.0167 s and prints as 0.02.
        Write(fmt::format("up {} after {:.2f}s", GetNode().Name(), e.time - e.pressTime));
    }
    void OnPointerClick(Platform::UI::PointerEventData&) override {
        Write("click " + GetNode().Name());
    }
    void OnApplicationFocus(bool focused) override {
        // Both targets carry a Recorder, so just one of them writes app events; otherwise each
        // event would give two lines.
        if (GetNode().Name() == "Left") Write(fmt::format("focus {}", focused));
    }
    void OnApplicationPause(bool paused) override {
        if (GetNode().Name() == "Left") Write(fmt::format("pause {}", paused));
    }
    void OnApplicationQuit() override {
        if (GetNode().Name() == "Left") Write("quit");
    }

private:
    void Write(const std::string& what) {
        _log->push_back(fmt::format("{} at frame {}", what, _frames.Current().frame));
    }
    std::shared_ptr<Log> _log;
    const Platform::Async::FrameScheduler& _frames;
};

constexpr Platform::Render::Vector2 kLeftOffset{-300, 0}; // from the canvas centre

// Targets are 200 wide with centres 600 apart, so a press at the centre of one cannot touch the
// other.
inline void AddTarget(Platform::Scene::Node& parent, const char* name, float x,
                      std::shared_ptr<Log> log, const Platform::Async::FrameScheduler& frames) {
    Platform::Scene::Node& n = parent.CreateChild(name);
    n.Transform().SetAnchoredPosition({x, 0});
    n.Transform().SetSizeDelta({200, 200});
    n.AddComponent<Platform::UI::Image>();
    n.AddComponent<Recorder>(std::move(log), frames);
}

// Screen type 0.
inline void RegisterTargets(Platform::Host::ScreenHost& host, std::shared_ptr<Log> log) {
    const auto& frames = host.Loop().Frames();
    // The builder may run after this function has returned, so it keeps its own share of the log.
    // The scheduler it refers to belongs to the host.
    auto build = [log, &frames](Platform::Scene::Screen& screen) {
        AddTarget(screen.Root(), "Left", kLeftOffset.x, log, frames);
        AddTarget(screen.Root().CreateChild("Panel"), "Right", -kLeftOffset.x, log, frames);
    };
    host.Scenes().Register(0, Platform::Scene::ScreenDefinition{"Targets", {}, build});
}

} // namespace HostTests
