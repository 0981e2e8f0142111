#include <gtest/gtest.h>

#include "WidgetFixture.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Text.hpp"

namespace {

using namespace UiTests;
using InputTest = ScreenFixture;

TEST_F(InputTest, HitTestingFollowsDrawOrderGroupsMasksAndSorting) {
    Node& root = LoadWith([](Node& r) {
        Box(r, "Back", {0, 0}, {600, 600});
        Box(r, "Front", {0, 0}, {200, 200});
        Node& ghost = Box(r, "Ghost", {250, 0}, {100, 100});
        ghost.GetComponent<UI::Image>()->SetRaycastTarget(false);
        Node& group = Box(r, "Group", {-250, 0}, {100, 100});
        group.AddComponent<UI::CanvasGroup>().SetBlocksRaycasts(false);
        Node& mask = Box(r, "Mask", {0, 500}, {100, 100});
        mask.AddComponent<UI::Mask>();
        Box(mask, "Clipped", {60, 0}, {100, 100}); // its left part lies in the mask
        Node& top = Box(r, "OnTop", {0, -250}, {100, 100});
        top.AddComponent<UI::Canvas>().SetOverrideSorting(true);
        Box(r, "Later", {0, -250}, {100, 100}); // later sibling, but the sorting canvas wins
        Node& off = Box(r, "Off", {0, 250}, {100, 100});
        off.SetActive(false);
    });
    (void)root;
    const Vector2 c{540, 960};
    struct Case {
        Vector2 at;
        const char* expected;
    };
    const Case cases[] = {
        {c, "Front"},
        {c + Vector2{250, 0}, "Back"},  // through a non-target
        {c + Vector2{-250, 0}, "Back"}, // through a group that does not block
        {c + Vector2{80, 500}, ""},     // the clipped part of a child of the mask
        {c + Vector2{30, 500}, "Clipped"},
        {c + Vector2{0, -250}, "OnTop"},
        {c + Vector2{0, 250}, "Back"}, // inactive objects catch nothing
        {c + Vector2{400, 0}, ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.expected);
        EXPECT_EQ(HitName(k.at), k.expected);
    }
}

// A sorting canvas sorts inside its own screen: a screen added on top, and the persistent one,
// stay above it; inside the screen the higher order wins.
TEST_F(InputTest, SortingCanvasesSortWithinTheirScreen) {
    Node& below = LoadWith([](Node& r) {
        Node& raised = Box(r, "Raised", {0, 0}, {200, 200});
        raised.AddComponent<UI::Canvas>().SetOverrideSorting(true);
        raised.GetComponent<UI::Canvas>()->SetSortingOrder(50);
        Node& higher = Box(r, "Higher", {150, 0}, {200, 200});
        higher.AddComponent<UI::Canvas>().SetOverrideSorting(true);
        higher.GetComponent<UI::Canvas>()->SetSortingOrder(60);
        Box(r, "Plain", {-150, 0}, {200, 200});
    });
    (void)below;
    h.Scenes().Register(1, Scene::ScreenDefinition{"Above", {}, [](Scene::Screen& s) {
                                                       Box(s.Root(), "Added", {-60, 0}, {40, 40});
                                                   }});
    h.Load(1, Scene::LoadSceneMode::Additive);
    Box(h.Scenes().Persistent().Root(), "Persistent", {60, 0}, {40, 40});
    const Vector2 c{540, 960};
    struct Case {
        Vector2 at;
        const char* expected;
    };
    const Case cases[] = {
        {c + Vector2{-60, 0}, "Added"},      // the added screen over the raised canvas
        {c + Vector2{60, 0}, "Persistent"},  // the persistent screen over both
        {c + Vector2{90, 0}, "Higher"},      // the higher order over the lower
        {c + Vector2{-90, 0}, "Raised"},     // a sorting canvas over its screen's plain objects
        {c + Vector2{-200, 0}, "Plain"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.expected);
        EXPECT_EQ(HitName(k.at), k.expected);
    }
}

TEST_F(InputTest, TapClicksOnlyWhileInteractableAndUnblocked) {
    int clicks = 0;
    LoadWith([&](Node& r) {
        Node& b = Box(r, "Button", {0, 0}, {300, 120});
        b.AddComponent<UI::Button>().OnClick().Add([&] { ++clicks; });
        Node& label = b.CreateChild("Label");
        label.Transform().Stretch();
        label.AddComponent<UI::Text>().SetText("Go");
    });
    EXPECT_TRUE(h.Tap("Button"));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(h.Tap("Label")); // a text does not catch the tap: its button gets it
    EXPECT_EQ(clicks, 2);

    auto* button = h.Get("Button").GetComponent<UI::Button>();
    button->SetInteractable(false);
    h.Tap("Button");
    EXPECT_EQ(clicks, 2);
    button->SetInteractable(true);

    auto& group = h.Get("Button").AddComponent<UI::CanvasGroup>();
    group.SetInteractable(false);
    EXPECT_FALSE(h.IsInteractable("Button"));
    h.Tap("Button");
    EXPECT_EQ(clicks, 2);
    group.SetInteractable(true);

    // A full-screen blocker above swallows the tap.
    Node& blocker = Box(h.Scenes().ActiveScene()->Root(), "Blocker", {0, 0}, {0, 0});
    blocker.Transform().Stretch();
    EXPECT_FALSE(h.Tap("Button"));
    EXPECT_EQ(clicks, 2);
    blocker.Destroy();
    h.Tap("Button");
    EXPECT_EQ(clicks, 3);
}

class PointerLog : public Scene::Component,
                   public UI::IPointerDownHandler,
                   public UI::IPointerUpHandler,
                   public UI::IPointerClickHandler,
                   public UI::IBeginDragHandler,
                   public UI::IDragHandler,
                   public UI::IEndDragHandler {
public:
    void OnPointerDown(UI::PointerEventData& e) override { downTime = e.time, log += "down "; }
    void OnPointerUp(UI::PointerEventData& e) override { upTime = e.time, log += "up "; }
    void OnPointerClick(UI::PointerEventData&) override { log += "click "; }
    void OnBeginDrag(UI::PointerEventData&) override { log += "begin "; }
    void OnDrag(UI::PointerEventData& e) override { dragged += e.delta; }
    void OnEndDrag(UI::PointerEventData&) override { log += "end "; }
    std::string log;
    double downTime = -1, upTime = -1;
    Vector2 dragged;
};

TEST_F(InputTest, HoldCarriesTimestampsAndDragIsNoClick) {
    LoadWith([](Node& r) { Box(r, "Pad", {0, 0}, {400, 400}).AddComponent<PointerLog>(); });
    auto* log = h.Get("Pad").GetComponent<PointerLog>();
    h.StepFrames(3);
    h.Hold(h.Get("Pad"), 1.5);
    EXPECT_EQ(log->log, "down up click ");
    EXPECT_NEAR(log->upTime - log->downTime, 1.5, 1e-6);

    log->log.clear();
    h.Drag(h.Get("Pad"), {120, -40}, 6);
    EXPECT_EQ(log->log, "down begin up end ");
    // The move that starts the drag is its first step: the deltas add up to the whole way.
    EXPECT_NEAR(log->dragged.x, 120, 1e-3);
    EXPECT_NEAR(log->dragged.y, -40, 1e-3);
}

// The second tap of a quick double tap: on what the first tap left where it was, it counts; on
// what the first tap uncovered (a message closed over a shop's pack) or brought up (a question
// opened under the finger), it goes nowhere.
TEST_F(InputTest, QuickRepeatTapNeverReachesWhatTheFirstTapUncovered) {
    std::string clicked;
    LoadWith([&](Node& r) {
        const auto button = [&](Node& parent, const char* name, Vector2 at) -> UI::Button& {
            auto& b = Box(parent, name, at, {200, 100}).AddComponent<UI::Button>();
            b.OnClick().Add([&clicked, name] { clicked += std::string(name) + " "; });
            return b;
        };
        button(r, "Pack", {0, 0});
        button(r, "Ok", {0, 0}).OnClick().Add([&r] { r.Find("Ok")->SetActive(false); });
        button(r, "Far", {0, 400});
        button(r, "Again", {0, -400});
        button(r, "Open", {300, 0}).OnClick().Add([&r] { r.Find("Confirm")->SetActive(true); });
        button(r, "Confirm", {300, 0}).GetNode().SetActive(false);
    });
    h.Ui().LayoutNow();
    const Vector2 c{540, 960};
    auto& events = h.Ui().Events();
    const auto tap = [&](Vector2 at, double time) {
        events.PointerDown(0, at, time);
        events.PointerUp(0, at, time + 0.05);
        h.Ui().LayoutNow();
    };
    struct Case {
        const char* name;
        Vector2 first, second;
        double gap; // from the first tap's release to the second press
        const char* expected;
    };
    const Case cases[] = {
        {"repeat on what a closed message uncovered", c, c + Vector2{20, 10}, 0.06, "Ok "},
        {"a later tap there is a tap of its own", c, c, 0.5, "Ok Pack "},
        {"a quick tap elsewhere", c, c + Vector2{0, 400}, 0.06, "Ok Far "},
        {"repeat on the same button", c + Vector2{0, -400}, c + Vector2{0, -400}, 0.06,
         "Again Again "},
        {"repeat on a question opened under the finger", c + Vector2{300, 0},
         c + Vector2{300, 0}, 0.06, "Open "},
    };
    double time = 10;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        h.Get("Ok").SetActive(true);
        h.Get("Confirm").SetActive(false);
        clicked.clear();
        tap(k.first, time);
        tap(k.second, time + 0.05 + k.gap);
        EXPECT_EQ(clicked, k.expected);
        time += 5;
    }
}

} // namespace
