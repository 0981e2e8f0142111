// The session's matchmaking: pushed trackers become left and joined participants, the
// presenters' outcome tables for catalog and friendly matches, the fail timer (none for a wait
// without limit), and the guards of cancel. The road through the server is in the online
// room's tests.
#include <gtest/gtest.h>

#include "online/matchmaking/MatchMaking.hpp"
#include "platform/async/MainLoop.hpp"

namespace {

using namespace Network::Game::Matchmaking;
using namespace NetworkAdapter::Entities;
using namespace std::chrono_literals;

// The bot flag matters because the friendly presenter does not count bots as people.
MatchParticipant P(const std::string& id, bool bot = false) {
    MatchParticipant p;
    p.userId = id;
    p.Isbot = bot;
    return p;
}

MatchMakingTracker T(std::vector<MatchParticipant> people, bool matched = false,
                     bool ended = false) {
    MatchMakingTracker t;
    t.participants = std::move(people);
    t.matched = matched;
    t.ended = ended;
    return t;
}

// Trackers are handed in directly and the manual clock moves only when a test advances it, so no
// server and no real waiting are involved. The loop is declared first so that it exists before the
// matchmaking and outlives it.
struct Fixture : ::testing::Test {
    Platform::Async::MainLoop loop{std::make_shared<Platform::Async::ManualGameClock>()};
    std::shared_ptr<MatchMaking> matchMaking =
        std::make_shared<MatchMaking>(nullptr, RoomSocketSettings{});
    std::vector<std::string> log;
    int failed = 0;
    std::exception_ptr failure;
    void SetUp() override {
        matchMaking->SetupPresenterCallBacks(
            [this](const MatchParticipant& p) { log.push_back("+" + *p.userId); },
            [this](const MatchParticipant& p) { log.push_back("-" + *p.userId); }, {},
            [this] { log.push_back("canceled"); }, [this] { log.push_back("refused"); },
            [this](std::exception_ptr e) {
                // Counts as well as keeps the exception, so a test can tell a single failure from
                // a repeated one.
                ++failed;
                failure = e;
            });
    }
};

TEST_F(Fixture, TrackersBecomeLeftThenJoinedParticipantsEachReportedOnce) {
    matchMaking->CreatePwfMatchMaking("tr-1", 60s);
    matchMaking->OnMatchMakingTrackerReceived(T({P("a"), P("b")}));
    matchMaking->OnMatchMakingTrackerReceived(T({P("a"), P("b")}));
    matchMaking->OnMatchMakingTrackerReceived(T({P("c"), P("b"), P("d")}));
    // The first tracker adds a and b, and its repeat adds nothing. The third is compared with {a,
    // b}: a is missing and is reported first, then c and d join, while b stays silent in both.
    EXPECT_EQ(log, (std::vector<std::string>{"+a", "+b", "-a", "+c", "+d"}));
    EXPECT_EQ(matchMaking->LastParticipants().size(), 3u);
    EXPECT_EQ(matchMaking->MatchId(), "tr-1");
}

TEST_F(Fixture, TheFriendlyPresenterNeedsTwoPeople) {
    // Only people count, not bots. Two people and matched make the match, even before ended. One
    // person with a bot fails as NoUserFound although matched is set. Two people whose search
    // ended unmatched fail for another reason, and one person in a search still running gives no
    // outcome yet.
    const struct {
        std::vector<MatchParticipant> people;
        bool matched, ended;
        bool made, failed, noUser;
    } cases[] = {
        {{P("a"), P("b"), P("x", true)}, true, false, true, false, false},
        {{P("a"), P("x", true)}, true, true, false, true, true},
        {{P("a")}, false, true, false, true, true},
        {{P("a"), P("b")}, false, true, false, true, false},
        {{P("a")}, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        failed = 0;
        failure = nullptr;
        matchMaking->CreatePwfMatchMaking("tr-2", 60s);
        int made = 0;
        // The matchmaking object outlives the round, while the handler refers to this round's
        // counter, so it has to be removed before the counter goes out of scope.
        auto id = matchMaking->TrackerMatched.Add([&](auto) { ++made; });
        matchMaking->OnMatchMakingTrackerReceived(T(c.people, c.matched, c.ended));
        matchMaking->TrackerMatched.Remove(id);
        EXPECT_EQ(made == 1, c.made);
        EXPECT_EQ(failed == 1, c.failed);
        bool noUser = false;
        // An exception_ptr can be examined only by rethrowing it. Other exception types fall into
        // the catch-all and leave noUser false.
        if (failure) try {
                std::rethrow_exception(failure);
            } catch (const NoUserFoundException& e) {
                noUser = std::string(e.what()) == "NoUserFound";
            } catch (...) {
            }
        EXPECT_EQ(noUser, c.noUser);
    }
}

TEST_F(Fixture, TheCatalogPresenterFailsOnMatchedAloneAndItsTimerAfterTheGrace) {
    // No REST services: the request fails at once.
    matchMaking->CreateNormalMatchMaking(1, 10s);
    EXPECT_EQ(failed, 1);
    // The room id is kept even though the request failed.
    EXPECT_EQ(matchMaking->onlineRoomId, 1);

    auto presenter = std::make_shared<NormalMatchMakingPresenter>(nullptr, 10s);
    int fails = 0, made = 0;
    presenter->TrackerFailed = [&](std::exception_ptr) { ++fails; };
    presenter->MatchMakingTrackerMatched.Add([&](auto) { ++made; });
    presenter->StartFailTimer();
    presenter->TrackerReceived(T({P("a")}));
    // The limit is 10 s plus 5 s of grace, so nothing may happen at 14 s and the failure comes at
    // 15 s. The tracker with one participant does not stop the timer.
    loop.Advance(14s);
    EXPECT_EQ(fails, 0);
    loop.Advance(1s);
    EXPECT_EQ(fails, 1) << "time-out plus five seconds";

    auto early = std::make_shared<NormalMatchMakingPresenter>(nullptr, 10s);
    early->TrackerFailed = [&](std::exception_ptr) { ++fails; };
    // Here matched needs ended beside it, unlike in a friendly match, where matched alone is
    // enough.
    early->TrackerReceived(T({P("a")}, true, false));
    EXPECT_EQ(fails, 2) << "matched without ended fails at once";

    auto good = std::make_shared<NormalMatchMakingPresenter>(nullptr, 10s);
    good->MatchMakingTrackerMatched.Add([&](auto) { ++made; });
    good->StartFailTimer();
    // One person and a bot are enough for a catalog match. The outcome also stops the timer, so a
    // late failure cannot follow it.
    good->TrackerReceived(T({P("a"), P("b", true)}, true, true));
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(good->FailTimerRunning());
}

TEST_F(Fixture, AWaitWithoutLimitHasNoFailTimer) {
    auto presenter =
        std::make_shared<NormalMatchMakingPresenter>(nullptr, Platform::Async::Duration::max());
    // The longest duration means no limit, so the timer is left off instead of being given a
    // deadline.
    presenter->StartFailTimer();
    EXPECT_FALSE(presenter->FailTimerRunning()) << "adding the grace would overflow";
}

TEST_F(Fixture, CancelBeforeTheMatchIdFailsWithoutACall) {
    // Nothing was created, so there is no match id to cancel. The failure arrives through the
    // returned task, and neither the canceled nor the refused callback runs.
    auto cancel = matchMaking->CancelMatchMaking();
    loop.Poll();
    ASSERT_TRUE(cancel.IsCompleted());
    EXPECT_THROW(cancel.GetResult(), std::logic_error);
    EXPECT_TRUE(log.empty());
}

} // namespace
