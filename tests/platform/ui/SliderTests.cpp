/*
 * Checks that a slider's value, fill width and change event agree when it is set from code,
 * tapped, or set silently.
 */
#include <gtest/gtest.h>

#include "WidgetFixture.hpp"
#include "platform/ui/Slider.hpp"

namespace {

using namespace UiTests;
using SliderTest = PersistentFixture;

TEST_F(SliderTest, SetsItsValueAndFillAndFollowsATap) {
    Node& s = Area(root(), "Slider", {400, 40});
    Node& fill = s.CreateChild("Fill");
    fill.AddComponent<UI::Image>();
    auto& slider = s.AddComponent<UI::Slider>();
    slider.SetFillRect(&fill);
    float heard = -1;
    slider.OnValueChanged().Add([&](float v) { heard = v; });
    slider.SetValue(0.25f);
    EXPECT_EQ(heard, 0.25f);
    // A value of 0.25 on a 400-unit slider fills 100 units.
    EXPECT_NEAR(fill.Transform().WorldRect().width, 100, 1e-3);
    h.Tap(s); // the middle
    EXPECT_NEAR(slider.Value(), 0.5f, 1e-3);
    slider.SetValueWithoutNotify(2);
    // The value 2 is clamped to 1 without an event.
    EXPECT_EQ(slider.Value(), 1);
    EXPECT_NEAR(heard, 0.5f, 1e-3);
}

} // namespace
