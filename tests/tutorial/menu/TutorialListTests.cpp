// The tutorial list over the real main menu, reached as a player does: the top bar's settings
// button, the side menu's tutorial entry. A row per scripted game, numbered from 1, and the
// whole tutorial last; closing it is reported once, after it has closed; a game's row loads that
// game, the last row replays the in-menu tutorial from its first page.

#include <gtest/gtest.h>

#include "foundation/analytics/Analytics.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "menudialogs/settings/SettingsDialogs.hpp"
#include "tests/rooms/RoomFixture.hpp"
#include "tutorial/game/InGameTutorialController.hpp"
#include "tutorial/game/TutorialContent.hpp"
#include "tutorial/game/TutorialDialogs.hpp"

namespace {

using Foundation::Analytics::AnalyticsEventType;
using Tavrosk::MultiBuild::LanguageType;

// Every analytics signal is stored along with whether the list was still open when it arrived.
// That lets a test check the order of closing and reporting after both have happened.
struct TutorialList : RoomFixture {
    struct Event {
        AnalyticsEventType type;
        std::string postfix;
        // Sampled inside the signal handler. If a test read the dialog's state afterwards, it
        // would find it closed whichever of the two came first.
        bool listOpen;
    };
    std::vector<Event> events;
    // A reference that can come up empty, so the handler may ask for the list before it is opened
    // or after its node is gone.
    Platform::Scene::ComponentRef<Tutorial::TutorialDialog> list;

    // The variant, the unlocked room, the language and the subscription are all in place before
    // the app starts, so the menu is built with them and no signal from start-up is missed. The
    // fatal assertion ends only this helper and needs it to return void.
    void StartMenu() {
        InitData().TutorialAOrBType = static_cast<int32_t>(Tutorial::TutorialVariant::New);
        Foundation::Settings::ClientOfflineDataContainer::UnlockRoom(1);
        Localization().ChangeLanguage(LanguageType::En);
        Project().Resolve<Platform::DI::SignalBus>()->Subscribe<Foundation::Analytics::AnalyticsSignal>(
            [this](const Foundation::Analytics::AnalyticsSignal& s) {
                // Get() gives null as long as OpenList has not stored a dialog, and such events
                // are recorded with listOpen false.
                auto* open = list.Get();
                events.push_back({s.Model->EventType, s.Model->EventNamePostfix,
                                  open && !open->IsClosed()});
            });
        app->Start();
        harness->StepSeconds(3);
        ASSERT_TRUE(IsActive(SceneType::MainMenu));
    }
    Foundation::Dialogs::DialogsController& Dialogs() {
        return *Active()->FindComponent<Foundation::Dialogs::DialogsController>();
    }
    // Settings button, then the side menu's tutorial entry.
    Tutorial::TutorialDialog* OpenList() {
        EXPECT_TRUE(harness->Tap("TopBar/SettingButton"));
        harness->StepSeconds(0.5);
        auto* side = dynamic_cast<Dialogs::Concretes::Settings::SettingsBurgerDialog*>(
            Dialogs().CurrentDialog());
        EXPECT_NE(side, nullptr);
        if (!side) return nullptr;
        EXPECT_TRUE(harness->Tap(side->_showTutorialButton->GetNode()));
        harness->StepSeconds(0.5);
        auto* dialog = dynamic_cast<Tutorial::TutorialDialog*>(Dialogs().CurrentDialog());
        if (dialog) list = Platform::Scene::ComponentRef<Tutorial::TutorialDialog>(*dialog);
        return dialog;
    }
    size_t Count(AnalyticsEventType type) const {
        return static_cast<size_t>(std::count_if(events.begin(), events.end(),
                                                 [type](const Event& e) { return e.type == type; }));
    }
};

TEST_F(TutorialList, ARowPerGameAndTheWholeTutorialLastAndAClosingReportedOnceAfterIt) {
    StartMenu();
    auto* dialog = OpenList();
    ASSERT_NE(dialog, nullptr);
    const int32_t games = Tutorial::Content::InGame(1)->GetTutorialsCount();
    ASSERT_GE(games, 2) << "the list only shows for two games or more";
    const auto& rows = dialog->Rows();
    // One row more than there are games: with 2 games the indices 0 and 1 are games and index 2 is
    // the whole tutorial.
    ASSERT_EQ(rows.size(), static_cast<size_t>(games) + 1);
    const std::string step = Localization().GetLocalizedText("TutorialStep", "TutorialStep");
    for (int32_t i = 0; i < games; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        // The expected title is built from the localized pattern: the three characters of {0} give
        // way to the number, or the number follows after a space when the pattern has no
        // placeholder. With "Step {0}", row 0 would read "Step 1".
        std::string title = step;
        if (auto at = title.find("{0}"); at != std::string::npos)
            title.replace(at, 3, std::to_string(i + 1));
        else
            title += " " + std::to_string(i + 1);
        EXPECT_EQ(rows[i]->_title->GetText(), title);
        EXPECT_EQ(rows[i]->_step, i);
    }
    EXPECT_EQ(rows.back()->_title->GetText(),
              Localization().GetLocalizedText("FullTutorial", "Full Tutorial"));
    // The first game's row holds step 0 as well, so the step alone does not tell the two rows
    // apart.
    EXPECT_EQ(rows.back()->_step, 0);

    ASSERT_TRUE(harness->Tap(dialog->_close->GetNode()));
    harness->StepSeconds(1);
    // The count is asserted before the loop, which would pass without checking anything if no
    // close event had been recorded.
    ASSERT_EQ(Count(AnalyticsEventType::TutorialStepDialogClose), 1u);
    for (const auto& e : events)
        if (e.type == AnalyticsEventType::TutorialStepDialogClose) {
            EXPECT_FALSE(e.listOpen) << "reported after the list has closed";
        }
    // Closing by the button must not count as choosing a row.
    EXPECT_EQ(Count(AnalyticsEventType::TutorialStepClick), 0u);

    // The last row: every dialog goes and the in-menu tutorial starts again from its first page.
    EXPECT_TRUE(dynamic_cast<Dialogs::Concretes::Settings::SettingsBurgerDialog*>(
        Dialogs().CurrentDialog()))
        << "the side menu under the list stays";
    // The side menu is still open under the list. Clearing it gives OpenList the bare menu it
    // starts from.
    Dialogs().CloseAllDialogs();
    harness->StepSeconds(0.5);
    // The earlier pointer belonged to the list that was closed, so the new one is taken before any
    // row is touched.
    dialog = OpenList();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(harness->Tap(dialog->Rows().back()->GetNode()));
    harness->StepSeconds(1);
    // Zero means that the side menu went too, not just the list on top of it.
    EXPECT_EQ(Dialogs().OpenCount(), 0u);
    auto* page = harness->Find("InMenuTutorial");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->ActiveInHierarchy());
    EXPECT_TRUE(IsActive(SceneType::MainMenu)) << "no game was loaded";
}

