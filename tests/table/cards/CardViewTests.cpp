// Card widgets: the pool (13 up front, more on demand, a second dispose does nothing), the
// flip, the burn of a lost card, the long press for the card's information, a card shown large
// painted at its width, and the generated art of the six characters in both languages.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "foundation/localization/LocalizationFilesContainer.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/localization/TermStore.hpp"
#include "platform/async/Log.hpp"
#include "platform/core/Errors.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "table/cards/CardPanelPresenter.hpp"
#include "tests/foundation/settings/SettingsFolder.hpp"

namespace {

using namespace Scenes::Environment;
using GameLogic::DataModel::Card;
using LanguageType = Tavrosk::MultiBuild::LanguageType;

// Puts pooled card views through their life on a screen harness whose time moves when a test steps
// it. The fixture builds one screen with an inactive holder for waiting views and a stretched
// table for those in use, then a pool that hands views from one to the other. A test takes a view,
// turns, burns, holds or resizes it, steps time or frames, and reads its images, the pool's counts
// or the log. The screen has to be loaded before the pool is made, because loading it creates the
// two nodes the pool and the tests work with.
struct Cards : SettingsFolder {
    std::unique_ptr<Platform::Testing::ScreenHarness> harness;
    std::shared_ptr<Foundation::Localization::LocalizationFilesContainer> localization;
    std::shared_ptr<CardView::Factory> pool;
    std::shared_ptr<CharacterVisualContainer> visuals;
    Node* holder = nullptr;
    Node* table = nullptr;

