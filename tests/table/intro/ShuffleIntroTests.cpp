// The shuffle intro's events in order with each card's 0.15 s flight into its container.

#include <gtest/gtest.h>

#include "table/intro/ShuffleDemo.hpp"
#include "tests/table/overlay/OverlayTable.hpp"

namespace {

using namespace OverlayTesting;
using Sound = Foundation::Audio::AudioLibrarySounds;

// A few card views and their containers on the table, as the presenter hands them over.
struct Intro : ScriptedTurns {
    // Runs the shuffle intro on a scripted table with plain nodes as cards and slots, then on a
    // newly loaded match, and last in the stand-alone demonstration. Initialize takes the cards,
    // their containers and the clip's length, and StartShuffleScenario plays the sounds, deals the
    // cards, calls back for the showcase and removes the intro. The values of ShuffleClipTimes are
    // scaled by that length, while a card's flight keeps its 0.15 s. The tests step simulated time
    // to just before or after such a moment and then look at parents, sounds and live nodes.
    std::shared_ptr<IShuffleIntro> intro;
    std::vector<Platform::Scene::Node*> cards, containers;
    std::vector<std::string> events;
    // Loads a table and appends count cards and slots to the lists, so a second call needs the
    // lists emptied first. Cards start in one pile at 120 by 170, while the slots are 80 by 110
    // and stand 120 apart, at x = 100, 220, 340 and so on; a landed card must therefore have
    // changed both place and size.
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
        // Made through the table's own context, so the intro gets the same bindings as in a match.
        intro = table->Context().Resolve<ShuffleIntroMaker>()->make();
    }
    // The cast to a reference throws if the maker ever returns another kind of intro.
    ShuffleAnimationManager& Manager() { return dynamic_cast<ShuffleAnimationManager&>(*intro); }
};

TEST_F(Intro, SoundsAndTheDealThenTheShowcaseThenItGoes) {
    Make(4);
    intro->Initialize(cards, containers, 1.6f);
    int showcases = 0;
    double showcaseAt = 0;
    const double start = Now();
    intro->StartShuffleScenario([&] {
        // Counted as well as timed, so a callback that came twice would show.
        ++showcases;
        showcaseAt = Now() - start;
    });
    for (auto* card : cards)
        EXPECT_FALSE(card->ActiveSelf()) << "hidden until dealt";
    // A NodeRef can still be asked whether its node lives after the intro has destroyed it, which
    // a plain pointer could not.
    auto node = Platform::Scene::NodeRef(Manager().GetNode());
    // Two frames past the scaled moment, so the event due there has been handled.
    harness->StepSeconds(1.6 * ShuffleClipTimes::GiveCards + kFrame * 2);
    EXPECT_EQ(audio->Count(Sound::CardFlickSoundObject), 2);
    EXPECT_EQ(audio->Count(Sound::CardFlipSoundObject), 1);
    EXPECT_EQ(audio->Count(Sound::ShuffleBellSoundObject), 1);
    for (auto* card : cards)
        EXPECT_TRUE(card->ActiveSelf()) << "every card shows as the deal starts";
    ASSERT_TRUE(Manager().GiveCardsSequence());
    // Four cards give 0.6 s, although the clip was stretched to 1.6.
    EXPECT_NEAR(Manager().GiveCardsSequence()->FullDuration(), 4 * 0.15, 1e-6)
        << "one flight of 0.15 s per card, whatever the clip's length";
    Shot("shuffle-intro-deal-en.png");
    harness->StepSeconds(4 * 0.15 + 0.1);
    for (size_t i = 0; i < cards.size(); ++i) {
        EXPECT_EQ(cards[i]->Parent(), containers[i]);
        EXPECT_NEAR(cards[i]->Transform().Position().x, containers[i]->Transform().Position().x,
                    0.5f);
        // The card has taken the slot's width of 80 in place of its own 120.
        EXPECT_NEAR(cards[i]->Transform().Size().x, 80, 0.5f);
    }
    EXPECT_EQ(audio->Count(Sound::CardSoundObject), 4) << "a card sound before each flight";
    EXPECT_EQ(showcases, 0);
    // The flights have already used 0.7 s after the deal began, so this step ends about that long
    // after the intro's removal time.
    harness->StepSeconds(1.6 * (ShuffleClipTimes::DestroySelf - ShuffleClipTimes::GiveCards));
    EXPECT_EQ(showcases, 1);
    // Events are handled on frames, so the moment may be late by a frame or so.
    EXPECT_NEAR(showcaseAt, 1.6 * ShuffleClipTimes::LocalShowcase, 2 * kFrame);
    EXPECT_FALSE(node.IsAlive()) << "the intro removes itself";
    // The order of the sounds: shuffles, flip, bell, throw, then the dealt cards.
    auto first = [&](Sound sound) {
        // A sound that was not played gets the index past the end, so it fails as the left side of
        // a comparison.
        return std::find(audio->sounds.begin(), audio->sounds.end(), sound) - audio->sounds.begin();
    };
    EXPECT_LT(first(Sound::CardFlickSoundObject), first(Sound::CardFlipSoundObject));
    EXPECT_LT(first(Sound::CardFlipSoundObject), first(Sound::ShuffleBellSoundObject));
    EXPECT_LT(first(Sound::ShuffleBellSoundObject), first(Sound::TossSoundObject));
    EXPECT_LT(first(Sound::TossSoundObject), first(Sound::CardSoundObject));
}