TEST_F(TutorialList, AGamesRowLoadsThatGame) {
    StartMenu();
    auto* dialog = OpenList();
    ASSERT_NE(dialog, nullptr);
    // Three rows are two games and the whole tutorial, which guarantees that row 1 is a game and
    // not the last row.
    ASSERT_GE(dialog->Rows().size(), 3u);
    ASSERT_TRUE(harness->Tap(dialog->Rows()[1]->GetNode()));
    // Steps one frame at a time for at most 600 frames and stops as soon as the room is active, so
    // nothing here depends on how long the load takes.
    for (int i = 0; i < 10 * 60 && !IsActive(SceneType::GameRoom); ++i)
        harness->StepFrames(1);
    ASSERT_TRUE(IsActive(SceneType::GameRoom));
    EXPECT_EQ(Tutorial::Content::InGame(1)->GetActiveScenarioIndex(), 1);
    auto type = Active()->Context().TryResolve<Scenes::GameRoom::RoomType>();
    ASSERT_TRUE(type);
    EXPECT_EQ(*type, Scenes::GameRoom::RoomType::Tutorial);
    ASSERT_EQ(Count(AnalyticsEventType::TutorialStepClick), 1u);
    for (const auto& e : events)
        if (e.type == AnalyticsEventType::TutorialStepClick) {
            // The postfix is the index counted from 0, the same 1 as the active scenario above,
            // although the row's title shows 2.
            EXPECT_EQ(e.postfix, "1");
        }
}

} // namespace

// The close button sits on the right in English and on the left in Persian, and the list has to
// follow the side menu in both. Only the half of the screen is compared, so small offsets between
// the two buttons are allowed.
TEST_F(TutorialList, ItsCloseButtonStandsInTheSameCornerAsTheSideMenusUnderIt) {
    StartMenu();
    for (const auto language : {LanguageType::En, LanguageType::Fa}) {
        SCOPED_TRACE(language == LanguageType::Fa ? "Persian" : "English");
        Localization().ChangeLanguage(language);
        harness->StepSeconds(0.5);
        ASSERT_TRUE(harness->Tap("TopBar/SettingButton"));
        harness->StepSeconds(0.5);
        auto* side = dynamic_cast<Dialogs::Concretes::Settings::SettingsBurgerDialog*>(
            Dialogs().CurrentDialog());
        ASSERT_NE(side, nullptr);
        ASSERT_TRUE(harness->Tap(side->_showTutorialButton->GetNode()));
        harness->StepSeconds(0.5);
        auto* dialog = dynamic_cast<Tutorial::TutorialDialog*>(Dialogs().CurrentDialog());
        ASSERT_NE(dialog, nullptr);
        // Layout is brought up to date before the world rectangles are read, so they reflect the
        // language just set.
        harness->Ui().LayoutNow();
        const float mid = 540;
        const float sideX = side->_closeButton->GetNode().Transform().WorldRect().Center().x;
        const float listX = dialog->_close->GetNode().Transform().WorldRect().Center().x;
        EXPECT_EQ(sideX < mid, language == LanguageType::Fa);
        EXPECT_EQ(listX < mid, sideX < mid) << "list " << listX << ", side menu " << sideX;
        // The next language starts again from the top bar button, so no dialog may be left open
        // over it.
        Dialogs().CloseAllDialogs();
        harness->StepSeconds(0.5);
    }
}