    void SetUp() override {
        SettingsFolder::SetUp();
        harness = std::make_unique<Platform::Testing::ScreenHarness>();
        localization = Foundation::Localization::LocalizationFilesContainer::LoadDefault();
        visuals = CharacterVisualContainer::MakeGenerated();
        harness->Scenes().Register(0, Platform::Scene::ScreenDefinition{
                                          "Cards", {}, [this](Platform::Scene::Screen& s) {
                                              auto& bg =
                                                  s.Root().AddComponent<Platform::UI::Image>();
                                              bg.SetColor(Color::Hex(0x16324A));
                                              holder = &s.Root().CreateChild("Holder");
                                              // Disposed views are parented here, and the first
                                              // test checks that they return to this node.
                                              holder->SetActive(false);
                                              table = &s.Root().CreateChild("Table");
                                              table->Transform().Stretch();
                                          }});
        // The builder registered above runs during this call and sets `holder` and `table`; the
        // pool below dereferences `holder`, so it cannot be made earlier.
        harness->Load(0);
        pool = std::make_shared<CardView::Factory>(
            MakeCardViewTemplate(std::make_shared<CardSpriteContainer>(), {180, 252}), *holder,
            MakeCardSlotTemplate(), visuals, localization);
        // Fills the pool ahead of any Create, which is why the first test finds thirteen views
        // before asking for one.
        pool->Prepare();
    }
    // The screen goes first, so `holder` and `table` dangle from here on. The current term store
    // is shared by the whole process and is cleared so that the next test does not inherit it; the
    // base fixture is torn down last, in reverse of SetUp.
    void TearDown() override {
        harness.reset();
        Foundation::Localization::TermStore::SetCurrent(nullptr);
        SettingsFolder::TearDown();
    }
};

TEST_F(Cards, ThePoolPreparesThirteenGrowsOnDemandAndNeverLosesAView) {
    EXPECT_EQ(pool->NumTotal(), 13u);
    std::vector<CardView*> views;
    // None of the fourteen is disposed inside the loop, so the last request finds the thirteen
    // prepared views taken. The card ids run from 1 to 14, and the modulo does not wrap here.
    for (int i = 0; i < 14; ++i)
        views.push_back(&pool->Create(Card(1 + i % 15, CardType::Captain), *table));
    EXPECT_EQ(pool->NumTotal(), 14u) << "a fourteenth in use at once is made on demand";
    // The node is named after the type of the card it was given.
    EXPECT_EQ(views[0]->GetNode().Name(), "CaptainCardView");
    // A parent that goes does not take a disposed view with it.
    Node& state = table->CreateChild("State");
    // The view is moved under State before it is disposed: if Dispose left it there, destroying
    // State would destroy the view too.
    views[0]->GetNode().SetParent(&state);
    views[0]->Dispose();
    views[0]->Dispose(); // a second dispose does nothing
    state.Destroy();
    EXPECT_FALSE(views[0]->IsDestroyed());
    EXPECT_EQ(views[0]->GetNode().Parent(), holder);
    // Fourteen less one. A second dispose that counted again would give 12.
    EXPECT_EQ(pool->NumActive(), 13u);
    auto& again = pool->Create(*table);
    EXPECT_EQ(&again, views[0]) << "reused";
    EXPECT_EQ(pool->NumTotal(), 14u);
}

TEST_F(Cards, TheFlipShowsTheFaceEdgeOnAndTheBurnGreysItOut) {
    auto& view = pool->Create(Card(4, CardType::Ambassador), *table);
    view.HideImmediately();
    view.Show();
    // The three steps end 0.1, 0.25 and 0.45 s after Show: before the switch of sides, after it,
    // and once the turn has come to rest at angle 0.
    harness->StepSeconds(0.1);
    EXPECT_FALSE(view.IsFaceShown());
    harness->StepSeconds(0.15);
    EXPECT_TRUE(view.IsFaceShown()) << "switched on edge-on, at 0.2 s";
    harness->StepSeconds(0.2);
    EXPECT_NEAR(view.GetNode().Transform().LocalEulerAngles().x, 0, 1e-3);

    auto& lost = pool->Create(Card(7, CardType::Assassin), *table);
    lost.HideImmediately();
    lost.RotateAndBurn();
    // By 0.55 s the card has turned face up and the burn has reached its end values: full grey on
    // the front, 0.7 transparency on the title.
    harness->StepSeconds(0.55);
    EXPECT_TRUE(lost.IsFaceShown());
    EXPECT_FLOAT_EQ(lost._cardFrontImage->Effects().grey, 1);
    EXPECT_FLOAT_EQ(lost._cardTitleImage->Effects().transparency, 0.7f);
    lost.Dispose();
    EXPECT_FLOAT_EQ(lost._cardFrontImage->Effects().grey, 0) << "a pooled view comes back clean";
}

TEST_F(Cards, AHeldFaceAsksForTheCardsInformationOnce) {
    auto capture = std::make_shared<Platform::Log::CaptureSink>();
    // Log sinks outlive the test body, so this one is removed again at the end.
    Platform::Log::AddSink(capture);
    Node& panelNode = Platform::Scene::Instantiate(MakeCardPanelTemplate(), *table, "Panel");
    auto* panel = panelNode.GetComponent<CardPanelPresenter>();
    panel->Init(pool);
    // Made through the panel and not straight from the pool, so that holding the view raises the
    // panel's event.
    auto& view = panel->CreateCardViewOutOfScreen(Card(13, CardType::Contessa), *table);
    // The view starts outside the screen; it is moved to the middle of the 1080x1920 picture,
    // where a press can reach it.
    view.GetNode().Transform().SetPosition({540, 960});
    std::vector<CardType> asked;
    panel->ACardWasMaximizedForInfo.Add([&](CardType type) { asked.push_back(type); });

    view.HideImmediately();
    // Twice the half second a hold needs, so it is the hidden face that keeps the panel quiet, not
    // a short press.
    harness->Hold(view.GetNode(), 1);
    EXPECT_TRUE(asked.empty()) << "a face-down card shows nothing";

    view.ShowImmediately();
    // 0.2 s falls short of the 0.5 s threshold and 0.8 s below passes it. The log line shows that
    // the short press did reach the card.
    harness->Hold(view.GetNode(), 0.2);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(capture->Contains("Card Contessa was released before 0.5 seconds holding"));
    harness->Hold(view.GetNode(), 0.8);
    // Compares the whole list, so a repeated event, or one left over from the two earlier holds,
    // would fail here.
    EXPECT_EQ(asked, std::vector<CardType>{CardType::Contessa});
    const auto entries = capture->Entries();
    // The whole line is compared because the early release logged above begins with the same
    // words, and a search for part of a line would find that one.
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                            [](const auto& e) { return e.line == "Card Contessa was released"; }));
    EXPECT_FALSE(panel->ACardIsMaximizedForInfo()) << "closed on release";

    // Flush gives the panel's views back to the pool, which then has none in use.
    panel->Flush();
    EXPECT_EQ(pool->NumActive(), 0u);
    Platform::Log::RemoveSink(capture);
}

