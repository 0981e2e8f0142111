#include "screens/MainMenuInstaller.hpp"

#include "foundation/dialogs/DialogTemplates.hpp"
#include "menu/floatbuttons/FloatButtonsController.hpp"
#include "menu/friends/PwfView.hpp"
#include "menu/leaderboard/LeaderboardPresenter.hpp"
#include "menu/rewards/DailyAdRewardFloatButtonView.hpp"
#include "menu/screen/MainMenuScreen.hpp"
#include "menudialogs/dailyreward/DailyRewardDialog.hpp"
#include "menudialogs/earncoin/EarnCoinDialogPresenter.hpp"
#include "menudialogs/inbox/InboxDialog.hpp"
#include "menudialogs/profile/ProfileInstaller.hpp"
#include "menudialogs/rateus/RateUsDialog.hpp"
#include "menudialogs/referral/ReferralDialog.hpp"
#include "menudialogs/settings/SettingsDialogs.hpp"
#include "tutorial/menu/TutorialMenuInstaller.hpp"

namespace Scenes::Installers {

namespace {

using Platform::DI::Context;
using Platform::Scene::Screen;

// One hook per folder: each holds that folder's one call.

// menu/: the general bindings (catalog, pages, top bar, prompts queue, presenters).
void InstallMainMenu(Context& context) {
    Scenes::MainMenu::InstallMainMenu(context);
    Scenes::MainMenu::Leaderboard::InstallLeaderboard(context);
}
// menudialogs/: the menu's dialog templates and their presenters.
void InstallDialogs(Context& context) {
    Dialogs::Concretes::EarnCoin::InstallEarnCoinDialog(context);
    Dialogs::Concretes::DailyReward::InstallDailyRewardDialog(context);
    Dialogs::Concretes::Profile::InstallProfileDialogs(context);
    Dialogs::Concretes::Inbox::InstallInboxDialog(context);
    Dialogs::Concretes::Settings::InstallSettingsDialogs(context);
    Dialogs::Concretes::Referral::InstallReferralDialog(context);
    Dialogs::Concretes::RateUs::InstallRateUsDialog(context);
}
// tutorial/menu/: the in-menu tutorial's variants (an InMenuTutorialVariant bound as "New" and as
// "Old"); the menu chooses the user's from the init data.
void InstallTutorialBindings(Context& context) { Tutorial::InstallTutorialBindings(context); }
// menu/: the float buttons' factory, controller and templates.
void InstallFloatButtons(Context& context) {
    Scenes::MainMenu::FloatButtons::InstallFloatButtonsWithDailyAd(
        context, Scenes::MainMenu::Rewards::DailyAdRewardFloatButtonTemplate());
}
// menu/friends/: the play-with-friends page, tabs and rows.
void InstallPwf(Context& context) { Scenes::MainMenu::Friends::InstallPwfPage(context); }
// menu/: the menu's objects.
void BuildMainMenu(Screen& screen) { Scenes::MainMenu::BuildMainMenu(screen); }

void InstallBindings(Context& context) {
    InstallMainMenu(context);
    InstallDialogs(context);
    InstallTutorialBindings(context);
    InstallFloatButtons(context);
    InstallPwf(context);
}

void Build(Screen& screen) {
    BuildMainMenu(screen);
    // The screen's dialog stack, factory and button factory, above the rest.
    Foundation::Dialogs::AddDialogLayer(screen.Root(), screen.Context());
}

} // namespace

Platform::Scene::ScreenDefinition MainMenuScreen() { return {"MainMenu", InstallBindings, Build}; }

} // namespace Scenes::Installers
