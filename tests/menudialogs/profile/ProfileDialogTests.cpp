// The own profile dialog: what it shows when it opens (name changes left, level, trophies,
// wins, losses, league), its tabs, a fresh start on every opening, the menu events when it
// closes; and how the profile's dialogs look in Persian and English.
#include <gtest/gtest.h>

#include "menudialogs/profile/MiniProfile.hpp"
#include "menudialogs/profile/ProfileDialog.hpp"
#include "menudialogs/profile/ProfileLook.hpp"
#include "tests/menudialogs/profile/ProfileFixture.hpp"

namespace {

using namespace ProfileTests;
using namespace Dialogs::Concretes::Profile;
using namespace Scenes::MainMenu::ConditionalFeatures;
using Tavrosk::MultiBuild::LanguageType;

// Counts how often the profile asks for the menu's prompts, which should be once per closing.
struct Trigger final : IMenuEventsTrigger {
    int runs = 0;
    void TriggerMenuEvents() override { ++runs; }
};

// Opens the own profile with chosen data and reaches into its page. The accessors below
// dereference the open dialog, so they may be used only between Show and CloseProfile.
struct Profile : ProfileScreen {
    std::shared_ptr<Trigger> trigger = std::make_shared<Trigger>();
    void Install(Platform::DI::Context& c) override {
        ProfileScreen::Install(c);
        c.BindInstance<IMenuEventsTrigger>(trigger);
    }
    std::shared_ptr<ProfileDialogPresenter> Presenter() {
        return Resolve<ProfileDialogPresenter>();
    }
    // The allowance and the user are in place before the dialog is shown, because it is filled
    // from them on opening. The allowance is the total permitted, not what is left.
    void Show(NetworkAdapter::Entities::UserDto user, int allowed = 3) {
        data->AppConfigDtoData.AllowedNameChanges = allowed;
        data->SetUser(user);
        Presenter()->ShowProfileDialog();
        harness->StepFrames(2);
        ASSERT_NE(Presenter()->Dialog(), nullptr);
    }
    UserProfilePanel& Page() { return *Presenter()->Dialog()->_profilePage; }
    AchievementsView& Achievements() { return *Page()._achievements; }
    static std::string
    TextOf(const Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer>& t) {
        return t->Widget().GetText();
    }
    // Closes by the dialog's own button, so that what hangs on closing, such as the menu events,
    // runs as it does for a player. Afterwards the presenter has no dialog.
    void CloseProfile() {
        ASSERT_TRUE(harness->Tap(Presenter()->Dialog()->_closeButton->GetNode()));
        harness->StepFrames(2);
    }
};

TEST_F(Profile, TheDialogOpensWithTheUsersNumbersAndLeague) {
    Open();
    Show(User());
    EXPECT_EQ(TextOf(Achievements()._trophyCountText), "150");
    EXPECT_EQ(TextOf(Achievements()._winCountText), "12");
    EXPECT_EQ(TextOf(Achievements()._loseCountText), "7") << "the losses are written too";
    EXPECT_EQ(TextOf(Achievements()._leagueText), "Silver");
    EXPECT_TRUE(Achievements()._leagueBadge->ActiveSelf());
    EXPECT_EQ(Page().GetUserBar()->_usernameInputField->GetText(), "Sara");
    // The number left is the allowance of 3 less the changes already made.
    EXPECT_EQ(TextOf(Page().GetUserBar()->_usernameChangesText), "Name changes left: 2");
    EXPECT_EQ(TextOf(Page().GetUserBar()->_levelText), "340");
}

// Each count's cell holds its icon, number and caption inside its own edges: the caption does
// not sit on the cell's bottom edge.
TEST_F(Profile, EachCountsCaptionLiesInsideItsCell) {
    Open();
    Show(User());
    auto* counts = Achievements().GetNode().Find("Counts");
    ASSERT_NE(counts, nullptr);
    int cells = 0;
    for (const auto& cell : counts->Children()) {
        // World rectangles put a cell and its parts into the same space, whatever their parents.
        // The edges compared are the lower and upper ones.
        const auto box = cell->Transform().WorldRect();
        for (const char* part : {"Icon", "Count", "Caption"}) {
            auto* node = cell->Find(part);
            ASSERT_NE(node, nullptr) << part;
            const auto rect = node->Transform().WorldRect();
            EXPECT_GE(rect.yMin(), box.yMin()) << cell->Name() << "/" << part;
            EXPECT_LE(rect.yMax(), box.yMax()) << cell->Name() << "/" << part;
        }
        ++cells;
    }
    // Without this count, an empty parent would pass the loop with nothing checked.
    EXPECT_EQ(cells, 3);
}

TEST_F(Profile, MissingAndOddValuesShowAsZeroOrTheDefaultLeague) {
    Open();
    // An unknown number of changes gives 0 left, not the full allowance of 3. Five changes out of
    // 3 would be -2 and must show as 0.
    const struct {
        std::optional<int32_t> changes;
        int allowed;
        const char* left;
    } cases[] = {{std::nullopt, 3, "Name changes left: 0"}, {5, 3, "Name changes left: 0"}};
    for (const auto& c : cases) {
        auto user = User();
        user.name_changes = c.changes;
        user.exp.reset();
        user.trophy.reset();
        // The avatar has no text to check; the dialog simply has to open without one.
        user.avatar_enum.reset();
        user.UserTrophyLevelInfo->LevelId = 77; // no such league
        Show(user, c.allowed);
        EXPECT_EQ(TextOf(Page().GetUserBar()->_usernameChangesText), c.left);
        EXPECT_EQ(TextOf(Page().GetUserBar()->_levelText), "0");
        EXPECT_EQ(TextOf(Achievements()._trophyCountText), "0");
        EXPECT_EQ(TextOf(Achievements()._leagueText), "Unranked");
        // Closed so that the next case gets a dialog filled afresh.
        CloseProfile();
    }
    auto user = User();
    // No league record at all, as opposed to a record with an unknown id; both end at the same
    // default.
    user.UserTrophyLevelInfo.reset();
    Show(user);
    EXPECT_EQ(TextOf(Achievements()._leagueText), "Unranked");
}

TEST_F(Profile, TabsSwitchPagesAndEveryOpeningStartsOnTheProfile) {
    Open();
    Show(User());
    // This reference is valid until CloseProfile. After that the dialog is asked for again,
    // because the second opening makes a new one.
    auto& dialog = *Presenter()->Dialog();
    EXPECT_TRUE(dialog._profilePage->GetNode().ActiveSelf());
    EXPECT_FALSE(dialog._vitrinPage->ActiveSelf());
    auto& vitrin = dialog.GetTabSelector()->GetTabToggle(ProfileTabType::Vitrin);
    ASSERT_TRUE(harness->Tap(vitrin.GetNode()));
    harness->StepFrames(2);
    EXPECT_FALSE(dialog._profilePage->GetNode().ActiveSelf());
    EXPECT_TRUE(dialog._vitrinPage->ActiveSelf());
    EXPECT_EQ(Resolve<ProfileTabsPresenter>()->ActiveTabType(), ProfileTabType::Vitrin);
    // Gives the tab time to grow to its selected size before its height is compared.
    harness->StepSeconds(0.3);
    EXPECT_FLOAT_EQ(vitrin._layoutElement->MinHeight(), dialog.GetTabSelector()->_selectedSize.y);
    // A toggle turned off raises nothing.
    dialog.GetTabSelector()->GetTabToggle(ProfileTabType::Profile).OnToggleClicked(false);
    EXPECT_TRUE(dialog._vitrinPage->ActiveSelf());
    CloseProfile();
    EXPECT_EQ(trigger->runs, 1) << "closing runs the menu's prompts once";
    Show(User());
    // The first opening ended on the other tab, so this shows that the choice isn't carried over.
    EXPECT_TRUE(Presenter()->Dialog()->_profilePage->GetNode().ActiveSelf());
    EXPECT_FALSE(Presenter()->Dialog()->_vitrinPage->ActiveSelf());
    CloseProfile();
    // One more run for the second closing. A listener left from the first opening would have made
    // it three.
    EXPECT_EQ(trigger->runs, 2);
}

TEST_F(Profile, ChangesMadeWhileOpenReachThePage) {
    Open();
    Show(User());
    // Changed through the data container while the page is open, so the page must be listening and
    // not just reading once on opening.
    data->UpdateUsername("");
    EXPECT_EQ(Page().GetUserBar()->_usernameInputField->GetText(), "uSeR-42")
        << "an empty name shows as the id";
    // Nine changes against an allowance of 3 again stop at 0.
    data->UpdateTotalUsernameChangeTimes(9);
    EXPECT_EQ(TextOf(Page().GetUserBar()->_usernameChangesText), "Name changes left: 0");
    CloseProfile();
    // The page is gone by now. A subscription that outlived it would be called here on a dead
    // view.
    data->UpdateUsername("After");
    EXPECT_EQ(Presenter()->Dialog(), nullptr);
}

// Screenshots of the profile's dialogs in both languages, for a look.
TEST_F(Profile, ScreenshotsInPersianAndEnglish) {
    for (auto language : {LanguageType::Fa, LanguageType::En}) {
        // Part of each file name, so the second language doesn't overwrite the pictures of the
        // first.
        const std::string suffix = LanguageTag(language);
        if (!screen) {
            Open(language);
        } else {
            // Later rounds keep the running app: the language is switched and scene 1 loaded
            // again, so its dialogs are built in the new language. The screen pointer must be
            // renewed, since loading returns another screen.
            localization->ChangeLanguage(language);
            screen = &harness->Load(1);
        }
        auto user = User();
        user.name = language == LanguageType::Fa ? "سارا" : "Sara";
        user.name_changes = 1;
        Show(user);
        harness->StepSeconds(0.5);
        EXPECT_TRUE(harness->SavePng(ShotPath("profile-dialog-" + suffix + ".png")));
        data->SetBuyableItems({});
        std::vector<NetworkAdapter::Entities::BuyableItemsDto> avatars;
        for (int id = 0; id < 8; ++id) {
            NetworkAdapter::Entities::BuyableItemsDto a;
            a.id = id;
            // Mixes free and paid avatars: ids 0, 3 and 6 cost nothing, the others 100 times their
            // id, up to 700 for id 7.
            a.coins_for_unlock = id % 3 == 0 ? 0 : 100 * id;
            a.display_index = id;
            avatars.push_back(a);
        }
        data->SetBuyableItems(avatars);
        ASSERT_TRUE(harness->Tap(Page().GetUserBar()->_avatarSelectButton->GetNode()));
        // Half a second lets the dialog finish opening before the picture is taken.
        harness->StepSeconds(0.5);
        EXPECT_TRUE(harness->SavePng(ShotPath("avatar-dialog-" + suffix + ".png")));
        dialogs->CloseAllDialogs();
        harness->StepFrames(2);
        auto guest = User();
        // A guest's name is the state that the name prompt is meant for.
        guest.name = "guest_5";
        data->SetUser(guest);
        // Called directly instead of through the menu's queue, so the prompt appears at once.
        Resolve<UserInfoPresenter>()->ShowConditionalFeature();
        harness->StepSeconds(0.5);
        EXPECT_TRUE(harness->SavePng(ShotPath("name-prompt-" + suffix + ".png")));
        dialogs->CloseAllDialogs();
        harness->StepFrames(2);
        // The mini profile, filled as the server's answer would fill it.
        auto model = std::make_shared<MiniProfileDialogModel>();
        // The fields are set by hand, so this dialog needs no request and its picture doesn't
        // depend on the server.
        model->AvatarSprite = Foundation::UiKit::MakeAvatarSprites()->GetSprite(6);
        model->Username = language == LanguageType::Fa ? "نیما" : "Nima";
        model->UserId = "u-9";
        model->TrophyCount = 420;
        model->WinCount = 31;
        model->LeagueName = localization->GetLocalizedText("LeagueGold", "League");
        model->LeagueIconSprite = Look::LeagueEmblem(leagues->GetDataById(3));
        model->IsLikeActive = true;
        model->Likes = 17;
        dialogs->ShowDialog(model, false);
        harness->StepSeconds(0.3);
        EXPECT_TRUE(harness->SavePng(ShotPath("mini-profile-" + suffix + ".png")));
        // Leaves an empty stack for the next language.
        dialogs->CloseAllDialogs();
        harness->StepFrames(2);
    }
}

} // namespace
