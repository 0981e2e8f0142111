/*
 * Turns test steps into pointer events and frames on a headless host. An object is looked up by
 * path or name, laid out to find its centre, and pointer 0 is pressed, moved or released there,
 * with frames stepped in between so that the screen can react. Every press goes through PressAt,
 * which first waits until it cannot count as a repeat of an earlier tap. Lookups that must succeed
 * go through Get, whose error carries the dumped tree.
 */
#include "platform/testing/ScreenHarness.hpp"

#include <fmt/core.h>

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "platform/ui/Selectable.hpp"
#include "platform/ui/Text.hpp"

namespace Platform::Testing {

ScreenHarness::ScreenHarness() : ScreenHarness(Options{}) {}

ScreenHarness::ScreenHarness(Options options)
    : _host(std::make_unique<Host::ScreenHost>(options)) {}

Scene::Node& ScreenHarness::Get(std::string_view pathOrName) const {
    if (auto* n = Find(pathOrName)) return *n;
    throw HarnessError(
        fmt::format("no object \"{}\" on screen; the tree:\n{}", pathOrName, DumpTree()));
}

Render::Vector2 ScreenHarness::CenterOf(const Scene::Node& node) const {
    // Layout first, so that the object is where the next drawn frame would show it.
    _host->Ui().LayoutNow();
    return node.Transform().WorldRect().Center();
}

// Leaves the finger down and steps no frame after the press; the caller steps frames and then
// calls Release.
void ScreenHarness::Press(Scene::Node& target) {
    PressAt(CenterOf(target));
}

// The centre is measured again, so the release follows a target that has moved since the press.
void ScreenHarness::Release(Scene::Node& target) {
    _host->Ui().Events().PointerUp(0, CenterOf(target), _host->Ui().Now());
}

bool ScreenHarness::Tap(std::string_view pathOrName) { return Tap(Get(pathOrName)); }

bool ScreenHarness::ClickDebug(const std::string& label) {
    if (!Debug().ClickByLabel(label)) return false;
    StepFrames(2);
    return true;
}

void ScreenHarness::ReleaseKey(int keycode) {
    Debug().ReleaseKey(keycode);
    StepFrames(1);
}

void ScreenHarness::AwaitRepeatTap(Render::Vector2 at) {
    // A scripted finger comes back no sooner than a person's would, so its press is never taken
    // for the repeat of the tap before it.
    // (The frame's time lags the clock by up to a frame, hence the loop.)
    for (int i = 0; i < 100; ++i) {
        const double wait = _host->Ui().Events().RepeatTapWait(at, _host->Ui().Now());
        if (wait <= 0) break;
        StepSeconds(wait);
        StepFrames(1);
    }
}

void ScreenHarness::PressAt(Render::Vector2 at) {
    AwaitRepeatTap(at);
    _host->Ui().Events().PointerDown(0, at, _host->Ui().Now());
}

// The wait may run frames that move or destroy the target, so it comes before the centre is taken,
// and the reference tells whether the object still exists. The answer is worked out before the
// press, since a handler may remove the target. A covered target is still tapped at its centre:
// the object on top gets the events and the result is false.
bool ScreenHarness::Tap(Scene::Node& target) {
    Scene::NodeRef ref = target;
    AwaitRepeatTap(CenterOf(target));
    if (!ref) return false; // gone while the finger came back
    const Render::Vector2 at = CenterOf(target);
    auto* hit = _host->Ui().Events().Raycast(at);
    // The tap reaches the target when the topmost object there is the target, lies inside it,
    // or holds it (a label inside its button).
    const bool reaches = hit && (&hit->GetNode() == &target || hit->GetNode().IsChildOf(target) ||
                                 target.IsChildOf(hit->GetNode()));
    PressAt(at);
    StepFrames(1);
    _host->Ui().Events().PointerUp(0, at, _host->Ui().Now());
    StepFrames(1);
    return reaches;
}

void ScreenHarness::TapAt(Render::Vector2 world) {
    PressAt(world);
    StepFrames(1);
    _host->Ui().Events().PointerUp(0, world, _host->Ui().Now());
    StepFrames(1);
}

// The point is taken once, so the release lands where the press did even if the target moves or
// goes away meanwhile.
void ScreenHarness::Hold(Scene::Node& target, double seconds) {
    const Render::Vector2 at = CenterOf(target);
    PressAt(at);
    StepSeconds(seconds);
    _host->Ui().Events().PointerUp(0, at, _host->Ui().Now());
    StepFrames(1);
}

// At least one move is made, which also avoids a division by zero. Each point is measured from the
// start, so a target that follows the finger does not add to the distance: a delta of 100 over 4
// frames moves to 25, 50, 75 and 100. The cast keeps the fraction from being cut to 0 by integer
// division.
void ScreenHarness::Drag(Scene::Node& target, Render::Vector2 delta, int frames) {
    const Render::Vector2 from = CenterOf(target);
    frames = std::max(1, frames);
    PressAt(from);
    StepFrames(1);
    for (int i = 1; i <= frames; ++i) {
        _host->Ui().Events().PointerMove(0, from + delta * (static_cast<float>(i) / frames),
                                         _host->Ui().Now());
        StepFrames(1);
    }
    _host->Ui().Events().PointerUp(0, from + delta, _host->Ui().Now());
    StepFrames(1);
}

// An empty result means that the object has no text or an empty one; a missing object throws from
// Get instead.
std::string ScreenHarness::TextOf(std::string_view pathOrName) const {
    auto& node = Get(pathOrName);
    if (auto* t = node.GetComponentInChildren<UI::Text>(true)) return t->GetText();
    return {};
}

bool ScreenHarness::IsActive(std::string_view pathOrName) const {
    return Get(pathOrName).ActiveInHierarchy();
}

Render::Rect ScreenHarness::WorldRect(std::string_view pathOrName) const {
    auto& node = Get(pathOrName);
    _host->Ui().LayoutNow();
    return node.Transform().WorldRect();
}

// Also false when the object itself has no Selectable.
bool ScreenHarness::IsInteractable(std::string_view pathOrName) const {
    auto* s = Get(pathOrName).GetComponent<UI::Selectable>();
    return s && s->IsInteractable();
}

namespace {
// The demangled buffer is allocated with malloc, so it is copied into the string and then freed;
// freeing null after a failure does nothing. Only the part after the last "::" is kept:
// Platform::UI::Text becomes Text.
std::string TypeName(const Scene::Component& c) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(c).name();
    std::free(demangled);
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// Writes the node, then its children two spaces deeper, for example: Ok [Text] "OK" @(10,20
// 80x30). The inactive mark shows the node's own flag, so a child of an inactive parent may carry
// none.
void Dump(const Scene::Node& node, std::string& out, int depth) {
    out += std::string(static_cast<size_t>(depth) * 2, ' ');
    out += node.Name();
    out += node.ActiveSelf() ? "" : " (inactive)";
    for (auto& c : node.Components()) {
        out += " [" + TypeName(*c) + "]";
        if (auto* t = dynamic_cast<const UI::Text*>(c.get())) out += " \"" + t->GetText() + "\"";
    }
    const auto r = node.Transform().WorldRect();
    out += fmt::format(" @({:.0f},{:.0f} {:.0f}x{:.0f})\n", r.x, r.y, r.width, r.height);
    for (auto& child : node.Children())
        Dump(*child, out, depth + 1);
}
} // namespace

std::string ScreenHarness::DumpTree() const {
    std::string out;
    for (auto* root : _host->Scenes().Roots())
        Dump(*root, out, 0);
    return out;
}

} // namespace Platform::Testing
