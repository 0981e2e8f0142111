// The announcement view: every announcement paced to exactly its seconds (also under another
// time scale), its event raised once on the main loop, cancellation, no time at all, the clean
// between turns, the reaction statistics in arrival order, and the "Connecting" line.

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/localization/LocalizationFilesContainer.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "rules/gameactions/ActionEffects.hpp"
#include "rules/player/PlayerExtension.hpp"
#include "table/announcement/ConnectingNarrator.hpp"
#include "table/announcement/GameViewAnnouncement.hpp"
#include "table/cards/CardView.hpp"

namespace {

using namespace Scenes::Environment;
using namespace GameLogic;
using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions;
using Platform::Tween::Sequence;

// Presentations of a fixed natural length; each remembers when it was built and whether its
// end was reached.
class FixedPresentations final : public IPhasePresentations {
public:
    // Seconds a presentation lasts unless the view changes its pace. 6 is as long as or longer
    // than the announcements timed below, so hitting their seconds proves the pacing.
    double natural = 6;
    std::vector<std::string> built;
    int ends = 0;
    // Source of the times in builtAt; while unset, they are recorded as 0.
    std::function<double()> now;

    void Attach(GameViewAnnouncement&) override {}
    // Notes the name and time at building, not at playing. The end is counted by a callback placed
    // after the interval, so ends grows when a sequence is run to its end and not when it is
    // stopped on the way.
    SequencePtr Make(const char* name) {
        built.push_back(name);
        builtAt.push_back(now ? now() : 0);
        auto sequence = Sequence::Create();
        // An empty sequence has no end callback either, so ends does not change for it.
        if (natural <= 0) return sequence;
        sequence->AppendInterval(natural);
        sequence->AppendCallback([this] { ++ends; });
        return sequence;
    }
    SequencePtr ShowPickingMainActionPhase(int32_t) override { return Make("Picking"); }
    SequencePtr ShowPickedMainActionPhase(const MainActions::MainActionPtr&) override {
        return Make("Picked");
    }
    SequencePtr ShowMainActionChallengedPhase(const ChallengePtr&) override {
        return Make("Challenged");
    }
    SequencePtr ShowMainActionChallengeResultPhase(const ChallengeResultPtr&) override {
        return Make("ChallengeResult");
    }
    SequencePtr ShowPickedCounterActionPhase(const CounterActions::CounterActionPtr&) override {
        return Make("Counter");
    }
    SequencePtr ShowCounterActionChallengedPhase(const ChallengePtr&) override {
        return Make("CounterChallenged");
    }
    SequencePtr ShowCounterActionChallengeResultPhase(const ChallengeResultPtr&) override {
        return Make("CounterChallengeResult");
    }
    SequencePtr ShowOutcome(const TurnResultPtr&) override { return Make("Outcome"); }
    void AnnounceNewMainActionTargets(const std::vector<int32_t>&) override {}
    void Clean() override { ++cleans; }
    // Entry i belongs to built[i]; a test that clears one and then indexes must clear the other
    // too.
    std::vector<double> builtAt;
    int cleans = 0;
};

// Info and Error go into one list, so a test sees the lines in the order they were logged.
class CapturingLogger final : public Agents::IGameLogger {
public:
    std::vector<std::string> lines;
    void Info(const std::string& message, Agents::LogColor) override { lines.push_back(message); }
    void Error(const std::string& message, Agents::LogColor) override { lines.push_back(message); }
};

// Puts one announcement view on a bare screen with three seats and fixed presentations, and times
// it on the harness clock. The view pointer is borrowed from the screen, so it is valid after
// SetUp and while the harness lives.
struct AnnouncementView : ::testing::Test {
    Platform::Testing::ScreenHarness harness;
    std::shared_ptr<FixedPresentations> presentations = std::make_shared<FixedPresentations>();
    std::shared_ptr<CapturingLogger> logger = std::make_shared<CapturingLogger>();
    GameViewAnnouncement* view = nullptr;

