/*
 * Drives analytics events through a signal bus and checks what three recording services receive.
 * Install binds the bus, installs the services with a routing table, polls the loop and wipes the
 * recordings, so it has to run before the manager is resolved or an event is fired. Each fixture
 * test then switches the manager on, fires event models and reads the strings the recorders kept.
 * The last test needs no bus and queries the name table and the routing table directly.
 */
#include <gtest/gtest.h>

#include "foundation/analytics/Analytics.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/di/SignalBus.hpp"

using namespace Foundation::Analytics;
using Platform::Services::RecordingAnalytics;

namespace {

struct AnalyticsFixture : ::testing::Test {
    // The clock is declared before the loop because members are initialised in declaration order
    // and the loop is built from it.
    std::shared_ptr<Platform::Async::ManualGameClock> clock =
        std::make_shared<Platform::Async::ManualGameClock>();
    Platform::Async::MainLoop loop{clock};
    std::shared_ptr<Platform::DI::Context> project = Platform::DI::Context::CreateProject();
    std::shared_ptr<Platform::DI::SignalBus> bus = std::make_shared<Platform::DI::SignalBus>();
    std::shared_ptr<RecordingAnalytics> game = std::make_shared<RecordingAnalytics>();
    std::shared_ptr<RecordingAnalytics> app = std::make_shared<RecordingAnalytics>();
    std::shared_ptr<RecordingAnalytics> attribution = std::make_shared<RecordingAnalytics>();

