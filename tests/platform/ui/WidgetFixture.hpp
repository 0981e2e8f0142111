#pragma once
// Widgets on a screen harness: a screen built by each test (ScreenFixture), or objects placed
// under the persistent root (PersistentFixture).

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/testing/ScreenHarness.hpp"
#include "platform/ui/Image.hpp"

namespace UiTests {

using namespace Platform;
using Render::Vector2;
using Scene::Node;

// An image (a raycast target) placed at `pos` from the parent's centre.
inline Node& Box(Node& parent, const char* name, Vector2 pos, Vector2 size) {
    Node& n = parent.CreateChild(name);
    n.Transform().SetAnchoredPosition(pos);
    n.Transform().SetSizeDelta(size);
    n.AddComponent<UI::Image>();
    return n;
}

// An image of `size` in the middle of its parent.
inline Node& Area(Node& parent, const char* name, Vector2 size) {
    Node& n = parent.CreateChild(name);
    n.Transform().SetSizeDelta(size);
    n.AddComponent<UI::Image>();
    return n;
}

class ScreenFixture : public ::testing::Test {
protected:
    ScreenFixture() {
        h.Scenes().Register(0, Scene::ScreenDefinition{
                                   "Screen", {}, [this](Scene::Screen& s) { build(s.Root()); }});
    }
    Node& LoadWith(std::function<void(Node&)> b) {
        build = std::move(b);
        return h.Load(0).Root();
    }
    std::string HitName(Vector2 p) {
        h.Ui().LayoutNow();
        auto* g = h.Ui().Events().Raycast(p);
        return g ? g->GetNode().Name() : "";
    }
    Testing::ScreenHarness h;
    std::function<void(Node&)> build;
};

class PersistentFixture : public ::testing::Test {
protected:
    Node& root() { return h.Scenes().Persistent().Root(); }
    Testing::ScreenHarness h;
};

} // namespace UiTests
