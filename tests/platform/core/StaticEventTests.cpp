/*
 * Checks that StaticEvent gives each derived hub its own list of listeners, reached through static
 * calls without an object. Because these lists outlive the test, it takes out everything it
 * registered before it ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/StaticEvent.hpp"

namespace {

struct OnFirst : Platform::Core::StaticEvent<OnFirst, const std::string&> {};
struct OnSecond : Platform::Core::StaticEvent<OnSecond, const std::string&> {};

// Two hubs of one signature keep lists of their own; a listener may leave while it is called.
TEST(StaticEvent, EachHubHasItsOwnListeners) {
    std::vector<std::string> heard;
    // Declared before registering because the listener reads it by reference when called, and by
    // then it holds the real id.
    OnFirst::Id once = 0;
    once = OnFirst::Register([&](const std::string& s) {
        heard.push_back("once:" + s);
        OnFirst::UnRegister(once);
    });
    const auto first = OnFirst::Register([&](const std::string& s) { heard.push_back("1:" + s); });
    const auto second =
        OnSecond::Register([&](const std::string& s) { heard.push_back("2:" + s); });
    EXPECT_EQ(OnFirst::Count(), 2u);
    EXPECT_EQ(OnSecond::Count(), 1u);

    OnFirst::Invoke("a");
    OnFirst::Invoke("b");
    OnSecond::Invoke("c");
    EXPECT_EQ(heard, (std::vector<std::string>{"once:a", "1:a", "1:b", "2:c"}));

    // These listeners refer to the local vector, so they must not stay registered once the test
    // returns.
    OnFirst::UnRegister(first);
    OnSecond::UnRegister(second);
    EXPECT_EQ(OnFirst::Count() + OnSecond::Count(), 0u);
    OnFirst::Invoke("d");
    EXPECT_EQ(heard.size(), 4u);
}

} // namespace