    void Install(std::vector<AnalyticsProviderEventTypes> routing) {
        project->BindInstance(bus);
        InstallAnalytics(*project, AnalyticsServices{game, app, attribution, "key"},
                         AnalyticsEventNamesContainer::Default(),
                         std::make_shared<AnalyticsProvidersContainer>(std::move(routing)));
        loop.Poll(); // the app service's dependency check
        // Whatever the services recorded during installation is dropped, so sizes and indices in
        // the tests count from the first fired event.
        game->Calls.clear();
        app->Calls.clear();
        attribution->Calls.clear();
    }
    // Resolves anew on each call. Setting IsActive through one call affects later events because
    // the context hands back the manager that listens on the bus.
    AnalyticsManager& Manager() { return *project->Resolve<AnalyticsManager>(); }
    // Joins the calls service by service (game, app, attribution), not in the order they happened,
    // which is enough for checking that nobody received anything.
    std::vector<std::string> All() {
        std::vector<std::string> all;
        for (auto* r : {game.get(), app.get(), attribution.get()})
            for (auto& c : r->Calls)
                all.push_back(c);
        return all;
    }
};

// GameInit is left out on purpose of the routing used below, so firing it shows that an unrouted
// type reaches no service.
const std::vector<AnalyticsEventType> kPrizeAndPurchase = {
    AnalyticsEventType::WinPrize, AnalyticsEventType::SinglePackagePurchase,
    AnalyticsEventType::ShopPageOpened, AnalyticsEventType::LeagueUp};

TEST_F(AnalyticsFixture, NothingIsSentUntilTheManagerIsSwitchedOn) {
    Install({{AnalyticsProviderType::GameplayAnalytics, kPrizeAndPurchase}});
    FireEvent(*bus, std::make_shared<AnalyticsIntEventModel>(AnalyticsEventType::WinPrize, "Prize",
                                                             40, false));
    EXPECT_TRUE(All().empty());
    Manager().IsActive = true;
    // The same event is fired again after activation. A count of 1 rather than 2 shows that the
    // earlier one was dropped, not queued.
    FireEvent(*bus, std::make_shared<AnalyticsIntEventModel>(AnalyticsEventType::WinPrize, "Prize",
                                                             40, false));
    EXPECT_EQ(game->Calls.size(), 1u);
}

TEST_F(AnalyticsFixture, EachProviderGetsItsOwnFormOfEveryKindOfEvent) {
    Install({{AnalyticsProviderType::GameplayAnalytics, kPrizeAndPurchase},
             {AnalyticsProviderType::AppAnalytics, kPrizeAndPurchase},
             {AnalyticsProviderType::Attribution, kPrizeAndPurchase}});
    Manager().IsActive = true;
    auto prize =
        std::make_shared<AnalyticsIntEventModel>(AnalyticsEventType::WinPrize, "Prize", 40, false);
    // The postfix joins the name without a separator: WinPrize becomes
    // WinPrizeNetwork.Rooms.NormalRoomConfig, and the parameter name follows after a colon.
    prize->AddPostfixToEventName("Network.Rooms.NormalRoomConfig");
    FireEvent(*bus, prize);
    FireEvent(*bus, std::make_shared<AnalyticsIntEventModel>(
                        AnalyticsEventType::SinglePackagePurchase, "Price", 5000, true));
    FireEvent(*bus, std::make_shared<AnalyticsStringEventModel>(AnalyticsEventType::ShopPageOpened,
                                                                "Value", "Coin"));
    FireEvent(*bus, std::make_shared<AnalyticsBaseEventModel>(AnalyticsEventType::LeagueUp));
    FireEvent(*bus, std::make_shared<AnalyticsBaseEventModel>(AnalyticsEventType::GameInit));
    // Five events were fired but four are expected, since GameInit is not routed. ASSERT stops the
    // test here because the lines below index into the list.
    ASSERT_EQ(game->Calls.size(), 4u);
    EXPECT_NE(game->Calls[0].find("WinPrizeNetwork.Rooms.NormalRoomConfig:Prize"),
              std::string::npos);
    // A string event puts its value before its parameter name: Coin, then Value.
    EXPECT_NE(game->Calls[2].find("ShopPageOpened:Coin:Value"), std::string::npos);
    EXPECT_NE(game->Calls[3].find("NOT_IMPLEMENTED_LeagueUp"), std::string::npos);
    ASSERT_EQ(attribution->Calls.size(), 4u);
    // Index 1 is the purchase, the second event fired. Attribution gets it in a revenue form,
    // while the app service gets the same model without one.
    EXPECT_NE(attribution->Calls[1].find("revenue"), std::string::npos) << attribution->Calls[1];
    ASSERT_EQ(app->Calls.size(), 4u);
    EXPECT_EQ(app->Calls[1].find("revenue"), std::string::npos) << "an ordinary event elsewhere";
    EXPECT_NE(app->Calls[0].find("WinPrizeNetwork.Rooms.NormalRoomConfig"), std::string::npos);
}

TEST_F(AnalyticsFixture, AnUnavailableAppServiceDropsItsEvents) {
    // Has to be set before Install, because the dependency check runs in the poll inside it.
    app->Status = Platform::Services::DependencyStatus::UnavailableOther;
    Install({{AnalyticsProviderType::AppAnalytics, kPrizeAndPurchase}});
    Manager().IsActive = true;
    FireEvent(*bus, std::make_shared<AnalyticsBaseEventModel>(AnalyticsEventType::WinPrize));
    EXPECT_TRUE(app->Calls.empty());
}

TEST(AnalyticsAssets, NamesAndRouting) {
    auto names = AnalyticsEventNamesContainer::Default();
    EXPECT_EQ(names->GetEventNameByType(AnalyticsEventType::GameInit), "GameInit");
    EXPECT_EQ(names->GetEventNameByType(AnalyticsEventType::SharedToFriend),
              "NOT_IMPLEMENTED_SharedToFriend");
    AnalyticsProvidersContainer routing(
        {{AnalyticsProviderType::Logger, {AnalyticsEventType::Winner}}});
    // A provider without a routing entry yields an empty list instead of an error.
    EXPECT_TRUE(routing.GetProviderEventTypes(AnalyticsProviderType::Attribution).empty());
    EXPECT_EQ(routing.GetProviderEventTypes(AnalyticsProviderType::Logger).size(), 1u);
}

} // namespace
