/*
 * Builds a group of three toggles and records their change events in one string, so both the
 * events and their order are checked.
 */
#include <gtest/gtest.h>

#include <string>

#include "WidgetFixture.hpp"
#include "platform/ui/Toggle.hpp"

namespace {

using namespace UiTests;
using ToggleTest = ScreenFixture;

TEST_F(ToggleTest, ToggleGroupKeepsOneOnAndSetWithoutNotifyIsSilent) {
    LoadWith([](Node& r) {
        auto& group = r.CreateChild("Tabs").AddComponent<UI::ToggleGroup>();
        for (int i = 0; i < 3; ++i) {
            Node& t = Box(r,
                          i == 0   ? "T0"
                          : i == 1 ? "T1"
                                   : "T2",
                          {float(i * 200 - 200), 0}, {150, 100});
            auto& toggle = t.AddComponent<UI::Toggle>();
            toggle.SetGroup(&group);
            // Silent, and done before the listeners are added, so the record starts empty with T0
            // on.
            if (i == 0) toggle.SetIsOnWithoutNotify(true);
        }
    });
    std::string changes;
    for (const char* name : {"T0", "T1", "T2"})
        h.Get(name).GetComponent<UI::Toggle>()->OnValueChanged().Add(
            [&changes, name](bool on) { changes += std::string(name) + (on ? "+ " : "- "); });
    h.Tap("T1");
    // The toggle that loses its place reports first, then the one that was tapped.
    EXPECT_EQ(changes, "T0- T1+ ");
    h.Tap("T1"); // the one that is on stays on
    EXPECT_EQ(changes, "T0- T1+ ");
    h.Get("T2").GetComponent<UI::Toggle>()->SetIsOnWithoutNotify(true);
    EXPECT_EQ(changes, "T0- T1+ ");
    // The silent setter still keeps the group to one: T1 went off without an event.
    EXPECT_FALSE(h.Get("T1").GetComponent<UI::Toggle>()->IsOn());
}

} // namespace