    void SetUp() override {
        // Set before the view gets the presentations, so the first one built already has a real
        // time.
        presentations->now = [this] { return Now(); };
        harness.Scenes().Register(0, Platform::Scene::ScreenDefinition{
                                         "Table", {}, [this](Platform::Scene::Screen& s) {
                                             // The view comes from its own template, as a child of
                                             // the root; loading the scene below runs this and so
                                             // fills in the view pointer before Init needs it.
                                             auto& node = Platform::Scene::Instantiate(
                                                 MakeGameViewAnnouncementTemplate(), s.Root(),
                                                 "Announcement");
                                             view = node.GetComponent<GameViewAnnouncement>();
                                         }});
        harness.Load(0);
        std::vector<Participant> participants;
        for (int32_t seat = 0; seat < 3; ++seat)
            participants.push_back({seat != 0, "u" + std::to_string(seat),
                                    "Seat " + std::to_string(seat), seat, seat, 0, 0, 0});
        // Seat 0 is the local participant and the one that is not a bot.
        view->Init(participants, participants[0], logger, nullptr, nullptr, presentations);
        harness.StepFrames(1);
    }
    // Clock time, not game time: the time scale does not alter it, so at half speed 3 s of game
    // time measure as 6 here.
    double Now() { return Platform::Async::ToSeconds(harness.Clock().Now().time_since_epoch()); }
    // Steps frames until the task ends; the seconds it took.
    double Finish(const Task<>& task, double limit = 30) {
        // The limit keeps a task that hangs from hanging the test: 30 s is 1800 frames, after
        // which the expectation fails and the time spent is returned.
        const double start = Now();
        for (int i = 0; i < limit * 60 && !task.IsCompleted(); ++i)
            harness.StepFrames(1);
        EXPECT_TRUE(task.IsCompleted());
        return Now() - start;
    }
    // Carries an effect so that the result announcements are also tried with a non-empty effect
    // list.
    static ChallengeResultPtr ResultWithEffect() {
        return std::make_shared<ChallengeResult>(
            1, 0, CardType::Duke, true,
            std::vector<ActionEffects::ActionEffectPtr>{
                std::make_shared<ActionEffects::ExpireCardEffect>(
                    0, Card(1, CardType::Duke), ExpiringCardReasonType::Challenge)});
    }
};

// Durations are checked to within two frames, about 0.033 s, because a task can be seen to end
// only at a frame.
constexpr double kFrame = 1.0 / 60;

// Goes through the eight timed announcements one after another on the same view, so each must also
// leave the view fit for the next.
TEST_F(AnnouncementView, EveryTimedAnnouncementLastsItsSecondsAndRaisesItsEventOnce) {
    auto mainAction = std::make_shared<MainActions::Income>(1);
    auto challenge = std::make_shared<Challenge>(2, true);
    auto counter = std::make_shared<CounterActions::NoneCounterAction>(-1);
    auto turn =
        std::make_shared<TurnResult>(mainAction, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     std::vector<ActionEffects::ActionEffectPtr>{});
    int raised = 0;
    // Takes whatever arguments an event has. One counter serves the eight events, so an
    // announcement that raised a neighbour's event as well would count 2.
    auto count = [&](auto&&...) { ++raised; };
    view->MainActionHappened().Add(count);
    view->MainActionChallenged().Add(count);
    view->MainActionChallengeResult().Add(count);
    view->CounterActionHappened().Add(count);
    view->CounterActionChallenged().Add(count);
    view->CounterActionChallengeResult().Add(count);
    view->Resulted().Add(count);
    view->TurnHolderChanged().Add(count);
    // The name is both the trace label and the name the matching presentation records in built.
    struct Case {
        const char* name;
        float seconds;
        std::function<Task<>()> announce;
    };
    // The 6 s presentation has to be squeezed by a different factor each time: 2 for "Picked" at 3
    // s, 12 for "Counter" at 0.5 s, and 1 for "Picking" at 6 s.
    const std::vector<Case> cases = {
        {"Picked", 3,
         [&] {
             return view->AnnounceMainAction(
                 std::make_shared<MainActionResult>(mainAction, Announcement::Effects{}), 3,
                 nullptr);
         }},
        {"Challenged", 2,
         [&] { return view->AnnounceMainActionChallenged(challenge, 2, nullptr); }},
        {"ChallengeResult", 1.5f,
         [&] {
             return view->AnnounceMainActionChallengeResult(ResultWithEffect(), 1.5f, nullptr);
         }},
        {"Counter", 0.5f, [&] { return view->AnnounceCounterAction(counter, 0.5f, nullptr); }},
        {"CounterChallenged", 2.5f,
         [&] { return view->AnnounceCounterActionChallenged(challenge, 2.5f, nullptr); }},
        {"CounterChallengeResult", 1,
         [&] {
             return view->AnnounceCounterActionChallengeResult(ResultWithEffect(), 1, nullptr);
         }},
        {"Outcome", 4, [&] { return view->AnnounceTurnResult(turn, 4, nullptr); }},
        {"Picking", 6, [&] { return view->AnnounceTurnChanged(1, 6, nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        raised = 0;
        auto task = c.announce();
        // No frame has run since the call, so the event must be raised inside it; the second check
        // after Finish shows that the end does not raise it again.
        EXPECT_EQ(raised, 1) << "raised at once, on the main loop";
        EXPECT_EQ(presentations->built.back(), c.name);
        EXPECT_NEAR(Finish(task), c.seconds, 2 * kFrame);
        EXPECT_EQ(raised, 1);
    }
}

TEST_F(AnnouncementView, PacingFollowsTheGamesTimeScale) {
    harness.Loop().Frames().SetTimeScale(0.5f);
    auto task = view->AnnounceTurnChanged(1, 3, nullptr);
    EXPECT_NEAR(Finish(task), 6, 2 * kFrame) << "3 s of game time at half speed";
    harness.Loop().Frames().SetTimeScale(2);
    // Shorter than its 3 s this time, so the presentation must be stretched, not squeezed. At
    // double speed the 3 s of game time pass in 1.5 s on the clock.
    presentations->natural = 1;
    auto fast = view->AnnounceTurnChanged(1, 3, nullptr);
    EXPECT_NEAR(Finish(fast), 1.5, 2 * kFrame);
}

// Of 4 s the start itself gets three quarters, 3 s, and the first turn's announcement the
// remaining 1 s.
TEST_F(AnnouncementView, TheStartSplitsItsSecondsThreeToOne) {
    float eventSeconds = -1;
    view->GameStarted().Add(
        [&](const GameData&, int32_t, Announcement::StartMode, float s) { eventSeconds = s; });
    const double start = Now();
    auto task =
        view->AnnounceStartGame(GameData{}, 1, Announcement::StartMode::NewGame, 4, nullptr);
    // The event carries the start's own share and not the full 4 s, and the turn's presentation is
    // not built yet.
    EXPECT_FLOAT_EQ(eventSeconds, 3);
    EXPECT_TRUE(presentations->built.empty());
    EXPECT_NEAR(Finish(task), 4, 2 * kFrame);
    ASSERT_EQ(presentations->built, std::vector<std::string>{"Picking"});
    // Built when the start's share is over, 3 s in; its natural 6 s are then run through in the
    // last second, which the end count confirms.
    EXPECT_NEAR(presentations->builtAt[0] - start, 3, 2 * kFrame);
    EXPECT_EQ(presentations->ends, 1);
    EXPECT_EQ(logger->lines.front(),
              "Starting announcement start game, will finished 4 seconds later.");

    // A resumed match announces its start in 0.001 s: shown and finished at once.
    auto recovery = view->AnnounceStartGame(GameData{}, 1, Announcement::StartMode::RoomRecovery,
                                            0.001f, nullptr);
    // The same split holds for tiny times: three quarters of 0.001 is 0.00075.
    EXPECT_FLOAT_EQ(eventSeconds, 0.00075f);
    EXPECT_LE(Finish(recovery), 2 * kFrame);
}

TEST_F(AnnouncementView, NoTimeAtAllShowsTheEndAtOnceAndAnEmptyPresentationEndsAtOnce) {
    // A resynchronisation can hand the current phase 0 seconds.
    auto task = view->AnnounceTurnChanged(1, 0, nullptr);
    // No frame is stepped before the check, so the task has to finish without game time passing.
    harness.Poll();
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(presentations->ends, 1) << "the phase's end state is shown";
    // An empty sequence gives the 5 s nothing to pace, so the announcement ends at once instead of
    // waiting them out.
    presentations->natural = 0;
    auto empty = view->AnnounceTurnChanged(1, 5, nullptr);
    harness.Poll();
    EXPECT_TRUE(empty.IsCompletedSuccessfully());
}

// Covers three cases that end differently: a token cancelled during a presentation, one cancelled
// before the call, and one cancelled during the start's own wait.
TEST_F(AnnouncementView, ACancellationStopsThePresentationWhereItStands) {
    auto source = std::make_shared<CancellationTokenSource>();
    auto task = view->AnnounceTurnChanged(1, 3, source);
    // A third of the way through the 3 s, so the end callback is still ahead when the token is
    // cancelled.
    harness.StepSeconds(1);
    source->Cancel();
    harness.StepFrames(2);
    EXPECT_TRUE(task.IsCompletedSuccessfully()) << "a presentation cut short ends normally";
    EXPECT_EQ(presentations->ends, 0) << "its remaining steps never run";

    auto late = view->AnnounceTurnChanged(1, 3, source);
    harness.Poll();
    EXPECT_TRUE(late.IsCanceled()) << "a token already cancelled cancels the operation";

    // A fresh source is needed since the first one stays cancelled. The cancel comes at 1 s,
    // inside the 3 s of the start, so the operation counts as cancelled and not as a presentation
    // cut short.
    auto start = std::make_shared<CancellationTokenSource>();
    // The earlier calls left their names here; without the clear, the final emptiness check would
    // see them.
    presentations->built.clear();
    auto starting =
        view->AnnounceStartGame(GameData{}, 0, Announcement::StartMode::NewGame, 4, start);
    harness.StepSeconds(1);
    start->Cancel();
    harness.StepFrames(2);
    EXPECT_TRUE(starting.IsCanceled());
    EXPECT_TRUE(presentations->built.empty()) << "no turn announcement after a cancelled start";
}

TEST_F(AnnouncementView, TheCleanBetweenTurnsDestroysStatesButReturnsPooledCardsToTheirPool) {
    auto& root = view->GetNode();
    // The pool's home lies outside the state node, so a returned card has a parent that the clean
    // does not destroy.
    Node& holder = root.CreateChild("Holder");
    auto sprites = std::make_shared<CardSpriteContainer>();
    auto pool = std::make_shared<CardView::Factory>(
        MakeCardViewTemplate(sprites), holder, MakeCardSlotTemplate(),
        CharacterVisualContainer::MakeGenerated(), nullptr);
    pool->Prepare();
    Node& state = view->_mainActionWtfStateParent->CreateChild("MainActionWtfState");
    view->AddWtfState(state);
    // A reference that can be asked whether its node still lives, so the check after the clean
    // does not touch a destroyed node.
    Platform::Scene::NodeRef stateRef(state);
    // Placed under the state on purpose: destroying the state without first returning the card
    // would take the pooled view along.
    CardView& burned = pool->Create(Card(3, CardType::Duke), state);
    Platform::Scene::ComponentRef<CardView> burnedRef(burned);
    int synced = 0;
    // Checked inside the listener because afterwards the count would be 0 whichever came first,
    // the clean or the event.
    view->Synced().Add([&] {
        ++synced;
        EXPECT_EQ(view->WtfStateCount(), 0u) << "the clean comes first";
    });
    // Set by hand so that the clean has a main action to drop.
    view->_mainAction = std::make_shared<MainActions::Income>(0);

    auto task = view->AnnouncementSync(nullptr);
    harness.Poll();
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(synced, 1);
    EXPECT_FALSE(stateRef.IsAlive());
    EXPECT_FALSE(view->_mainAction);
    ASSERT_TRUE(burnedRef.IsAlive()) << "the pooled view survives its state";
    // Back under the holder, with none active and 13 views in total: the card was returned to the
    // pool and not merely moved.
    EXPECT_EQ(burnedRef->GetNode().Parent(), &holder);
    EXPECT_EQ(pool->NumActive(), 0u);
    EXPECT_EQ(pool->NumTotal(), 13u);
    EXPECT_EQ(presentations->cleans, 1);
}

// Statistics announced from within a listener are queued behind the one being delivered. Seat 1 is
// heard, its listener announces 9 and notes -1 before 9 arrives, then 2 and 3 follow: 1, -1, 9, 2,
// 3.
TEST_F(AnnouncementView, ReactionStatisticsReachTheirListenersInArrivalOrder) {
    std::vector<int32_t> heard;
    bool reentered = false;
    view->MainActionChallengeStatsUpdated().Add([&](const Announcement::Stats& stats) {
        heard.push_back(stats.front().PlayerIndex);
        // Nest just once; without the flag each delivery would announce another and the draining
        // would not end.
        if (!reentered) {
            reentered = true;
            view->AnnounceMainActionChallengeStats({ChallengeStat{9, true, false, false}});
            heard.push_back(-1); // the nested one is heard after this listener returns
        }
    });
    // A listener that fails does not end the draining: later statistics still arrive.
    view->MainActionChallengeStatsUpdated().Add(
        [](const Announcement::Stats&) { throw std::runtime_error("listener failed"); });
    for (int32_t seat : {1, 2, 3})
        view->AnnounceMainActionChallengeStats({ChallengeStat{seat, true, false, false}});
    EXPECT_EQ(heard, (std::vector<int32_t>{1, -1, 9, 2, 3}));
    std::vector<int32_t> counter;
    view->CounterActionChallengeStatsUpdated().Add(
        [&](const Announcement::Stats& stats) { counter.push_back(stats.front().PlayerIndex); });
    // The counter action's statistics have their own event; the failing listener above is not on
    // it.
    view->AnnounceCounterActionChallengeStats({ChallengeStat{4, true, true, true}});
    EXPECT_EQ(counter, std::vector<int32_t>{4});
}

TEST_F(AnnouncementView, TheEndWaitsItsSecondsOfGameTimeAndNamesTheWinner) {
    auto capture = std::make_shared<Platform::Log::CaptureSink>();
    // The sink is registered process-wide, so it has to be removed at the end. The checks in
    // between are EXPECT and not ASSERT, so a failed one still reaches the removal.
    Platform::Log::AddSink(capture);
    PlayerData winner;
    winner.Index = 2;
    int ended = 0;
    // Adds 1 just for the right winner, so the count checks both that the event came once and whom
    // it named.
    view->GameEnded().Add([&](const PlayerData& w, float) { ended += w.Index == 2; });
    harness.Loop().Frames().SetTimeScale(0.5f);
    auto task = view->AnnounceEndGame(winner, 2, nullptr);
    EXPECT_EQ(ended, 1);
    // The line counts players from one: index 2 is written as 3.
    EXPECT_EQ(logger->lines.back(), "Winner is playerIndex 3");
    EXPECT_NEAR(Finish(task), 4, 2 * kFrame);
    auto blocked = view->AnnounceCounterAction(
        std::make_shared<CounterActions::BlockForeignAid>(1, false), 0.1f, nullptr);
    EXPECT_TRUE(capture->Contains("Counter action BlockForeignAid started happening."));
    // Runs the second announcement to its end, so it is not left pending when the test finishes.
    Finish(blocked);
    Platform::Log::RemoveSink(capture);
}

TEST_F(AnnouncementView, TheConnectingLineAnimatesWhileTheConnectionIsDown) {
    auto* narratorNode = view->_connectingNarrator.Get();
    auto& text = *narratorNode->GetComponent<Platform::UI::Text>();
    // A known tick for the frame count below.
    narratorNode->GetComponent<ConnectingNarrator>()->_tick = 0.5f;
    EXPECT_FALSE(narratorNode->ActiveSelf());
    view->Disconnected();
    std::vector<std::string> shown;
    // 132 frames are 2.2 s, so four ticks of 0.5 s fall inside, at 0.5, 1, 1.5 and 2 s: five
    // texts, the last showing that three dots go back to one and not to none.
    for (int i = 0; i < 132; ++i) {
        // Kept just when it changes, so the list holds the steps and not one entry per frame.
        if (shown.empty() || shown.back() != text.GetText()) shown.push_back(text.GetText());
        harness.StepFrames(1);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Connecting", "Connecting.", "Connecting..",
                                               "Connecting...", "Connecting."}));
    view->Reconnected();
    EXPECT_FALSE(narratorNode->ActiveSelf());
    // Longer than one tick, so a narrator still running would have added a dot by now.
    harness.StepSeconds(0.6);
    EXPECT_EQ(text.GetText(), "Connecting");
}

TEST_F(AnnouncementView, TheConnectingLineReadsInTheLanguagesDirection) {
    using Tavrosk::MultiBuild::LanguageType;
    auto localization = Foundation::Localization::LocalizationFilesContainer::LoadDefault();
    auto* narratorNode = view->_connectingNarrator.Get();
    auto& text = *narratorNode->GetComponent<Platform::UI::Text>();
    // Persian comes first, then English, so the second pass proves that the direction is also
    // switched back.
    for (auto language : {LanguageType::Fa, LanguageType::En}) {
        localization->ChangeLanguage(language);
        // Initialised again after the language change, so the narrator takes up the new words and
        // direction.
        narratorNode->GetComponent<ConnectingNarrator>()->Init(*localization);
        view->Disconnected();
        harness.StepSeconds(0.5);
        EXPECT_EQ(text.RightToLeft(), language == LanguageType::Fa);
        // rfind from position 0 can match just at the start, so this is a prefix test: the text
        // must begin with the localized words, in Persian too.
        EXPECT_EQ(text.GetText().rfind(localization->GetLocalizedText("Connecting", ""), 0), 0u)
            << "the dots come after the words";
        view->Reconnected();
    }
}

// Whoever holds the bus and whoever holds the view must share the same events: the pointer leads
// back to the view, and the event has the same address through both.
TEST_F(AnnouncementView, TheBusAndTheEventsAreOneObject) {
    auto bus = view->AsBus();
    EXPECT_EQ(dynamic_cast<GameViewAnnouncement*>(bus.get()), view);
    EXPECT_EQ(&bus->GameStarted(), &view->GameStarted());
}

} // namespace
