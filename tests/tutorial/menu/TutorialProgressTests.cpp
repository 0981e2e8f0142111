// The first run's progress handler against the loopback event server: a step is kept on the
// device at once and reported; only an accepted report moves the server's step.
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "realtime/socketapi/ServerServices.hpp"
#include "testing/support/TempFolder.hpp"
#include "tests/realtime/event/EventTestFixture.hpp"
#include "tutorial/game/TutorialContent.hpp"
#include "tutorial/menu/TutorialProgressHandlers.hpp"

namespace {

using EventTests::EventFixture;
using Testing::FakeServer::Event::ApiReply;
using Tutorial::OnlineTutorialHandler;

// The key under which the fake server's handler for step reports is installed.
constexpr int kUpdateTutorialStep = 4;

// Each test gets a user at step 2, server services over the fixture's socket and a preference
// store in a temporary folder, so cached steps do not reach the real preferences.
struct TutorialProgress : EventFixture {
    Testing::Support::TempFolder temp;
    std::shared_ptr<Platform::Storage::PreferenceStore> store;
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> data =
        std::make_shared<Foundation::InitData::ClientInitDataContainer>();
    std::unique_ptr<Network::Socket::ServerServices> services;
    std::shared_ptr<Network::Socket::IServerServices> shared;
    std::vector<std::string> sent;

    void SetUp() override {
        EventFixture::SetUp();
        store = std::make_shared<Platform::Storage::PreferenceStore>(temp.Path() / "prefs.json");
        // The store is set through a static call and would outlive the fixture, which is why
        // TearDown sets it back to null.
        Foundation::Settings::ClientOfflineDataContainer::UseStore(store);
        NetworkAdapter::Entities::UserDto u;
        u.tutorial_step = 2;
        data->SetUser(u);
        services = std::make_unique<Network::Socket::ServerServices>(*socket);
        // The empty deleter makes this a view without ownership: the unique_ptr above deletes the
        // object, so the shared pointer must not be used once services is reset.
        shared = std::shared_ptr<Network::Socket::IServerServices>(services.get(), [](auto*) {});
        StartConnected();
    }
    // Released in reverse order: first the non-owning pointer, then the services built on the
    // socket, and the base fixture last.
    void TearDown() override {
        shared.reset();
        services.reset();
        Foundation::Settings::ClientOfflineDataContainer::UseStore(nullptr);
        EventFixture::TearDown();
    }
    // One argument picks both the page content and the final flag, which is true for variant 0
    // only, so the two cannot disagree.
    std::shared_ptr<OnlineTutorialHandler> Handler(int32_t variant) {
        return std::make_shared<OnlineTutorialHandler>(data, Tutorial::Content::InMenu(variant),
                                                       shared, nullptr, variant == 0);
    }
    // Records the JSON of each request before replying. The reply is captured by value, so a test
    // may install another one by calling this again.
    void Answer(ApiReply reply) {
        events->SetHandler(kUpdateTutorialStep, [this, reply](const auto& request) {
            sent.push_back(request.dataJson);
            return reply;
        });
    }
    // This is the client's own copy of the user's step, the value the handler changes after an
    // accepted report.
    int32_t ServerStep() const { return data->User()->tutorial_step; }
};

struct ReportCase {
    const char* name;
    ApiReply reply;
    int32_t serverStepAfter;
};

TEST_F(TutorialProgress, AStepIsKeptOnTheDeviceAndTheServerStepFollowsOnlyAnAcceptedReport) {
    const std::vector<ReportCase> cases = {
        {"accepted", ApiReply::Data(R"({"TrophyPrize":0,"CoinPrize":0})"), 5},
        {"refused", ApiReply::Error("not allowed"), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both steps are put back for each case. Left at 5 by the accepted case, the user's step
        // would keep the second report from being sent at all.
        auto u = *data->User();
        u.tutorial_step = 2;
        data->SetUser(u);
        OnlineTutorialHandler::SetCachedInMenuTutorialStep(0);
        sent.clear();
        Answer(c.reply);
        auto handler = Handler(0);
        handler->SetActiveScenarioStep(5);
        // Checked before the reply is waited for, which shows that the device's copy does not
        // depend on the server.
        EXPECT_EQ(OnlineTutorialHandler::CachedInMenuTutorialStep(), 5);
        ASSERT_TRUE(RunUntil([&] { return handler->LastReport().IsCompleted(); }));
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], R"({"Step":5,"Finish":false})");
        EXPECT_EQ(ServerStep(), c.serverStepAfter);
        // The active step is the larger of the two, so a refused report loses nothing.
        EXPECT_EQ(handler->GetActiveScenarioStep(), 5);
    }
}

TEST_F(TutorialProgress, TheOldVariantReportsTheLastPageAsFinishedAndAStepAlreadyHeldIsNotSent) {
    Answer(ApiReply::Data(R"({"TrophyPrize":0,"CoinPrize":0})"));
    auto handler = Handler(0);
    handler->SetActiveScenarioStep(8);
    ASSERT_TRUE(RunUntil([&] { return handler->LastReport().IsCompleted(); }));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], R"({"Step":8,"Finish":true})");
    // Step 3 is below the 8 just accepted, so no second request may go out.
    handler->SetActiveScenarioStep(3);
    // Gives a request time to arrive, so that the unchanged count really shows that none was sent.
    Flush();
    EXPECT_EQ(sent.size(), 1u) << "the server holds step 8 already";
    EXPECT_FALSE(handler->ShouldShowOnAwake());
}

TEST_F(TutorialProgress, AReportThatFailsLeavesTheServerStep) {
    // The reply is held back, so the report can end only through its time limit. Moving the clock
    // on by 10001 ms takes it past that limit.
    Answer(ApiReply::Held());
    auto handler = Handler(1);
    handler->SetActiveScenarioStep(3);
    Advance(std::chrono::milliseconds(10001));
    ASSERT_TRUE(RunUntil([&] { return handler->LastReport().IsCompleted(); }));
    EXPECT_EQ(ServerStep(), 2);
    EXPECT_EQ(OnlineTutorialHandler::CachedInMenuTutorialStep(), 3);
}

} // namespace