// A card shown larger than the standard picture shows its face and back painted at its width
// (rounded up to a step): on the 1080x1920 phone as many pixels as it stands wide. Turning it
// over keeps the picture; back at a seat's size it shows the standard one, and the larger one
// is let go.
TEST_F(Cards, ACardShownLargeIsPaintedAtItsWidth) {
    auto& view = pool->Create(Card(4, CardType::Ambassador), *table);
    view.ShowImmediately();
    auto& node = view.GetNode();
    const auto standard = CardArt::Face(CharacterType::Ambassador);
    // Reads both sides afresh at each call. The pair holds strong pointers, so a result that is
    // kept would keep its pictures alive.
    auto pictures = [&] {
        return std::pair{view._cardFrontImage->GetSprite(), view._backCardImage->GetSprite()};
    };
    // The width painted follows size times scale: 150 * 2.5 = 375 is rounded up to 384, while 320
    // fits exactly. 180 and 236 both end at the standard 256, and 700 is held at 512.
    const struct {
        Vector2 size;
        float scale;
        int width;
    } cases[] = {{{180, 252}, 1, 256}, {{320, 450}, 1, 320}, {{150, 210}, 2.5f, 384},
                 {{236, 331}, 1, 256}, {{700, 980}, 1, 512}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        node.Transform().SetSizeDelta(c.size);
        node.Transform().SetLocalScale(c.scale);
        // Each side is read while it is the one showing, after a frame in which the view can
        // change its picture to suit the new size.
        view.HideImmediately();
        harness->StepFrames(1);
        const auto back = pictures().second;
        view.ShowImmediately();
        harness->StepFrames(1);
        const auto face = pictures().first;
        ASSERT_TRUE(face && back);
        EXPECT_EQ(face->GetBitmap()->Width(), c.width);
        // Height keeps the 256 to 360 shape of the standard picture: 320 wide gives 450, 384 gives
        // 540 and 512 gives 720.
        EXPECT_EQ(face->GetBitmap()->Height(), std::lround(c.width * 360 / 256.0));
        EXPECT_EQ(back->GetBitmap()->Width(), c.width);
        if (c.width == 256) {
            // Compares the pointers, not the pixels: a second picture of the same size would fail.
            EXPECT_EQ(face, standard) << "the one picture every seat shares";
        }
    }

    node.Transform().SetSizeDelta({320, 450});
    node.Transform().SetLocalScale(1);
    harness->StepFrames(1);
    // A weak pointer, because a strong one held here would keep the picture alive and the checks
    // on its release could not pass.
    std::weak_ptr<Platform::Render::Sprite> large = pictures().first;
    // At 80 degrees the card covers only about a sixth of its width on screen (320 * cos 80 is
    // roughly 56), yet the picture must not be chosen from that.
    node.Transform().SetLocalEulerAngles({0, 80, 0});
    harness->StepFrames(1);
    EXPECT_EQ(pictures().first, large.lock()) << "turned edge-on, the same picture";
    node.Transform().SetLocalEulerAngles({0, 0, 0});
    node.Transform().SetSizeDelta({180, 252});
    harness->StepFrames(1);
    EXPECT_EQ(pictures().first, standard);
    EXPECT_TRUE(large.expired()) << "the larger picture is let go";

    // Back in its pool, a card holds no larger picture.
    node.Transform().SetSizeDelta({320, 450});
    harness->StepFrames(1);
    large = pictures().first;
    // Makes sure a larger picture is really in use. The standard one is held by `standard` in this
    // test and could not expire below.
    ASSERT_NE(large.lock(), standard);
    view.Dispose();
    EXPECT_TRUE(large.expired());
}

