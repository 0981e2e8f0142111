// The Anarchist's bomb of Plus rooms through its lifecycle (intro, toss, hover, pass, defuse,
// explode) with its sounds and music, and the shuffle intro's events in order with each card's
// 0.15 s flight into its container.

#include <gtest/gtest.h>

#include "platform/particles/ParticleSystem.hpp"
#include "table/intro/ShuffleDemo.hpp"
#include "table/overlay/AnarchistBomb.hpp"
#include "tests/table/overlay/OverlayTable.hpp"

namespace {

using namespace OverlayTesting;
using Sound = Foundation::Audio::AudioLibrarySounds;
using Effects = std::vector<ActionEffects::ActionEffectPtr>;

// Drives the bomb alone through its sequences, then through the announcements of a scripted Plus
// match, and last checks the shuffle intro that deals the cards. The bomb's calls return tween
// sequences that move on as frames are stepped, so the tests compare elapsed time, parent node,
// scale and the recorded sounds and music. In the match the announcements decide when the bomb is
// made, passed, defused or exploded, and each one is finished before the next is sent. The intro
// tests use the same stepping, with clip times scaled by the length given to Initialize.
struct Bomb : ScriptedTurns {
    AnarchistBomb* bomb = nullptr;
    // Makes a bomb through the table's factory, apart from any the announcements would bring.
    void Make() {
        LoadScripted(Scenes::GameRoom::RoomMode::Plus);
        bomb = &table->Context().Resolve<AnarchistBomb::Factory>()->Create(table->Root());
        harness->StepFrames(1);
        // Forgets what the table itself started, so the list holds just the bomb's own play and
        // stop.
        audio->music.clear();
    }
    // The node a bomb is parented to once it has settled at that seat; an unknown seat throws from
    // at().
    Platform::Scene::Node& Place(int32_t seat) {
        return Presenter().PlayerViews().at(seat)->GetBombContainerTransform();
    }
    // Frames until the sequence ends; the seconds it took.
    double Play(const Platform::Tween::SequencePtr& sequence, double limit = 10) {
        const double start = Now();
        // Gives up after limit times 60 frames, so a sequence that does not end returns a time
        // that is too long and fails the caller's comparison.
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
    // The toss is appended to the intro, so both run as one sequence and the flight waits until
    // the bomb is armed.
    intro->Append(bomb->Toss(Place(2), 0.015f));
    // Counted before a frame is stepped: the sound and the music start with the calls, not at a
    // later point of the sequence.
    EXPECT_EQ(audio->Count(Sound::TossSoundObject), 1) << "the toss sound plays with the intro";
    EXPECT_EQ(audio->music, std::vector<std::string>{"play"}) << "the danger music";
    harness->StepSeconds(1.3);
    EXPECT_NEAR(bomb->GetNode().Transform().Position().x, 540, 1) << "in the middle";
    EXPECT_TRUE(bomb->gearsAnimator->IsCooking() || !bomb->gearsAnimator->IsRotating());
    // Together 2.6 s, just past the arming at 2.55 s.
    harness->StepSeconds(1.3);
    EXPECT_TRUE(bomb->IsHovering()) << "armed and hovering at 2.55 s";
    EXPECT_TRUE(bomb->gearsAnimator->IsRotating());
    Shot("bomb-armed-en.png");
    const double rest = Play(intro);
    // The 2.6 s stepped by hand plus the rest must equal the arming time and one toss, which takes
    // 0.67 s and 5/3 of the toss duration.
    EXPECT_NEAR(2.6 + rest, 2.55 + 0.67 + 5.0 / 3 * bomb->tossDuration, 0.1);
    EXPECT_EQ(bomb->GetNode().Parent(), &Place(2)) << "settled at its holder's place";
    EXPECT_TRUE(bomb->IsHovering());
    // The size at rest is the scale given to Toss times the bomb's own factor for seats.
    EXPECT_NEAR(bomb->ModelScale(), 0.015f * bomb->seatPlaceScale, 1e-4);

    // Passed on to the local seat: hovering stops 0.1 s into the toss.
    auto pass = bomb->Toss(Place(0), 0.03f);
    EXPECT_EQ(audio->Count(Sound::TossSoundObject), 2);
    // Three frames are 0.05 s and eight are about 0.13 s, so the two checks lie on either side of
    // the 0.1 s at which hovering ends.
    harness->StepFrames(3);
    EXPECT_TRUE(bomb->IsHovering());
    harness->StepFrames(5);
    EXPECT_FALSE(bomb->IsHovering());
    // The eight frames already stepped belong to the toss, so they are added back.
    EXPECT_NEAR(Play(pass) + 8 * kFrame, 0.67 + 5.0 / 3 * bomb->tossDuration, 0.05);
    EXPECT_EQ(bomb->GetNode().Parent(), &Place(0));
    EXPECT_NEAR(bomb->ModelScale(), 0.03f * bomb->seatPlaceScale, 1e-4);
    Shot("bomb-at-local-seat-en.png");

    auto defuse = bomb->Defuse();
    EXPECT_EQ(audio->Count(Sound::DefuseSoundObject), 1);
    EXPECT_EQ(audio->Count(Sound::ReliefSoundObject), 1);
    EXPECT_EQ(audio->music.back(), "stop");
    // The defuse takes 2 s, and the bomb hides itself at its end.
    EXPECT_NEAR(Play(defuse), 2, 2 * kFrame);
    EXPECT_FALSE(bomb->GetNode().ActiveSelf());
    EXPECT_FALSE(bomb->gearsAnimator->IsRotating());
}

TEST_F(Bomb, ExplodesOnItsHolderAndANewIntroReplacesTheMusic) {
    Make();
    bomb->SetActive(true);
    auto first = bomb->DoIntroSequence();
    first->Append(bomb->Toss(Place(1), 0.015f));
    Play(first);
    // A new Anarchize while the danger music still plays: it restarts.
    auto again = bomb->DoIntroSequence();
    // The stop between the two starts keeps the music from playing twice over itself.
    EXPECT_EQ(audio->music, (std::vector<std::string>{"play", "stop", "play"}));
    Play(again);
    auto explode = bomb->Explode();
    // Fetched for its lifetime, which sets how long the explosion lasts.
    auto* particles =
        bomb->explosionVfxObject->GetComponentInChildren<Platform::Particles::ParticleSystem>(true);
    ASSERT_TRUE(particles);
    // About 0.23 s, just after the blast. The model is hidden by now, but the bomb's node must
    // stay active until the particles are done, since the blast is shown under it.
    harness->StepFrames(14);
    EXPECT_TRUE(bomb->explosionVfxObject->ActiveSelf()) << "the blast after 0.2 s";
    EXPECT_FALSE(bomb->bombTransform->ActiveSelf());
    Shot("bomb-explosion-en.png");
    // The 0.2 s before the blast and one particle lifetime, with the stepped frames added back.
    EXPECT_NEAR(Play(explode) + 14 * kFrame, 0.2 + particles->Lifetime(), 2 * kFrame);
    EXPECT_EQ(audio->Count(Sound::ExplodeSoundObject), 1);
    EXPECT_EQ(audio->music.back(), "stop");
    EXPECT_FALSE(bomb->GetNode().ActiveSelf());
}

TEST_F(Bomb, GearsTickInFrames1To23Of44) {
    Make();
    auto& gears = *bomb->gearsAnimator;
    ASSERT_FALSE(gears.rotatingObjects.empty());
    auto& gear = *gears.rotatingObjects.front().gameObject;
    gears.SetRotationState(true);
    // One entry per frame, true where the gear's angle changed. Indexes 0 to 22 are the 23 ticking
    // frames, and the other 21 of the cycle stand still.
    std::vector<bool> turned;
    for (int frame = 0; frame < 44; ++frame) {
        const float before = gear.Transform().LocalEulerAngles().z;
        harness->StepFrames(1);
        turned.push_back(gear.Transform().LocalEulerAngles().z != before);
    }
    for (int frame = 0; frame < 44; ++frame)
        EXPECT_EQ(turned[frame], frame < 23) << "frame " << frame + 1;
}

// The bomb bound to the announcements of a Plus match: brought in and tossed by the Anarchize,
// tossed on by an unchallenged pass and by a pass that survived its challenge, defused by a
// block that stands, exploding half a second after a result that went through.
TEST_F(ScriptedTurns, TheBombFollowsTheAnnouncementsOfAPlusMatch) {
    // Four seats, so the bomb can go from seat 1 to 0 to 3 while seat 2 plays the Anarchize and
    // later challenges.
    LoadScripted(Scenes::GameRoom::RoomMode::Plus, Tavrosk::MultiBuild::LanguageType::En, 4);
    ASSERT_TRUE(Overlay().Bomb());
    auto place = [&](int32_t seat) {
        return &Presenter().PlayerViews().at(seat)->GetBombContainerTransform();
    };
    auto turn = View().AnnounceTurnChanged(0, 0.5f, nullptr);
    Finish(turn);
    // The overlay has its bomb presentation from the start in a Plus room, but the bomb inside it
    // does not exist yet.
    EXPECT_FALSE(Overlay().Bomb()->Bomb()) << "made at the first Anarchize";
    // Seat 0 targets seat 1. The object is shared and changed further down, so the later turn
    // result sees the new target as well.
    auto anarchize = std::make_shared<MainActions::Anarchize>(0, 1);
    auto picked = View().AnnounceMainAction(
        std::make_shared<MainActionResult>(anarchize, Effects{}), 0.5f, nullptr);
    Finish(picked);
    auto* bomb = Overlay().Bomb()->Bomb();
    ASSERT_TRUE(bomb);
    EXPECT_TRUE(bomb->GetNode().ActiveSelf());
    // A full arming and toss, counted from after the announcement has finished.
    harness->StepSeconds(2.55 + 0.67 + 5.0 / 3 * bomb->tossDuration);
    EXPECT_EQ(bomb->GetNode().Parent(), place(1));
    // Remote seats and the local seat have different target scales; seat 1 is remote, and seat 0
    // below is local.
    EXPECT_NEAR(bomb->ModelScale(), BombPresentation::RemoteTargetScale * bomb->seatPlaceScale,
                1e-4);

    // Passed on to the local seat, unchallenged.
    auto pass = std::make_shared<CounterActions::BlockAnarchizing>(1, 0, false);
    auto counter = View().AnnounceCounterAction(pass, 0.5f, nullptr);
    Finish(counter);
    // A challenger of -1 stands for nobody challenging, which is what lets the bomb fly on.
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
    anarchize->SetPreviousTargetPlayer(1);
    anarchize->SetTargetPlayer(0);
    auto onward = std::make_shared<CounterActions::BlockAnarchizing>(0, 3, false);
    auto counter2 = View().AnnounceCounterAction(onward, 0.5f, nullptr);
    Finish(counter2);
    auto challenged =
        View().AnnounceCounterActionChallenged(std::make_shared<Challenge>(2, true), 0.5f, nullptr);
    Finish(challenged);
    // Seat 0 was challenged by seat 2, and it is seat 2 that loses a card, so the pass holds and
    // the bomb may move.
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
    // Makes sure the scripted result really counts as countered, since the defuse depends on that.
    ASSERT_EQ(result->GetMainActionFailReason(), MainActionFailReason::Countered);
    // Sounds pile up over the whole test, so the check is on the increase and not on a total.
    const int defuses = audio->Count(Foundation::Audio::AudioLibrarySounds::DefuseSoundObject);
    auto outcome = View().AnnounceTurnResult(result, 0.5f, nullptr);
    Finish(outcome);
    EXPECT_EQ(audio->Count(Foundation::Audio::AudioLibrarySounds::DefuseSoundObject), defuses + 1);
    // The length of the defuse sequence, after which the bomb hides.
    harness->StepSeconds(2);
    EXPECT_FALSE(bomb->GetNode().ActiveSelf()) << "gone after the defuse";

    // The next Anarchize goes through: the bomb explodes 0.5 s after the result.
    auto next = View().AnnounceTurnChanged(2, 0.5f, nullptr);
    Finish(next);
    auto second = std::make_shared<MainActions::Anarchize>(2, 3);
    auto picked2 = View().AnnounceMainAction(std::make_shared<MainActionResult>(second, Effects{}),
                                             0.5f, nullptr);
    Finish(picked2);
    // The same bomb object is shown again for the second Anarchize, so the pointer taken earlier
    // still serves.
    EXPECT_TRUE(bomb->GetNode().ActiveSelf());
    // Time for the bomb to arrive and settle at seat 3 before the result is announced.
    harness->StepSeconds(5);
    // No counter and no challenge, and seat 3 loses a card to the Anarchize: the action went
    // through.
    auto went = std::make_shared<TurnResult>(
        second, nullptr, nullptr, nullptr, nullptr, nullptr,
        Effects{std::make_shared<ActionEffects::ExpireCardEffect>(
            3, Card(71, CardType::Duke), ExpiringCardReasonType::Anarchize)});
    const int explosions = audio->Count(Foundation::Audio::AudioLibrarySounds::ExplodeSoundObject);
    auto outcome2 = View().AnnounceTurnResult(went, 0.5f, nullptr);
    Finish(outcome2);
    // The announcement's 0.5 s is just ending here, so the blast is still to come; the next 0.1 s
    // must bring it.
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
    // Sent while the third bomb is out, with its danger music playing.
    auto sync = View().AnnouncementSync(nullptr);
    Finish(sync);
    EXPECT_FALSE(bomb->GetNode().ActiveSelf());
    // The danger music's last start is followed by its stop; the game's own music comes back.
    const auto& music = audio->music;
    // Searched from the back, so the range from rbegin to lastPlay holds what came after the last
    // start. Finding no stop there would return lastPlay itself.
    const auto lastPlay = std::find(music.rbegin(), music.rend(), "play");
    EXPECT_NE(std::find(music.rbegin(), lastPlay, "stop"), lastPlay);
    EXPECT_EQ(music.back(), "main");
}

TEST_F(ScriptedTurns, AClassicRoomHasNoBomb) {
    // A Classic room gets no bomb presentation at all, not just an empty one.
    LoadScripted(Scenes::GameRoom::RoomMode::Classic);
    EXPECT_FALSE(Overlay().Bomb());
}

// A few card views and their containers on the table, as the presenter hands them over.
struct Intro : ScriptedTurns {
    std::shared_ptr<IShuffleIntro> intro;
    std::vector<Platform::Scene::Node*> cards, containers;
    std::vector<std::string> events;
    // Adds to the lists without emptying them and replaces the intro. The pile at one point and
    // the smaller slots in a row make both the move and the shrinking visible: card 2, for
    // instance, goes from x = 540 to 340 and from 120 wide to 80.
    void Make(int count) {
        LoadScripted();
        auto& root = table->Root();
        for (int i = 0; i < count; ++i) {
            auto& card = root.CreateChild("TestCard" + std::to_string(i));
            card.Transform().SetSizeDelta({120, 170});
            card.Transform().SetPosition({540, 1050});
            cards.push_back(&card);
            auto& slot = root.CreateChild("TestSlot" + std::to_string(i));
            slot.Transform().SetAnchors({0, 0}, {0, 0});
            slot.Transform().SetSizeDelta({80, 110});
            slot.Transform().SetPosition({100.0f + 120 * i, 300});
            containers.push_back(&slot);
        }
        intro = table->Context().Resolve<ShuffleIntroMaker>()->make();
    }
    // Reaches the members that the interface does not offer; another implementation would make the
    // cast throw.
    ShuffleAnimationManager& Manager() { return dynamic_cast<ShuffleAnimationManager&>(*intro); }
};

TEST_F(Intro, SoundsAndTheDealThenTheShowcaseThenItGoes) {
    Make(4);
    intro->Initialize(cards, containers, 1.6f);
    int showcases = 0;
    double showcaseAt = 0;
    const double start = Now();
    intro->StartShuffleScenario([&] {
        ++showcases;
        showcaseAt = Now() - start;
    });
    for (auto* card : cards)
        EXPECT_FALSE(card->ActiveSelf()) << "hidden until dealt";
    // Held as a NodeRef because the intro destroys its own node before the last check.
    auto node = Platform::Scene::NodeRef(Manager().GetNode());
    // The extra two frames make sure the deal has begun, so its sequence exists below.
    harness->StepSeconds(1.6 * ShuffleClipTimes::GiveCards + kFrame * 2);
    EXPECT_EQ(audio->Count(Sound::CardFlickSoundObject), 2);
    EXPECT_EQ(audio->Count(Sound::CardFlipSoundObject), 1);
    EXPECT_EQ(audio->Count(Sound::ShuffleBellSoundObject), 1);
    for (auto* card : cards)
        EXPECT_TRUE(card->ActiveSelf()) << "every card shows as the deal starts";
    ASSERT_TRUE(Manager().GiveCardsSequence());
    // Four flights of 0.15 s make 0.6 s; the 1.6 given to Initialize does not stretch them.
    EXPECT_NEAR(Manager().GiveCardsSequence()->FullDuration(), 4 * 0.15, 1e-6)
        << "one flight of 0.15 s per card, whatever the clip's length";
    Shot("shuffle-intro-deal-en.png");
    harness->StepSeconds(4 * 0.15 + 0.1);
    for (size_t i = 0; i < cards.size(); ++i) {
        EXPECT_EQ(cards[i]->Parent(), containers[i]);
        EXPECT_NEAR(cards[i]->Transform().Position().x, containers[i]->Transform().Position().x,
                    0.5f);
        EXPECT_NEAR(cards[i]->Transform().Size().x, 80, 0.5f);
    }
    EXPECT_EQ(audio->Count(Sound::CardSoundObject), 4) << "a card sound before each flight";
    EXPECT_EQ(showcases, 0);
    // The 0.7 s stepped for the flights comes on top, so this ends well after the removal.
    harness->StepSeconds(1.6 * (ShuffleClipTimes::DestroySelf - ShuffleClipTimes::GiveCards));
    EXPECT_EQ(showcases, 1);
    EXPECT_NEAR(showcaseAt, 1.6 * ShuffleClipTimes::LocalShowcase, 2 * kFrame);
    EXPECT_FALSE(node.IsAlive()) << "the intro removes itself";
    // The order of the sounds: shuffles, flip, bell, throw, then the dealt cards.
    auto first = [&](Sound sound) {
        // The position of the first such sound; one that was not played counts as the end of the
        // list and so cannot come before another.
        return std::find(audio->sounds.begin(), audio->sounds.end(), sound) - audio->sounds.begin();
    };
    EXPECT_LT(first(Sound::CardFlickSoundObject), first(Sound::CardFlipSoundObject));
    EXPECT_LT(first(Sound::CardFlipSoundObject), first(Sound::ShuffleBellSoundObject));
    EXPECT_LT(first(Sound::ShuffleBellSoundObject), first(Sound::TossSoundObject));
    EXPECT_LT(first(Sound::TossSoundObject), first(Sound::CardSoundObject));
}

TEST_F(Intro, NoCardsStillShowcasesAndAKillStopsTheDealWhereItStands) {
    Make(0);
    // Empty lists are allowed, and the showcase must come once even so.
    intro->Initialize({}, {}, 1.6f);
    int showcases = 0;
    intro->StartShuffleScenario([&] { ++showcases; });
    harness->StepSeconds(1.6 * ShuffleClipTimes::DestroySelf + 0.1);
    EXPECT_EQ(showcases, 1);

    cards.clear();
    containers.clear();
    Make(6);
    intro->Initialize(cards, containers, 1.0f);
    showcases = 0;
    intro->StartShuffleScenario([&] { ++showcases; });
    // Two cards into the deal.
    harness->StepSeconds(ShuffleClipTimes::GiveCards + 2 * 0.15 + kFrame);
    intro->Kill();
    // Long enough for the other four flights, had they gone on.
    harness->StepSeconds(3);
    EXPECT_EQ(cards[0]->Parent(), containers[0]) << "a placed card stays";
    EXPECT_NE(cards[5]->Parent(), containers[5]) << "the rest stop where they stand";
    EXPECT_EQ(showcases, 0);
}

TEST_F(Intro, ANewMatchIsDealtThroughTheIntro) {
    // The presenter hands the seats' card views over; the local cards show at the showcase.
    Load({.seats = 3});
    harness->StepFrames(2);
    // Found on the table, which started it itself; the fixture's pointer of the same name is not
    // used here.
    auto* intro = table->FindComponent<ShuffleAnimationManager>();
    ASSERT_TRUE(intro) << "a new match starts with the intro";
    harness->StepSeconds(1.6 * ShuffleClipTimes::GiveCards + 0.5);
    Shot("shuffle-intro-match-en.png");
    harness->StepSeconds(1.6 * ShuffleClipTimes::DestroySelf);
    EXPECT_FALSE(table->FindComponent<ShuffleAnimationManager>());
    for (const auto& [index, view] : Presenter().PlayerViews()) {
        auto containers = view->GetCardContainers();
        auto& seat = SeatOf(index);
        ASSERT_EQ(seat.LiveCards().size(), 2u);
        // Stops at the shorter of the two lists, so a seat with fewer containers is not read past
        // its end.
        for (size_t i = 0; i < 2 && i < containers.size(); ++i)
            EXPECT_EQ(seat.LiveCards()[i]->GetNode().Parent(), containers[i]) << "seat " << index;
    }
}

// The backdrop behind the deck: hidden until a new match's intro, shown while it runs and
// destroyed once it is over, or when a resynchronisation ends the intro early.
TEST_F(Intro, TheBackdropShowsOnlyForTheIntro) {
    LoadScripted();
    auto* waiting = harness->Find("ShuffleBackdrop");
    ASSERT_TRUE(waiting);
    // The node is there before any intro, just not active.
    EXPECT_FALSE(waiting->ActiveSelf()) << "no intro yet";

    for (auto language :
         {Tavrosk::MultiBuild::LanguageType::En, Tavrosk::MultiBuild::LanguageType::Fa}) {
        const bool fa = language == Tavrosk::MultiBuild::LanguageType::Fa;
        SCOPED_TRACE(fa ? "fa" : "en");
        Load({.seats = 3, .language = language});
        harness->StepFrames(2);
        ASSERT_TRUE(table->FindComponent<ShuffleAnimationManager>());
        auto backdrop = Platform::Scene::NodeRef(*harness->Find("ShuffleBackdrop"));
        EXPECT_TRUE(backdrop->ActiveInHierarchy());
        harness->StepSeconds(0.8);
        Shot(fa ? "shuffle-backdrop-fa.png" : "shuffle-backdrop-en.png");
        // 0.8 s has passed, so this ends 0.3 s short of the showcase, and the 0.4 s after it ends
        // 0.1 s beyond.
        harness->StepSeconds(1.6 * ShuffleClipTimes::LocalShowcase - 1.1);
        EXPECT_TRUE(backdrop.IsAlive()) << "until the showcase";
        harness->StepSeconds(0.4);
        EXPECT_FALSE(backdrop.IsAlive());
        EXPECT_FALSE(harness->Find("ShuffleBackdrop"));
    }

    Load({.seats = 3});
    harness->StepFrames(2);
    auto backdrop = Platform::Scene::NodeRef(*harness->Find("ShuffleBackdrop"));
    ASSERT_TRUE(backdrop->ActiveInHierarchy());
    // Sent within the first frames of the intro, so the backdrop's removal must come from the sync
    // and not from the showcase.
    bus->Fire(Scenes::GameRoom::SyncCommand(agent->GetGamePhasesData()));
    harness->StepFrames(3);
    EXPECT_FALSE(table->FindComponent<ShuffleAnimationManager>());
    EXPECT_FALSE(backdrop.IsAlive()) << "the resynchronised table shows no backdrop";
}

} // namespace

namespace {

// The developer's demonstration: eight cards dealt through the intro, J flips the next one.
TEST(ShuffleDemoHarness, DealsEightCardsAndFlipsTheNextOnJ) {
    // Has to be listening before the screen loads, and is taken out at the end because sinks are
    // shared by the whole process.
    auto sink = std::make_shared<Platform::Log::CaptureSink>();
    Platform::Log::AddSink(sink);
    Platform::Testing::ScreenHarness harness;
    harness.Scenes().Register(0, Platform::Scene::ScreenDefinition{
                                     "ShuffleDemo", {}, [](Platform::Scene::Screen& screen) {
                                         Platform::Scene::Instantiate(
                                             Scenes::Environment::MakeShuffleDemoTemplate(),
                                             screen.Root(), "Demo");
                                     }});
    auto& screen = harness.Load(0);
    auto* demo = screen.FindComponent<Scenes::Environment::ShuffleDemo>();
    ASSERT_TRUE(demo);
    // The demonstration's clip is 1.4 long, and the margin lets its last step finish.
    harness.StepSeconds(1.4 * Scenes::Environment::ShuffleClipTimes::DestroySelf + 0.2);
    EXPECT_TRUE(sink->Contains(Scenes::Environment::ShuffleDemo::ReadyLine));
    ASSERT_EQ(demo->flipsList.size(), 8u);
    for (size_t i = 0; i < demo->cards.size(); ++i)
        EXPECT_EQ(demo->cards[i]->Parent(), demo->cardContainers[i].Get());
    auto* first = demo->cards[0]->GetComponent<Platform::UI::Image>();
    // Checked before the key as well, or a card that began with the target sprite would pass.
    EXPECT_NE(first->GetSprite(), demo->targetSprite);
    // The release of the key starts the flip, and the counter then stands at 1 after the first
    // card.
    harness.ReleaseKey('j');
    harness.StepSeconds(0.7);
    EXPECT_EQ(first->GetSprite(), demo->targetSprite);
    EXPECT_EQ(demo->counter, 1);
    // Without the environment variable the picture goes to the working directory.
    harness.SavePng((std::filesystem::path(std::getenv("ZELK_SCREENSHOT_DIR")
                                               ? std::getenv("ZELK_SCREENSHOT_DIR")
                                               : ".") /
                     "shuffle-demo.png")
                        .string());
    Platform::Log::RemoveSink(sink);
}

} // namespace
