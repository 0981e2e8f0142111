/*
 * Tests the small reusable widgets: the text picker, the toggle button, and the wrappers around a
 * text and an image. Each widget is put together in code from plain nodes and then driven by
 * harness taps or direct calls. Results are read from the underlying text or image, so the tests
 * check what would be drawn and not just the widget's own state.
 */
#include <gtest/gtest.h>

#include "foundation/uikit/CustomWidgets.hpp"
#include "platform/render/Art.hpp"
#include "tests/foundation/uikit/LocalizedScreen.hpp"

using namespace Foundation::UiKit;
using Platform::Render::Color;
using Platform::Scene::Node;
using Tavrosk::MultiBuild::LanguageType;

namespace {

struct Widgets : LocalizedScreen {
    Platform::UI::Button& Arrow(Node& parent, const char* name, float x) {
        Node& n = parent.CreateChild(name);
        n.Transform().SetSizeDelta({80, 80});
        n.Transform().SetAnchoredPosition({x, 0});
        n.AddComponent<Platform::UI::Image>();
        return n.AddComponent<Platform::UI::Button>();
    }
    // Builds the picker on an inactive node and activates it last, so its label, arrows and
    // wrapping mode are in place when it wakes. The arrows sit 160 to either side of the centre,
    // far enough apart for a tap to hit only one.
    TextPicker& Picker(bool recursive) {
        Node& node = Root().CreateChild("Picker");
        node.Transform().SetSizeDelta({400, 80});
        node.SetActive(false);
        auto& picker = node.AddComponent<TextPicker>();
        picker._text = Platform::Scene::ComponentRef(
            node.CreateChild("Label").AddComponent<Platform::UI::Text>());
        picker._rightArrow = Platform::Scene::ComponentRef(Arrow(node, "Right", 160));
        picker._leftArrow = Platform::Scene::ComponentRef(Arrow(node, "Left", -160));
        picker._recursive = recursive;
        node.SetActive(true);
        return picker;
    }
};

TEST_F(Widgets, PickerStepsAndWrapsOnlyWhenRecursive) {
    struct Case {
        bool recursive;
        const char* taps; // R and L, in order
        int index;        // after the taps
        int events;
    };
    // With three items, wrapping RRR goes 1, 2, 0 and raises three events. Without wrapping it
    // goes 1, 2 and stays, so the third tap raises none; likewise L at index 0 changes nothing.
    const Case cases[] = {
        {true, "R", 1, 1},    {true, "RRR", 0, 3}, {true, "L", 2, 1},
        {false, "RRR", 2, 2}, {false, "L", 0, 0},  {false, "RL", 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.recursive ? "recursive " : "stops ") + c.taps);
        auto& picker = Picker(c.recursive);
        picker.SetItems({"3 players", "4 players", "5 players"});
        int events = 0;
        // Subscribed after SetItems, so that only the taps are counted.
        picker.IndexChanged().Add([&](int32_t) { ++events; });
        for (const char* t = c.taps; *t; ++t)
            ASSERT_TRUE(harness->Tap(*picker.GetNode().Find(*t == 'R' ? "Right" : "Left")));
        EXPECT_EQ(picker.GetItemIndex(), c.index);
        EXPECT_EQ(events, c.events);
        // The items start at 3 players, so index 2 must read "5 players".
        EXPECT_EQ(picker._text->GetText(), std::to_string(c.index + 3) + " players");
        // The next case builds another picker of the same name in the same place; this one must
        // not be left to take its taps.
        picker.GetNode().Destroy();
    }
}

TEST_F(Widgets, PickerShowsPersianDigitsAndToleratesNoItems) {
    Speak(LanguageType::Fa);
    auto& picker = Picker(true);
    picker.SetItems({"2", "4"});
    EXPECT_EQ(picker._text->GetText(), "۲");
    picker.SetItems({});
    EXPECT_EQ(picker._text->GetText(), "");
    // With no items there is no index to wrap to, even in a recursive picker; both steps must
    // leave it at 0.
    picker.Next();
    picker.Previous();
    EXPECT_EQ(picker.GetItemIndex(), 0);
}

TEST_F(Widgets, ToggleRaisesClicksAndShowsWhatItIsTold) {
    Node& node = Root().CreateChild("Toggle");
    node.Transform().SetSizeDelta({100, 100});
    auto& image = node.AddComponent<Platform::UI::Image>();
    auto& toggle = node.AddComponent<ToggleButton>();
    toggle._image = Platform::Scene::ComponentRef(image);
    toggle._on = Platform::Render::Art::Icon("check");
    toggle._off = Platform::Render::Art::Icon("close");
    int clicks = 0;
    toggle.Clicked().Add([&] { ++clicks; });
    // The owner decides the state: the toggle only reports a click, and the picture changes when
    // SetOn is called.
    toggle.SetOn(true);
    ASSERT_TRUE(harness->Tap(node));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image.GetSprite(), toggle._on) << "a click does not change the picture";
    toggle.SetOn(false);
    EXPECT_EQ(image.GetSprite(), toggle._off);
}

TEST_F(Widgets, TextRemembersItsFirstColourAndImageTakesEffects) {
    Node& node = Root().CreateChild("Label");
    auto& text = node.AddComponent<Platform::UI::Text>();
    text.SetColor(Color(0, 1, 0, 1));
    // The green set above is already there when the wrapper is added and first used, so green is
    // the colour it must return to.
    auto& custom = node.AddComponent<CustomText>();
    EXPECT_EQ(custom.Text(), &text);
    text.SetColor(Color(0, 0, 1, 1)); // after the first use: not the default
    custom.SetColor(Color(1, 0, 0, 1));
    EXPECT_EQ(text.GetColor(), Color(1, 0, 0, 1));
    custom.RevertToDefaultColor();
    EXPECT_EQ(text.GetColor(), Color(0, 1, 0, 1));

    Node& pictureNode = Root().CreateChild("Picture");
    auto& picture = pictureNode.AddComponent<Platform::UI::Image>();
    auto& customImage = pictureNode.AddComponent<CustomImage>();
    // Only grey is set; the other effects keep their defaults.
    Platform::UI::ImageEffects grey;
    grey.grey = 1;
    customImage.SetMaterial(grey);
    EXPECT_EQ(customImage.Image(), &picture);
    EXPECT_FLOAT_EQ(picture.Effects().grey, 1);
}

} // namespace
