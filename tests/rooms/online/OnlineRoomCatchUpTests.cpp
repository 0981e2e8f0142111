// The online room that falls behind the loopback game server: the app's loop stands still
// while the server's bots play on, then the piled-up commands arrive at once and the room asks
// for the server's snapshot. It applies each without a false alarm (the server answers at a
// change of turn, once it waits on the app's player, or at the end), asks again by itself when
// the pile leaves it out of step or waiting for a decision that never comes, and follows the
// match to the server's end.
#include "tests/rooms/OnlineRoomFixture.hpp"

#include <thread>

#include "platform/async/Log.hpp"

namespace {

using namespace Scenes::GameRoom;
using namespace std::chrono_literals;

struct OnlineRoomCatchUp : OnlineRoomFixture {
    Testing::FakeServer::Match::HostOptions Hosting() override {
        auto o = OnlineRoomFixture::Hosting();
        // Announcements that take time, and snapshots taken while a change of turn is
        // announced where the app's player holds nothing up: the resumed change leads on into
        // the next turn.
        o.announcementTimes = {0, 1, 0.5f, 2, 1, 1, 0};
        o.syncAtTurnChange = true;
        return o;
    }
    std::optional<Testing::FakeServer::Match::MatchReport> Report() {
        return host->Report(MatchOf());
    }
    size_t Relayed() {
        auto report = Report();
        return report ? report->relayed.size() : 0;
    }
    // The app does not run while the server relays `ahead` more decisions (or, when the server
    // waits on the app's own player first, until the wall-clock bound).
    void FallBehind(size_t ahead) {
        const size_t from = Relayed();
        const auto bound = std::chrono::steady_clock::now() + 3s;
        while (Relayed() < from + ahead && std::chrono::steady_clock::now() < bound &&
               !(Report() && Report()->ended))
            std::this_thread::yield();
    }
};

TEST_F(OnlineRoomCatchUp, AnAppFarBehindTheServerCatchesUpAndFollowsTheMatchToItsEnd) {
    StartToTheMenu();
    auto log = std::make_shared<Platform::Log::CaptureSink>();
    Platform::Log::AddSink(log);
    OpenOnlineRoom();
    ASSERT_TRUE(Drive([&] { return Room() && Room()->IsGameStarted() && Table(); }));
    auto* room = Room();
    auto keepRoom = room->shared_from_this();
    auto winner = std::make_shared<int32_t>(-1);
    Active()->Context().Resolve<ClientGame::ClientGameAgent>()->GameEnded.Add(
        [winner](const GameLogic::DataModel::PlayerData& w, float) { *winner = w.Index; });
    // Behind again and again, each time after the app has taken part for a while.
    int falls = 0;
    for (size_t next = 2; !(Report() && Report()->ended) && falls < 6; next += 6) {
        ASSERT_TRUE(PlayUntil([&] { return Relayed() >= next || (Report() && Report()->ended); }))
            << DialogText();
        FallBehind(8);
        // Whether or not the pile shows it, the app asks (as a resumed match does) once behind.
        room->SendSyncRequest();
        ++falls;
    }
    ASSERT_TRUE(PlayUntil([&] { return *winner >= 0 && Report() && Report()->ended; }))
        << "syncs " << Report()->syncsAnswered << ", " << DialogText();
    Platform::Log::RemoveSink(log);
    EXPECT_EQ(*winner, Report()->winner) << "the same match on both sides";
    EXPECT_GT(Report()->syncsAnswered, 0) << "falling behind asked for the server's snapshot";
    EXPECT_GE(falls, 3);
    for (const auto& entry : log->Entries())
        EXPECT_EQ(entry.line.find("After resynchronising"), std::string::npos) << entry.line;
    EXPECT_NE(DialogText(), MatchFailed());
}

} // namespace
