// The pace of an offline match at the real table, on the manual clock: a reaction window closes
// as soon as its last seat has answered, a bot waits only its thinking before it acts, the phases
// follow each other after exactly their announcement times, and the targets bar comes up when
// the main bar's own hiding has played.
#include <optional>

#include "controls/localseat/LocalPlayerView.hpp"
#include "rooms/offline/OfflineGameRoom.hpp"
#include "table/announcement/GameViewAnnouncement.hpp"
#include "tests/controls/PlainTaps.hpp"
#include "tests/rooms/RoomFixture.hpp"

namespace {

using namespace Scenes::GameRoom;
using GameLogic::GameActions::MainActionType;
using Scenes::Environment::LocalPlayer::LocalPlayerView;

constexpr double Frame = 1.0 / 60;

// One reaction window as the table heard it: opened by the first statistics, each answer a
// statistics update, closed by the announcement of its challenge (or of nobody's).
struct Window {
    double opened = -1, settled = -1, closed = -1;
};

struct OfflineTablePace : RoomFixture {
    double Now() {
        return std::chrono::duration<double>(harness->Loop().Clock().Now().time_since_epoch())
            .count();
    }
    Screen* Table() {
        return harness->Scenes().FindScene(static_cast<int>(SceneType::Environment));
    }
};

TEST_F(OfflineTablePace, WindowsCloseOnTheLastAnswerAndPhasesKeepTheAnnouncementTimes) {
    Screen& room = OpenRoom(Normal(RoomType::Offline));
    auto* offline = room.FindComponent<OfflineGameRoom>();
    ASSERT_NE(offline, nullptr);
    harness->StepFrames(3);
    ASSERT_NE(Table(), nullptr);
    auto* announcement = Table()->FindComponent<Scenes::Environment::GameViewAnnouncement>();
    ASSERT_NE(announcement, nullptr);
    const auto times = OfflineGameRoom::DefaultConfig().AnnouncementTimesConfig();
    const int32_t local = 0;

    // The main action's window and the counteraction's, each begun by its claim.
    std::vector<Window> windows;
    std::optional<size_t> mainWindow, counterWindow;
    auto stats = [&](std::optional<size_t>& current) {
        return [&](const GameLogic::Announcement::Stats& stats) {
            if (!current) return;
            auto& window = windows[*current];
            if (window.opened < 0) window.opened = Now();
            bool all = true, challenge = false;
            for (const auto& s : stats) {
                all = all && s.PlayerDecided;
                challenge = challenge || s.Challenged;
            }
            if ((all || challenge) && window.settled < 0) window.settled = Now();
        };
    };
    auto closed = [&](std::optional<size_t>& current) {
        return [&](const auto&, float) {
            if (current && windows[*current].closed < 0) windows[*current].closed = Now();
            current.reset();
        };
    };
    auto begin = [&](std::optional<size_t>& current) {
        windows.push_back({});
        current = windows.size() - 1;
    };
    announcement->MainActionChallengeStatsUpdated().Add(stats(mainWindow));
    announcement->CounterActionChallengeStatsUpdated().Add(stats(counterWindow));
    announcement->MainActionChallenged().Add(closed(mainWindow));
    announcement->CounterActionChallenged().Add(closed(counterWindow));
    announcement->CounterActionHappened().Add([&](const auto&, float) {
        mainWindow.reset();
        begin(counterWindow);
    });
    // A turn of a bot: the turn's announcement, its main action, the result, the next turn.
    struct Turn {
        int32_t seat = -1;
        double began = -1, acted = -1, resulted = -1;
    };
    std::vector<Turn> turns;
    std::vector<std::pair<double, double>> resultToTurn;
    double lastResult = -1;
    announcement->TurnHolderChanged().Add([&](int32_t seat, float) {
        if (lastResult >= 0) resultToTurn.emplace_back(lastResult, Now());
        turns.push_back({seat, Now()});
    });
    announcement->MainActionHappened().Add([&](const auto&, const auto&, float) {
        if (!turns.empty() && turns.back().acted < 0) turns.back().acted = Now();
        counterWindow.reset();
        begin(mainWindow);
    });
    announcement->Resulted().Add([&](const auto&, float) { lastResult = Now(); });

    bool stole = false;
    double stealTapped = -1, targetsShown = -1;
    float stealHiding = 0;
    for (int frame = 0; frame < 60 * 300 && !offline->EndCommand(); ++frame) {
        harness->StepFrames(1);
        auto* table = Table();
        if (!table) break;
        auto* seat = table->FindComponent<LocalPlayerView>();
        if (!seat || !seat->HasPendingDecision() || !seat->GetActionBar()) continue;
        auto& bar = *seat->GetActionBar();
        auto& main = *bar._mainActionBar.Get();
        auto& targets = *bar._selectingTargetsBar.Get();
        if (stealTapped >= 0 && targetsShown < 0) {
            if (targets.GetNode().ActiveInHierarchy() && !targets.Buttons().empty())
                targetsShown = Now();
            else
                continue;
        }
        if (!stole && main.GetNode().ActiveInHierarchy()) {
            auto* steal = main.ButtonOf(MainActionType::Steal);
            if (steal && steal->IsInteractable() && harness->Tap(steal->GetNode())) {
                stole = true;
                stealTapped = Now();
                // The other buttons fade out half a second in, then the row moves away.
                for (auto* other : main.ActionButtons())
                    if (other != steal) stealHiding = std::max(stealHiding, other->_fadeOutDuration);
                continue;
            }
        }
        ControlsTesting::TapPlainAnswer(
            *harness, *seat, table->FindComponent<Scenes::Environment::CardPanelPresenter>());
    }

    ASSERT_GE(targetsShown, 0) << "the local player never had Steal";
    EXPECT_NEAR(targetsShown - stealTapped, 0.5 + stealHiding + 0.7, 2 * Frame);

    int decided = 0;
    for (const auto& w : windows) {
        if (w.opened < 0 || w.closed < 0 || w.settled < 0) continue;
        ++decided;
        EXPECT_LE(w.closed - w.settled, Frame + 1e-6)
            << "a window held after its last answer, opened at " << w.opened;
        // Nobody thinks longer than a bot's longest pause for a challenge: the local player
        // answers at once.
        EXPECT_LE(w.closed - w.opened, 8 + 2 * Frame) << "opened at " << w.opened;
    }
    EXPECT_GE(decided, 3) << "too few reaction windows to judge";

    int botTurns = 0;
    for (const auto& t : turns) {
        if (t.seat == local || t.acted < 0) continue;
        ++botTurns;
        // The turn's announcement, then the bot's thinking before a main action.
        EXPECT_GE(t.acted - t.began, times.EndTurn + 2 - Frame);
        EXPECT_LE(t.acted - t.began, times.EndTurn + 5 + 2 * Frame);
    }
    EXPECT_GE(botTurns, 3);
    for (const auto& [result, turn] : resultToTurn)
        EXPECT_NEAR(turn - result, times.Result, Frame);
}

} // namespace
