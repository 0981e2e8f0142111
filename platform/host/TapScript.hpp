#pragma once
// Tap scripts: taps and holds on objects found by path or name, at given frames, to drive
// screens without a person (the app's --script, and tests).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Geometry.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/UiRuntime.hpp"

namespace Platform::Host {

struct ScriptStep {
    int frame = 0;
    enum class Kind { Tap, Hold } kind = Kind::Tap;
    std::string path;
    double seconds = 0; // Hold
    bool operator==(const ScriptStep&) const = default;
};

// One step a line: "<frame> tap <path>" or "<frame> hold <path> <seconds>"; blank lines and
// lines starting with '#' are skipped. Throws std::invalid_argument naming the bad line.
std::vector<ScriptStep> ParseScript(std::string_view text);

// By path ("Dialog/Ok") or, failing that, by name anywhere; inactive objects included.
Scene::Node* FindByPathOrName(const Scene::SceneManager& scenes, std::string_view pathOrName);

// Plays steps on the screens of a UI runtime, one at a time; frames count from the player's making
// (the next frame is frame 1). A step starts at its frame or, while the one before it still
// presses, the frame after that one lets go. It presses at the object's centre as laid out now and
// lets go a frame later (a tap) or once its seconds have passed on the frame clock (a hold). A step
// whose object is missing is logged and skipped.
class ScriptPlayer {
public:
    ScriptPlayer(UI::UiRuntime& ui, std::vector<ScriptStep> steps);

    // Runs at the start of every frame, before the screens' updates.
    void OnFrame();
    bool Finished() const { return !_pressing && _next >= _steps.size(); }

private:
    struct Press {
        Render::Vector2 at;
        uint64_t frame;
        double time;
        const ScriptStep* step;
    };
    bool LetGoIfDone(uint64_t frame);
    bool StartNext(uint64_t frame);

    UI::UiRuntime& _ui;
    std::vector<ScriptStep> _steps;
    size_t _next = 0;
    uint64_t _start;
    uint64_t _readyFrame = 0;
    std::optional<Press> _pressing;
};

} // namespace Platform::Host
