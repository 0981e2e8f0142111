// The menu's prompt queue: order, requirements asked when the walk reaches a prompt, waiting for
// each prompt to complete, one runner at a time, the menu event and disposal.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "menu/prompts/MenuConditionalFeaturesHandler.hpp"
#include "menu/prompts/MenuEventsManager.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/MainLoop.hpp"

namespace {

using namespace Scenes::MainMenu::ConditionalFeatures;

// A prompt whose dialog the test closes: it records when it was shown.
struct Prompt final : MenuConditionalFeature {
    Prompt(std::string type, std::vector<std::string>& shown, bool awaitable = true)
        : type(std::move(type)), shown(shown), awaitable(awaitable) {}
    std::string Type() const override { return type; }
    bool IsAwaitable() const override { return awaitable; }
    bool MeetsRequirements() override {
        ++asked;
        return wanted;
    }
    void ShowConditionalFeature() override {
        shown.push_back(type);
        open = true;
    }
    void Close() {
        open = false;
        Complete();
    }
    std::string type;
    std::vector<std::string>& shown;
    bool awaitable;
    bool wanted = true;
    bool open = false;
    int asked = 0;
};

struct PromptQueue : ::testing::Test {
    Platform::Async::MainLoop loop{std::make_shared<Platform::Async::ManualGameClock>()};
    std::shared_ptr<MenuEventsManager> events = std::make_shared<MenuEventsManager>();
    std::unique_ptr<MenuConditionalFeaturesHandler> queue =
        std::make_unique<MenuConditionalFeaturesHandler>(events);
    std::vector<std::string> shown;
    std::shared_ptr<Prompt> name = std::make_shared<Prompt>("UserInfoDialog", shown);
    std::shared_ptr<Prompt> rate = std::make_shared<Prompt>("RateUsDialog", shown);
    std::shared_ptr<Prompt> coins = std::make_shared<Prompt>("EarnCoinDialog", shown);

    PromptQueue() { loop.Frames().StartDriving(60); }
    void Frames(int n = 1) { loop.Advance(loop.Frames().FrameInterval() * n); }
    void QueueAll() {
        queue->AddConditionalFeature(name);
        queue->AddConditionalFeature(rate);
        queue->AddConditionalFeature(coins);
    }
};

TEST_F(PromptQueue, ShowsQualifyingPromptsOneAfterAnotherInTheirOrder) {
    QueueAll();
    auto run = queue->ShowConditionalFeatures();
    Frames(5);
    EXPECT_EQ(shown, (std::vector<std::string>{"UserInfoDialog"}));
    // The next prompt's requirement is asked only once the walk reaches it.
    EXPECT_EQ(rate->asked, 0);
    rate->wanted = false;
    name->Close();
    Frames(2);
    EXPECT_EQ(shown, (std::vector<std::string>{"UserInfoDialog", "EarnCoinDialog"}));
    EXPECT_EQ(rate->asked, 1);
    EXPECT_FALSE(name->IsComplete()); // set back once the queue moved on
    coins->Close();
    Frames(2);
    EXPECT_TRUE(run.IsCompleted());
    EXPECT_TRUE(queue->Features().empty()); // skipped prompts are dropped too
}

TEST_F(PromptQueue, NothingQualifyingOpensNothingAndEmptiesTheQueue) {
    QueueAll();
    for (auto* p : {name.get(), rate.get(), coins.get()})
        p->wanted = false;
    auto run = queue->ShowConditionalFeatures();
    EXPECT_TRUE(run.IsCompleted());
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(queue->Features().empty());
}

TEST_F(PromptQueue, APromptQueuedTwiceIsQueuedOnce) {
    queue->AddConditionalFeature(coins);
    queue->AddConditionalFeature(coins);
    EXPECT_EQ(queue->Features().size(), 1u);
}

TEST_F(PromptQueue, APromptThatIsNotAwaitedLetsTheWalkGoOn) {
    auto quick = std::make_shared<Prompt>("Quick", shown, false);
    queue->AddConditionalFeature(quick);
    queue->AddConditionalFeature(coins);
    auto run = queue->ShowConditionalFeatures();
    EXPECT_EQ(shown, (std::vector<std::string>{"Quick", "EarnCoinDialog"}));
    coins->Close();
    Frames(2);
    EXPECT_TRUE(run.IsCompleted());
}

// Two starts (the menu's start and a menu event) never show prompts side by side: the later
// runs wait for the first, and a prompt queued again while it walks is shown once.
TEST_F(PromptQueue, OneRunnerShowsOnePromptAtATime) {
    QueueAll();
    auto first = queue->ShowConditionalFeatures();
    events->TriggerMenuEvents();
    auto third = queue->ShowConditionalFeatures();
    Frames(3);
    EXPECT_EQ(shown, (std::vector<std::string>{"UserInfoDialog"}));
    name->Close();
    Frames(2);
    // The avatar purchase queues the earn-coin prompt again while the first run still walks.
    queue->AddConditionalFeature(coins);
    rate->Close();
    Frames(2);
    coins->Close();
    Frames(2);
    EXPECT_TRUE(first.IsCompleted());
    EXPECT_TRUE(third.IsCompleted());
    EXPECT_FALSE(queue->IsRunning());
    EXPECT_EQ(shown,
              (std::vector<std::string>{"UserInfoDialog", "RateUsDialog", "EarnCoinDialog"}));
    // Queued after the runs ended, it waits for the next run.
    queue->AddConditionalFeature(coins);
    Frames(2);
    EXPECT_EQ(shown.size(), 3u);
    auto next = queue->ShowConditionalFeatures();
    EXPECT_EQ(shown.back(), "EarnCoinDialog");
    EXPECT_EQ(shown.size(), 4u);
    coins->Close();
    Frames(2);
    EXPECT_TRUE(next.IsCompleted());
}

TEST_F(PromptQueue, ASinglePromptByTypeLeavesTheQueueWhenShownAndStaysWhenNotWanted) {
    QueueAll();
    rate->wanted = false;
    auto notWanted = queue->ShowConditionalFeature("RateUsDialog");
    EXPECT_TRUE(notWanted.IsCompleted());
    EXPECT_EQ(queue->Features().size(), 3u);
    auto missing = queue->ShowConditionalFeature("WheelOfFortune");
    EXPECT_TRUE(missing.IsCompleted());
    auto one = queue->ShowConditionalFeature("EarnCoinDialog");
    EXPECT_EQ(shown, (std::vector<std::string>{"EarnCoinDialog"}));
    coins->Close();
    Frames(2);
    EXPECT_TRUE(one.IsCompleted());
    EXPECT_EQ(queue->Features().size(), 2u);
}

TEST_F(PromptQueue, DisposingEndsAWaitingRunAndStopsListeningToTheMenuEvent) {
    QueueAll();
    auto run = queue->ShowConditionalFeatures();
    queue->Dispose();
    Frames(2);
    EXPECT_TRUE(run.IsCompleted());
    EXPECT_FALSE(events->OnMenuEventsTriggered().HasListeners());
    queue.reset();
    Frames(2);
    EXPECT_EQ(shown.size(), 1u);
}

} // namespace
