/*
 * Pins down the rules of Event: the order of listeners, what changes to the list mean while a
 * raise is under way, and who owns the listeners after copies and moves. Listeners append to a
 * shared string or vector, so one comparison shows both who was called and in which order. The
 * later tests cover lifetime: an event destroyed by its own listener, and subscriptions that end
 * before or after their event.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.hpp"

using Platform::Core::Event;

namespace {

TEST(Event, ListenersRunInTheOrderAddedUntilRemoved) {
    Event<const std::string&, int> event;
    std::vector<std::string> heard;
    EXPECT_FALSE(event.HasListeners());
    event.Raise("nobody", 0);
    const auto first = event.Add(
        [&](const std::string& s, int n) { heard.push_back(s + "1:" + std::to_string(n)); });
    event.Add([&](const std::string& s, int n) { heard.push_back(s + "2:" + std::to_string(n)); });
    EXPECT_EQ(event.ListenerCount(), 2u);
    event.Raise("a", 7);
    // Remove tells whether it found the listener, so a second removal and an unknown id both
    // return false.
    EXPECT_TRUE(event.Remove(first));
    EXPECT_FALSE(event.Remove(first));
    EXPECT_FALSE(event.Remove(12345));
    event.Raise("b", 8);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1:7", "a2:7", "b2:8"}));
    event.RemoveAll();
    EXPECT_FALSE(event.HasListeners());
    EXPECT_EQ(event.ListenerCount(), 0u);
    event.Raise("c", 9);
    EXPECT_EQ(heard.size(), 3u);
}

// What listener "a" does to the list while the event is raised (listeners "a", "b", "c" each
// append their name).
TEST(Event, ChangesDuringARaise) {
    using Ids = std::vector<Event<>::ListenerId>;
    struct Case {
        const char* name;
        std::function<void(Event<>&, Ids&, std::string&)> during;
        std::string first;  // heard in the raise where it happens
        std::string second; // heard in the raise after it
    };
    // A removal takes effect at once, even for listeners the current raise has not reached:
    // removing "c" gives "ab", and removing all gives just "a". An addition waits for the next
    // raise, so "d" is first heard in the second one.
    const Case cases[] = {
        {"remove itself", [](Event<>& e, Ids& ids, std::string&) { e.Remove(ids[0]); }, "abc",
         "bc"},
        {"remove a later one", [](Event<>& e, Ids& ids, std::string&) { e.Remove(ids[2]); }, "ab",
         "ab"},
        {"remove all", [](Event<>& e, Ids&, std::string&) { e.RemoveAll(); }, "a", ""},
        {"add one",
         [](Event<>& e, Ids& ids, std::string& heard) {
             // Listener "a" runs in both raises; the size check lets it add "d" in the first one
             // only.
             if (ids.size() == 3) ids.push_back(e.Add([&heard] { heard += 'd'; }));
         },
         "abc", "abcd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Event<> event;
        std::string heard;
        Ids ids;
        // The ids are captured by reference because the list is still being filled here. All three
        // are present by the time of the raise.
        ids.push_back(event.Add([&] {
            heard += 'a';
            c.during(event, ids, heard);
        }));
        ids.push_back(event.Add([&] { heard += 'b'; }));
        ids.push_back(event.Add([&] { heard += 'c'; }));
        event.Raise();
        EXPECT_EQ(heard, c.first);
        heard.clear();
        event.Raise();
        EXPECT_EQ(heard, c.second);
    }
}

TEST(Event, AListenerAddedDuringARaiseIsHeardFromTheNextOneEvenANestedOne) {
    Event<int> event;
    std::vector<std::string> heard;
    bool added = false;
    // Raise 0 calls this listener, which adds the late one and raises 1 from inside. The nested
    // raise began after the addition, so it reaches the late listener; the outer one began before
    // it, so "late 0" is never heard.
    event.Add([&](int depth) {
        heard.push_back("outer " + std::to_string(depth));
        if (added) return;
        added = true;
        event.Add([&](int d) { heard.push_back("late " + std::to_string(d)); });
        event.Raise(depth + 1);
    });
    event.Raise(0);
    EXPECT_EQ(heard, (std::vector<std::string>{"outer 0", "outer 1", "late 1"}));
}

TEST(Event, AListenerMayDestroyTheEvent) {
    auto event = std::make_unique<Event<>>();
    int later = 0;
    auto owner = std::make_shared<int>(0);
    event->Add([&event, owner] { event.reset(); }); // the lambda's captures outlive the call
    event->Add([&] { ++later; });
    // The event is destroyed while this call is still running, so the raise must stop without
    // reaching the second listener.
    event->Raise();
    EXPECT_EQ(event, nullptr);
    EXPECT_EQ(later, 0);
    // Back to one owner: the destroyed listener has let go of its copy.
    EXPECT_EQ(owner.use_count(), 1);
}

TEST(Event, CopiesAndMovesKeepTheirOwnListeners) {
    Event<> original;
    std::string heard;
    const auto id = original.Add([&] { heard += 'o'; });
    Event<> copy = original;
    // An id given by the original is valid in the copy too, but removing it there leaves the
    // original's listener in place.
    EXPECT_TRUE(copy.Remove(id));
    original.Raise();
    copy.Raise();
    EXPECT_EQ(heard, "o");

    Event<> moved = std::move(original);
    moved.Raise();
    EXPECT_EQ(heard, "oo");
    EXPECT_EQ(moved.Add([] {}), id + 1); // ids keep counting after a move
}

// A subscription removes its listener when it goes, follows its event through a move, and does
// nothing once the event is gone.
TEST(Event, ASubscriptionListensExactlyWhileItLives) {
    std::string heard;
    auto event = std::make_unique<Event<>>();
    {
        auto subscription = event->Subscribe([&] { heard += 's'; });
        EXPECT_TRUE(subscription.IsActive());
        event->Raise();
    }
    event->Raise();
    EXPECT_EQ(heard, "s");
    EXPECT_FALSE(event->HasListeners());

    auto kept = event->Subscribe([&] { heard += 'k'; });
    Platform::Core::Subscription taken = std::move(kept);
    EXPECT_FALSE(kept.IsActive());
    // The listener and its subscription move over to the new event. Resetting the subscription
    // therefore removes the listener from there, and the second raise adds nothing to "sk".
    Event<> moved = std::move(*event);
    moved.Raise();
    taken.Reset();
    moved.Raise();
    EXPECT_EQ(heard, "sk");

    auto outlived = moved.Subscribe([&] { heard += 'x'; });
    event.reset();
    {
        // Takes the listeners over and dies at the closing brace, so the subscription's event is
        // gone although the variable it was moved from is still in scope.
        Event<> gone = std::move(moved);
    }
    outlived.Reset(); // its event is gone: nothing to remove, nothing touched
    EXPECT_FALSE(outlived.IsActive());
}

} // namespace
