// The Anarchist's bomb of Plus rooms through its lifecycle (intro, toss, hover, pass, defuse,
// explode) with its sounds and music.

#include <gtest/gtest.h>

#include "platform/particles/ParticleSystem.hpp"
#include "table/overlay/AnarchistBomb.hpp"
#include "tests/table/overlay/OverlayTable.hpp"

namespace {

using namespace OverlayTesting;
using Sound = Foundation::Audio::AudioLibrarySounds;
using Effects = std::vector<ActionEffects::ActionEffectPtr>;

// Runs the bomb at two levels. Tests on the Bomb fixture create an AnarchistBomb through its
// factory, call its intro, toss, defuse and explode themselves, and step the harness frame by
// frame to let the returned sequences play. Tests on ScriptedTurns only make announcements and
// watch what the overlay does with the bomb it owns. Both read the results from the node's parent,
// position and active state, and from the sounds and music recorded in audio. Make must come first
// in each Bomb test, because the pointer is null until then.
struct Bomb : ScriptedTurns {
    AnarchistBomb* bomb = nullptr;
    void Make() {
        LoadScripted(Scenes::GameRoom::RoomMode::Plus);
        bomb = &table->Context().Resolve<AnarchistBomb::Factory>()->Create(table->Root());
        harness->StepFrames(1);
        // Drops whatever music the room itself started, so the exact lists compared later begin
        // with the bomb's own "play".
        audio->music.clear();
    }
    Platform::Scene::Node& Place(int32_t seat) {
        return Presenter().PlayerViews().at(seat)->GetBombContainerTransform();
    }
    // Frames until the sequence ends; the seconds it took.
    double Play(const Platform::Tween::SequencePtr& sequence, double limit = 10) {
        const double start = Now();
        // The limit is in seconds at 60 frames each, so 10 allows 600 frames. A sequence that
        // never ends therefore returns about the limit and fails the caller's time check instead
        // of hanging the test.
        for (int i = 0; i < limit * 60 && sequence->IsActive(); ++i)
            harness->StepFrames(1);
        return Now() - start;
    }
};

TEST_F(Bomb, ArrivesIsTossedHoversIsPassedAndIsDefused) {
    Make();
    EXPECT_FALSE(bomb->IsHovering()) << "waiting off-screen";
    EXPECT_GT(bomb->GetNode().Transform().Position().x, 1080) << "right of the screen";
    bomb->SetActive(true);
    auto intro = bomb->DoIntroSequence();
    // Appended, so the toss moves the bomb only once the intro has run out. No frame is stepped
    // before the next two checks, so the sound and the music must start with the calls themselves.
    intro->Append(bomb->Toss(Place(2), 0.015f));
    EXPECT_EQ(audio->Count(Sound::TossSoundObject), 1) << "the toss sound plays with the intro";
    EXPECT_EQ(audio->music, std::vector<std::string>{"play"}) << "the danger music";
    harness->StepSeconds(1.3);
    EXPECT_NEAR(bomb->GetNode().Transform().Position().x, 540, 1) << "in the middle";
    // Reads as an implication: gears that rotate this early must be cooking, while still gears
    // pass as well.
    EXPECT_TRUE(bomb->gearsAnimator->IsCooking() || !bomb->gearsAnimator->IsRotating());
    harness->StepSeconds(1.3);
    EXPECT_TRUE(bomb->IsHovering()) << "armed and hovering at 2.55 s";
    EXPECT_TRUE(bomb->gearsAnimator->IsRotating());
    Shot("bomb-armed-en.png");
    const double rest = Play(intro);
    // 2.6 s were stepped before Play began its own count. The total is 2.55 s of intro, then a
    // toss of 0.67 s plus 5/3 of tossDuration; with a tossDuration of 0.6 that would be 4.22 s,
    // leaving about 1.62 s for rest.
    EXPECT_NEAR(2.6 + rest, 2.55 + 0.67 + 5.0 / 3 * bomb->tossDuration, 0.1);
    EXPECT_EQ(bomb->GetNode().Parent(), &Place(2)) << "settled at its holder's place";
    EXPECT_TRUE(bomb->IsHovering());
    EXPECT_NEAR(bomb->ModelScale(), 0.015f * bomb->seatPlaceScale, 1e-4);

    // Passed on to the local seat: hovering stops 0.1 s into the toss.
    auto pass = bomb->Toss(Place(0), 0.03f);
    EXPECT_EQ(audio->Count(Sound::TossSoundObject), 2);
    // Three frames are 0.05 s and the five after them make 0.133 s, so the two checks stand on
    // either side of the 0.1 s mark.
    harness->StepFrames(3);
    EXPECT_TRUE(bomb->IsHovering());
    harness->StepFrames(5);
    EXPECT_FALSE(bomb->IsHovering());
    // Play counts from its own call, so the eight frames already stepped are added back. Without
    // an intro the expected time is the toss alone.
    EXPECT_NEAR(Play(pass) + 8 * kFrame, 0.67 + 5.0 / 3 * bomb->tossDuration, 0.05);
    EXPECT_EQ(bomb->GetNode().Parent(), &Place(0));
    EXPECT_NEAR(bomb->ModelScale(), 0.03f * bomb->seatPlaceScale, 1e-4);
    Shot("bomb-at-local-seat-en.png");

    auto defuse = bomb->Defuse();
    EXPECT_EQ(audio->Count(Sound::DefuseSoundObject), 1);
    EXPECT_EQ(audio->Count(Sound::ReliefSoundObject), 1);
    EXPECT_EQ(audio->music.back(), "stop");
    EXPECT_NEAR(Play(defuse), 2, 2 * kFrame);
    EXPECT_FALSE(bomb->GetNode().ActiveSelf());
    EXPECT_FALSE(bomb->gearsAnimator->IsRotating());
}

// It waits right of the screen as the screen is when it comes, not as it was when it was made.
TEST_F(Bomb, ComesFromBeyondTheRightSideOfAWindowWidenedSinceItWasMade) {
    Make();
    Host().Output().Resize(1280, 720);
    // The new canvas size is handed to the scenes by hand; the width read below comes from the
    // scenes, not from the output.
    Host().Scenes().SetCanvasSize(Host().Output().CanvasSize());
    harness->StepFrames(1);
    const float width = Host().Scenes().CanvasSize().x;
    bomb->SetActive(true);
    auto intro = bomb->DoIntroSequence();
    // Checked before any frame is stepped, so the start position has to be set by the calls above.
    // On a canvas 1920 wide it would be 2420, and the middle 960.
    EXPECT_NEAR(bomb->GetNode().Transform().Position().x, width + 500, 1);
    harness->StepSeconds(1.3);
    EXPECT_NEAR(bomb->GetNode().Transform().Position().x, width / 2, 1) << "in the middle";
}

TEST_F(Bomb, ExplodesOnItsHolderAndANewIntroReplacesTheMusic) {
    Make();
    bomb->SetActive(true);
    auto first = bomb->DoIntroSequence();
    first->Append(bomb->Toss(Place(1), 0.015f));
    // Played to its end, yet the music goes on: only the second intro adds a "stop", ahead of its
    // own "play".
    Play(first);
    // A new Anarchize while the danger music still plays: it restarts.
    auto again = bomb->DoIntroSequence();
    EXPECT_EQ(audio->music, (std::vector<std::string>{"play", "stop", "play"}));
    Play(again);
    auto explode = bomb->Explode();
    auto* particles =
        bomb->explosionVfxObject->GetComponentInChildren<Platform::Particles::ParticleSystem>(true);
    ASSERT_TRUE(particles);
    // Fourteen frames are 0.233 s, just past the 0.2 s at which the model gives way to the blast.
    harness->StepFrames(14);
    EXPECT_TRUE(bomb->explosionVfxObject->ActiveSelf()) << "the blast after 0.2 s";
    EXPECT_FALSE(bomb->bombTransform->ActiveSelf());
    Shot("bomb-explosion-en.png");
    // The sequence lasts as long as the particles do: a lifetime of 1.5 s would give 1.7 s in all,
    // counting the 14 frames stepped before Play.
    EXPECT_NEAR(Play(explode) + 14 * kFrame, 0.2 + particles->Lifetime(), 2 * kFrame);
    EXPECT_EQ(audio->Count(Sound::ExplodeSoundObject), 1);
    EXPECT_EQ(audio->music.back(), "stop");
    EXPECT_FALSE(bomb->GetNode().ActiveSelf());
}

TEST_F(Bomb, GearsTickInFrames1To23Of44) {
    Make();
    auto& gears = *bomb->gearsAnimator;
    // Must stop the test here, since front() on an empty list is undefined.
    ASSERT_FALSE(gears.rotatingObjects.empty());
    auto& gear = *gears.rotatingObjects.front().gameObject;
    gears.SetRotationState(true);
    std::vector<bool> turned;
    for (int frame = 0; frame < 44; ++frame) {
        const float before = gear.Transform().LocalEulerAngles().z;
        harness->StepFrames(1);
        turned.push_back(gear.Transform().LocalEulerAngles().z != before);
    }
    // Indices 0 to 22 must turn and 23 to 43 must stand still: 23 moving frames, then 21 at rest.
    for (int frame = 0; frame < 44; ++frame)
        EXPECT_EQ(turned[frame], frame < 23) << "frame " << frame + 1;
}

// The bomb bound to the announcements of a Plus match: brought in and tossed by the Anarchize,
// tossed on by an unchallenged pass and by a pass that survived its challenge, defused by a
// block that stands, exploding half a second after a result that went through.
TEST_F(ScriptedTurns, TheBombFollowsTheAnnouncementsOfAPlusMatch) {
    LoadScripted(Scenes::GameRoom::RoomMode::Plus, Tavrosk::MultiBuild::LanguageType::En, 4);
    ASSERT_TRUE(Overlay().Bomb());
    auto place = [&](int32_t seat) {
        return &Presenter().PlayerViews().at(seat)->GetBombContainerTransform();
    };
    auto turn = View().AnnounceTurnChanged(0, 0.5f, nullptr);
    Finish(turn);
    // Two levels: the overlay's bomb part exists from loading in a Plus room, while the bomb
    // inside it stays null until an Anarchize is announced.
    EXPECT_FALSE(Overlay().Bomb()->Bomb()) << "made at the first Anarchize";
    auto anarchize = std::make_shared<MainActions::Anarchize>(0, 1);
    auto picked = View().AnnounceMainAction(
        std::make_shared<MainActionResult>(anarchize, Effects{}), 0.5f, nullptr);
    Finish(picked);
    // This pointer serves the whole test, so it relies on later Anarchizes reusing the same bomb.
    auto* bomb = Overlay().Bomb()->Bomb();
    ASSERT_TRUE(bomb);
    EXPECT_TRUE(bomb->GetNode().ActiveSelf());
    // Waits the full length of intro and toss after the announcement, however much of it has
    // already played during Finish.
    harness->StepSeconds(2.55 + 0.67 + 5.0 / 3 * bomb->tossDuration);
    EXPECT_EQ(bomb->GetNode().Parent(), place(1));
    EXPECT_NEAR(bomb->ModelScale(), BombPresentation::RemoteTargetScale * bomb->seatPlaceScale,
                1e-4);

    // Passed on to the local seat, unchallenged.
    auto pass = std::make_shared<CounterActions::BlockAnarchizing>(1, 0, false);
    auto counter = View().AnnounceCounterAction(pass, 0.5f, nullptr);
    Finish(counter);
    auto unchallenged = View().AnnounceCounterActionChallenged(
        std::make_shared<Challenge>(-1, false), 0.5f, nullptr);
    Finish(unchallenged);
    harness->StepSeconds(2.5);
    EXPECT_EQ(bomb->GetNode().Parent(), place(0));
    EXPECT_NEAR(bomb->ModelScale(), BombPresentation::LocalTargetScale * bomb->seatPlaceScale,
                1e-4);
    Shot("bomb-passed-to-local-en.png");

    // The local seat passes it on to seat 3; seat 2 challenges and the pass stands.
    anarchize->PreviousTargetPlayers.push_back(1);
    // The same action object goes into the turn result below, so it is brought up to date by hand:
    // the bomb has moved from seat 1 to seat 0.
    anarchize->SetPreviousTargetPlayer(1);
    anarchize->SetTargetPlayer(0);
    auto onward = std::make_shared<CounterActions::BlockAnarchizing>(0, 3, false);
    auto counter2 = View().AnnounceCounterAction(onward, 0.5f, nullptr);
    Finish(counter2);
    auto challenged =
        View().AnnounceCounterActionChallenged(std::make_shared<Challenge>(2, true), 0.5f, nullptr);
    Finish(challenged);
    // The challenger, seat 2, loses the card, so the pass by seat 0 stands and the bomb goes on to
    // seat 3.
    auto survived = View().AnnounceCounterActionChallengeResult(
        std::make_shared<ChallengeResult>(
            0, 2, CardType::Contessa, false,
            Effects{std::make_shared<ActionEffects::ExpireCardEffect>(
                2, Card(70, CardType::Duke), ExpiringCardReasonType::Challenge)}),
        0.5f, nullptr);
    Finish(survived);
    harness->StepSeconds(2.5);
    EXPECT_EQ(bomb->GetNode().Parent(), place(3));

    // Seat 3 defuses it: the block stands.
    auto defuse = std::make_shared<CounterActions::BlockAnarchizing>(3, -1, false);
    auto result =
        std::make_shared<TurnResult>(anarchize, nullptr, nullptr, defuse,
                                     std::make_shared<Challenge>(-1, false), nullptr, Effects{});
    // Makes sure the hand-built result counts as countered before the defuse is expected of it.
    ASSERT_EQ(result->GetMainActionFailReason(), MainActionFailReason::Countered);
    const int defuses = audio->Count(Foundation::Audio::AudioLibrarySounds::DefuseSoundObject);
    auto outcome = View().AnnounceTurnResult(result, 0.5f, nullptr);
    Finish(outcome);
    EXPECT_EQ(audio->Count(Foundation::Audio::AudioLibrarySounds::DefuseSoundObject), defuses + 1);
    harness->StepSeconds(2);
    EXPECT_FALSE(bomb->GetNode().ActiveSelf()) << "gone after the defuse";

    // The next Anarchize goes through: the bomb explodes 0.5 s after the result.
    auto next = View().AnnounceTurnChanged(2, 0.5f, nullptr);
    Finish(next);
    auto second = std::make_shared<MainActions::Anarchize>(2, 3);
    auto picked2 = View().AnnounceMainAction(std::make_shared<MainActionResult>(second, Effects{}),
                                             0.5f, nullptr);
    Finish(picked2);
    EXPECT_TRUE(bomb->GetNode().ActiveSelf());
    // Leaves 1.78 s after the fixed 3.22 s, enough for a tossDuration of up to about 1.07 s.
    harness->StepSeconds(5);
    auto went = std::make_shared<TurnResult>(
        second, nullptr, nullptr, nullptr, nullptr, nullptr,
        Effects{std::make_shared<ActionEffects::ExpireCardEffect>(
            3, Card(71, CardType::Duke), ExpiringCardReasonType::Anarchize)});
    const int explosions = audio->Count(Foundation::Audio::AudioLibrarySounds::ExplodeSoundObject);
    auto outcome2 = View().AnnounceTurnResult(went, 0.5f, nullptr);
    Finish(outcome2);
    // The blast has not sounded when the announcement finishes but has 0.1 s later, so the two
    // checks bracket its moment.
    EXPECT_EQ(audio->Count(Foundation::Audio::AudioLibrarySounds::ExplodeSoundObject), explosions);
    harness->StepSeconds(0.1);
    EXPECT_EQ(audio->Count(Foundation::Audio::AudioLibrarySounds::ExplodeSoundObject),
              explosions + 1);

    // A resynchronisation hides the bomb and stops its music.
    auto third =
        View().AnnounceMainAction(std::make_shared<MainActionResult>(
                                      std::make_shared<MainActions::Anarchize>(2, 1), Effects{}),
                                  0.5f, nullptr);
    Finish(third);
    auto sync = View().AnnouncementSync(nullptr);
    Finish(sync);
    EXPECT_FALSE(bomb->GetNode().ActiveSelf());
    // The danger music's last start is followed by its stop; the game's own music comes back.
    const auto& music = audio->music;
    const auto lastPlay = std::find(music.rbegin(), music.rend(), "play");
    // Searches from the end back to the last "play", so only entries after it count. With play,
    // stop, play, stop, main, the second "stop" is found; without it the search would end at
    // lastPlay and fail.
    EXPECT_NE(std::find(music.rbegin(), lastPlay, "stop"), lastPlay);
    EXPECT_EQ(music.back(), "main");
}

TEST_F(ScriptedTurns, AClassicRoomHasNoBomb) {
    LoadScripted(Scenes::GameRoom::RoomMode::Classic);
    // Here the overlay's bomb part itself is null, not merely the bomb inside it.
    EXPECT_FALSE(Overlay().Bomb());
}

} // namespace
