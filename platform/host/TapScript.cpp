/*
 * Turns script text into steps and plays them as presses of pointer 0. ParseScript reads the lines
 * in order and throws at the first bad one. On each frame ScriptPlayer first lets go of a finished
 * press, then starts the next step that is due, so at most one press is held at a time. Steps play
 * in the order of the text, so one with an earlier frame than the step before it still waits its
 * turn.
 */
#include "platform/host/TapScript.hpp"

#include <fmt/core.h>

#include <charconv>
#include <sstream>
#include <stdexcept>

#include "platform/async/Log.hpp"

namespace Platform::Host {

namespace {

constexpr int kLastFrame = 10'000'000;
// Frame times add up in floats: a hold ends on the frame that reaches its time within this.
constexpr double kHoldSlack = 1e-4;

int ParseFrame(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Checking `end` refuses trailing characters: "12x" parses as 12 but stops at the x. Empty
    // text and numbers too big for an int fail through `ec`.
    if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > kLastFrame)
        throw std::invalid_argument(fmt::format(
            "the frame must be a whole number from 0 to {}, not \"{}\"", kLastFrame, text));
    return value;
}

} // namespace

std::vector<ScriptStep> ParseScript(std::string_view text) {
    std::vector<ScriptStep> steps;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Skipped lines count too, so that the number in an error matches the line in the text.
        ++number;
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line);
        std::string frame, verb, path;
        words >> frame >> verb >> path;
        auto bad = [&](const std::string& why) {
            return std::invalid_argument(
                fmt::format("script line {}: {} (\"{}\")", number, why, line));
        };
        ScriptStep step;
        try {
            step.frame = ParseFrame(frame);
        } catch (const std::invalid_argument& e) {
            throw bad(e.what());
        }
        if (path.empty()) throw bad("expected \"<frame> tap <path>\"");
        step.path = path;
        if (verb == "tap") {
            step.kind = ScriptStep::Kind::Tap;
        } else if (verb == "hold") {
            step.kind = ScriptStep::Kind::Hold;
            // "30 hold Dialog/Ok 1.5" gives frame 30 and 1.5 seconds; a missing or negative time
            // is refused.
            if (!(words >> step.seconds) || step.seconds < 0) throw bad("hold needs seconds");
        } else {
            throw bad("unknown step \"" + verb + "\"");
        }
        steps.push_back(step);
    }
    return steps;
}

Scene::Node* FindByPathOrName(const Scene::SceneManager& scenes, std::string_view pathOrName) {
    if (auto* n = scenes.Find(pathOrName)) return n;
    // A slash marks a path, so only a plain name is searched for at any depth.
    if (pathOrName.find('/') == std::string_view::npos) return scenes.FindDeep(pathOrName);
    return nullptr;
}

ScriptPlayer::ScriptPlayer(UI::UiRuntime& ui, std::vector<ScriptStep> steps)
    : _ui(ui), _steps(std::move(steps)), _start(ui.Loop().Frames().Current().frame) {}

void ScriptPlayer::OnFrame() {
    const uint64_t frame = _ui.Loop().Frames().Current().frame - _start;
    if (_pressing && !LetGoIfDone(frame)) return;
    // Steps whose objects are missing are skipped within the same frame.
    while (!_pressing && StartNext(frame))
        continue;
}

bool ScriptPlayer::LetGoIfDone(uint64_t frame) {
    // A tap pressed at frame 5 ends at frame 6; a hold of 0.5 seconds ends once 0.4999 have
    // passed.
    const bool done = _pressing->step->kind == ScriptStep::Kind::Tap
                          ? frame > _pressing->frame
                          : _ui.Now() - _pressing->time >= _pressing->step->seconds - kHoldSlack;
    if (!done) return false;
    _ui.Events().PointerUp(0, _pressing->at, _ui.Now());
    _pressing.reset();
    // After letting go at frame 6 the next step may start at 7, which keeps a release and a new
    // press out of the same frame.
    _readyFrame = frame + 1;
    return true;
}

// False when no step is due now; true when one pressed or was skipped.
bool ScriptPlayer::StartNext(uint64_t frame) {
    if (_next >= _steps.size() || frame < _readyFrame ||
        static_cast<uint64_t>(_steps[_next].frame) > frame)
        return false;
    // The press keeps a pointer to this step, so _steps must not be changed while it is held.
    const ScriptStep& step = _steps[_next++];
    auto* node = FindByPathOrName(_ui.Scenes(), step.path);
    if (!node) {
        Log::Warning("script: no object \"{}\" at frame {}", step.path, frame);
        return true;
    }
    // Layout first, so that the press lands where the next drawn frame shows the object.
    _ui.LayoutNow();
    _pressing = Press{node->Transform().WorldRect().Center(), frame, _ui.Now(), &step};
    _ui.Events().PointerDown(0, _pressing->at, _ui.Now());
    return true;
}

} // namespace Platform::Host