TEST_F(Cards, EveryCharacterHasItsPicturesAndATitleInBothLanguages) {
    const std::vector<CharacterType> characters = visuals->GetAllCharacterTypes();
    ASSERT_EQ(characters.size(), 6u);
    EXPECT_TRUE(visuals->ContainsCharacterType(CharacterType::Anarchist));
    for (auto type : characters) {
        const auto* data = visuals->GetData(type);
        ASSERT_TRUE(data && data->CharacterCardVisual && data->CharacterVisual);
        // The title is looked up in the language current at the call, so it has to be fetched
        // right after each change.
        localization->ChangeLanguage(LanguageType::En);
        auto english = data->GetTitle(*localization);
        localization->ChangeLanguage(LanguageType::Fa);
        auto persian = data->GetTitle(*localization);
        ASSERT_TRUE(english && persian);
        EXPECT_NE(english, persian);
    }
    CardSpriteContainer sprites;
    // Two different rules for "no value": a card type of None has no front and throws, while an
    // effect of Nothing is a normal state and gives null.
    EXPECT_THROW(sprites.GetCardFrontSpriteByType(CardType::None),
                 Platform::Core::ArgumentOutOfRange);
    EXPECT_EQ(sprites.GetEffectCardSpriteByType(EffectBadge::Nothing), nullptr);
    EXPECT_NE(sprites.GetCardBackSpriteByType(CardBackType::Question),
              sprites.GetCardBackSpriteByType(CardBackType::Normal));
}

// The six faces at the size of a seat's card and of the local hand, in both languages.
TEST_F(Cards, ScreenshotOfTheCardsInBothLanguages) {
    // The variable picks a folder where the pictures stay; without it they go to the test's
    // temporary folder.
    const char* dir = std::getenv("ZELK_SCREENSHOT_DIR");
    const std::filesystem::path folder = dir ? dir : temp.Path();
    std::filesystem::create_directories(folder);
    for (auto language : {LanguageType::En, LanguageType::Fa}) {
        localization->ChangeLanguage(language);
        pool->Prepare();
        // One column for each of the first five card types, 200 apart from x 120 to 920, with rows
        // for the small, large and burnt card. The id offsets 1, 20 and 40 keep the ids of one
        // pass distinct.
        for (int i = 0; i < 5; ++i) {
            auto type = static_cast<CardType>(i);
            auto& small = pool->Create(Card(i + 1, type), *table);
            small.ShowImmediately();
            small.SetSizeDelta({106, 148});
            small.SetPosition({120.0f + i * 200, 1500});
            auto& large = pool->Create(Card(i + 20, type), *table);
            large.ShowImmediately();
            large.SetSizeDelta({180, 252});
            large.SetPosition({120.0f + i * 200, 1100});
            auto& lost = pool->Create(Card(i + 40, type), *table);
            lost.ShowImmediately();
            lost.SetSizeDelta({106, 148});
            lost.RotateAndBurn();
            lost.SetPosition({120.0f + i * 200, 700});
        }
        auto& back = pool->Create(*table);
        back.SetSizeDelta({180, 252});
        back.HideImmediately();
        back.SetBackView(CardBackType::Question);
        back.ActivateEffectBadge(EffectBadge::ProperChallenge);
        back.SetPosition({540, 300});
        // Long enough for the burns to finish, so the picture shows their end state and not a
        // moment of the turn.
        harness->StepSeconds(0.6);
        EXPECT_TRUE(
            harness->SavePng((folder / (std::string("cards-") +
                                        (language == LanguageType::Fa ? "fa" : "en") + ".png"))
                                 .string()));
        // A pass uses 16 views (three rows of five and one back). They go back to the pool so that
        // the next language is drawn on an empty table.
        for (auto* view : table->GetComponentsInChildren<CardView>())
            view->Dispose();
    }
}

} // namespace