TEST_F(Intro, NoCardsStillShowcasesAndAKillStopsTheDealWhereItStands) {
    Make(0);
    // With nothing to deal, the callback must still come, or whatever waits for the showcase would
    // hang.
    intro->Initialize({}, {}, 1.6f);
    int showcases = 0;
    intro->StartShuffleScenario([&] { ++showcases; });
    harness->StepSeconds(1.6 * ShuffleClipTimes::DestroySelf + 0.1);
    EXPECT_EQ(showcases, 1);

    cards.clear();
    containers.clear();
    Make(6);
    // A length of 1.0 lets the clip times below be read as seconds.
    intro->Initialize(cards, containers, 1.0f);
    showcases = 0;
    intro->StartShuffleScenario([&] { ++showcases; });
    // Two cards into the deal.
    harness->StepSeconds(ShuffleClipTimes::GiveCards + 2 * 0.15 + kFrame);
    intro->Kill();
    // More than the remaining flights would have needed, so a deal that went on after the kill
    // would be noticed.
    harness->StepSeconds(3);
    EXPECT_EQ(cards[0]->Parent(), containers[0]) << "a placed card stays";
    EXPECT_NE(cards[5]->Parent(), containers[5]) << "the rest stop where they stand";
    EXPECT_EQ(showcases, 0);
}

TEST_F(Intro, ANewMatchIsDealtThroughTheIntro) {
    // The presenter hands the seats' card views over; the local cards show at the showcase.
    Load({.seats = 3});
    harness->StepFrames(2);
    // This local pointer hides the fixture's own intro, which stays empty here because the table
    // started this one itself.
    auto* intro = table->FindComponent<ShuffleAnimationManager>();
    ASSERT_TRUE(intro) << "a new match starts with the intro";
    harness->StepSeconds(1.6 * ShuffleClipTimes::GiveCards + 0.5);
    Shot("shuffle-intro-match-en.png");
    harness->StepSeconds(1.6 * ShuffleClipTimes::DestroySelf);
    EXPECT_FALSE(table->FindComponent<ShuffleAnimationManager>());
    for (const auto& [index, view] : Presenter().PlayerViews()) {
        auto containers = view->GetCardContainers();
        auto& seat = SeatOf(index);
        // An assertion, since the loop below indexes two cards.
        ASSERT_EQ(seat.LiveCards().size(), 2u);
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
    // The backdrop is part of the table from the start and is merely inactive.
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
        // With the 0.8 s above, this stops 0.3 s before the showcase; the next 0.4 s then ends 0.1
        // s after it, so the removal is pinned between the two.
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
    // The sync carries the game's current state and comes a few frames into the intro, long before
    // the showcase could remove the backdrop.
    bus->Fire(Scenes::GameRoom::SyncCommand(agent->GetGamePhasesData()));
    harness->StepFrames(3);
    EXPECT_FALSE(table->FindComponent<ShuffleAnimationManager>());
    EXPECT_FALSE(backdrop.IsAlive()) << "the resynchronised table shows no backdrop";
}

} // namespace

namespace {

// The developer's demonstration: eight cards dealt through the intro, J flips the next one.
TEST(ShuffleDemoHarness, DealsEightCardsAndFlipsTheNextOnJ) {
    // Added before the screen loads, so the line logged during the demonstration is caught. Sinks
    // are registered for the whole process, hence the removal at the end.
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
    // The demonstration runs its clip at length 1.4, so its end is scaled by that.
    harness.StepSeconds(1.4 * Scenes::Environment::ShuffleClipTimes::DestroySelf + 0.2);
    EXPECT_TRUE(sink->Contains(Scenes::Environment::ShuffleDemo::ReadyLine));
    ASSERT_EQ(demo->flipsList.size(), 8u);
    for (size_t i = 0; i < demo->cards.size(); ++i)
        EXPECT_EQ(demo->cards[i]->Parent(), demo->cardContainers[i].Get());
    auto* first = demo->cards[0]->GetComponent<Platform::UI::Image>();
    EXPECT_NE(first->GetSprite(), demo->targetSprite);
    // The flip answers the key's release, and 0.7 s covers the turn to the target sprite.
    harness.ReleaseKey('j');
    harness.StepSeconds(0.7);
    EXPECT_EQ(first->GetSprite(), demo->targetSprite);
    EXPECT_EQ(demo->counter, 1);
    harness.SavePng((std::filesystem::path(std::getenv("ZELK_SCREENSHOT_DIR")
                                               ? std::getenv("ZELK_SCREENSHOT_DIR")
                                               : ".") /
                     "shuffle-demo.png")
                        .string());
    Platform::Log::RemoveSink(sink);
}

} // namespace
