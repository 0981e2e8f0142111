#include "tests/tour/Walks.hpp"

#include <cmath>

#include "foundation/dialogs/DialogButton.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/scenes/SceneType.hpp"
#include "platform/testing/ScreenHarness.hpp"

namespace Tour {

using Foundation::SceneControl::SceneType;
using Platform::Scene::Node;

bool Showing(TourRun& run, SceneType type) { return run.ActiveScreen() == static_cast<int>(type); }

void AnswerPrompts(TourRun& run) {
    for (int i = 0; i < 8 && run.TopDialog(); ++i)
        run.CloseDialog(1);
}

void ToTheMenu(TourRun& run) {
    run.Start();
    if (!run.WaitFor([&] { return Showing(run, SceneType::MainMenu); }))
        throw TourRun::Blocked("the menu never came");
    // The carousel's unlock sequence plays at the first visit.
    run.Wait(6);
}

namespace {

// Every dialog closed by its close button, newest first.
void CloseAll(TourRun& run) {
    for (int i = 0; i < 6 && run.TopDialog(); ++i)
        run.CloseDialog(1);
}

// The top dialog's positive button (the one that goes on), if it has one.
Foundation::Dialogs::DialogButton* PositiveButton(TourRun& run) {
    auto* top = run.TopDialog();
    if (!top) return nullptr;
    for (auto* b : top->GetComponentsInChildren<Foundation::Dialogs::DialogButton>(false))
        if (b->IsPositive()) return b;
    return nullptr;
}

} // namespace

std::string CentredCard(TourRun& run) {
    const std::string carousel = kMain + "Catalog/Carousel";
    Node* ring = run.Find(carousel);
    if (!ring) throw TourRun::Blocked("no room carousel on the main page");
    std::string best;
    float nearest = 1e9f;
    // The screen's middle: a window of another shape is wider or narrower than the design.
    const float middle = run.Harness().Host().Scenes().CanvasSize().x / 2;
    for (const auto& container : ring->Children())
        for (const auto& card : container->Children()) {
            if (!card->ActiveInHierarchy() || !card->Find("Body")) continue;
            const float d = std::abs(card->Transform().WorldRect().Center().x - middle);
            if (d < nearest) {
                nearest = d;
                best = PathOf(*card);
            }
        }
    if (best.empty()) throw TourRun::Blocked("no room card in the carousel");
    return best;
}

namespace {

void Open(TourRun& run, const std::string& path, const std::string& stop) {
    run.Tap(path, 1.5);
    run.Stop(stop);
    CloseAll(run);
}

} // namespace

void MenuPages(TourRun& run) {
    run.Stop("main");
    Open(run, kMain + "ProfileBar/Profile", "profile");
    // A long name in the profile's field: read at its size, scrolled so its end shows.
    run.Tap(kMain + "ProfileBar/Profile", 1.5);
    run.Tap(kDialog + "ProfilePage/UserBar/Edit", 0.5);
    run.Type(kDialog + "ProfilePage/UserBar/Username", " Alexandria Konstantinos");
    run.Stop("profile-long-name");
    CloseAll(run);
    // Online, the avatars to choose from (the server's catalog): the prices, each with its coin,
    // inside their buttons.
    if (!run.UserId().empty()) {
        run.Tap(kMain + "ProfileBar/Profile", 1.5);
        run.Tap(kDialog + "ProfilePage/UserBar/Avatar", 1.5);
        run.Stop("profile-avatars");
        CloseAll(run);
    }
    // The e-mail link: an address typed into the code dialog's field.
    run.Tap(kMain + "ProfileBar/Profile", 1.5);
    run.Tap(kDialog + "ProfilePage/ConnectionPanel/EmailSection/EmailButton", 1.5);
    run.Type("MainMenu/Dialogs/Container/Dialog#2/SafeArea/CodeField", "sara@mail.ir");
    run.Stop("link-email");
    CloseAll(run);
    // The trophies lead to the friends page.
    run.Tap(kMain + "ProfileBar/TrophyButton", 2);
    run.Stop("trophies");
    run.Tap("MainMenu/BottomBar/Toggles/TogglePageMain", 2);
    run.Tap("MainMenu/TopBar/LeaderboardButton", 1.5);
    run.Stop("leaderboard-top");
    // The league information over it (offline, a message about the boards lies on top), then
    // the last league's details (the longest name).
    if (run.Dialogs()->OpenCount() == 1) {
        run.Tap(kDialog + "InfoButton", 1.5);
        run.Stop("league-info");
        const std::string leagues = "MainMenu/Dialogs/Container/Dialog#2/SafeArea/Leagues";
        if (Node* grid = run.Find(leagues); grid && grid->ChildCount() > 0) {
            run.Tap(PathOf(grid->Child(grid->ChildCount() - 1)), 1.5);
            run.Stop("league-info-last");
        }
    }
    CloseAll(run);
    run.Tap(kMain + "PageLeaderboardButton", 1.5);
    run.Stop("leaderboard");
    // Another player's row: its "Show profile" bubble, then the mini profile it opens.
    const std::string row = kDialog + "List/Content/LeaderboardItem";
    if (run.Find(row)) {
        run.Tap(row, 0.5);
        run.Stop("leaderboard-bubble");
        run.Tap(row + "/Bubble/Body", 2);
        run.Stop("mini-profile");
    }
    CloseAll(run);
    // The float buttons the run has: the gift (referral), the daily reward, the daily advert.
    for (auto [side, stop] : {std::pair{"LeftFloatButtons", "float-left"},
                              std::pair{"UpRightFloatButtons", "float-up-right"},
                              std::pair{"RightFloatButtons", "float-right"}}) {
        const std::string button = kMain + side + "/FloatButton";
        if (!run.Find(button)) continue;
        run.Tap(button, 4);
        run.Stop(stop);
        if (run.Find(kDialog + "Board")) DailyRewardGame(run);
        CloseAll(run);
    }
    const std::string card = CentredCard(run) + "/Body/";
    if (run.Find(card + "InfoButton")) Open(run, card + "InfoButton", "room-info");
    run.Tap(card + "Participants", 0.5);
    run.Stop("room-participants");
    run.Wait(3);
    // The coin counter leads to the shop.
    run.Tap("MainMenu/TopBar/CoinButton", 2.5);
    run.Stop("shop");
    ShopItems(run);
    run.Tap("MainMenu/BottomBar/Toggles/TogglePageFriends", 2);
    run.Stop("friends");
    run.Tap("MainMenu/BottomBar/Toggles/TogglePageMain", 2);
    run.Stop("main-again");
}

void ShopItems(TourRun& run) {
    // Every free item's button and the first coin pack's, and what each opens. A purchase makes
    // the items anew, so each button is looked for again.
    const std::string page = "MainMenu/Pages/PageRoot/ShopPage/";
    auto button = [&](const char* panel, size_t place) -> std::string {
        Node* items = run.Find(page + panel + "/Items");
        if (!items) return {};
        size_t seen = 0;
        for (const auto& child : items->Children()) {
            Node* buy = child->Find("BuyButton");
            if (!child->ActiveInHierarchy() || !buy || !buy->ActiveInHierarchy()) continue;
            if (seen++ == place) return PathOf(*buy);
        }
        return {};
    };
    int item = 0;
    for (size_t place = 0;; ++place) {
        const auto free = button("FreeItemsPanel", place);
        if (free.empty()) break;
        run.Tap(free, 2);
        run.Stop("shop-free-" + std::to_string(++item));
        // The gift code's entry: a code no server knows, typed and checked.
        if (run.Find(kDialog + "CodeField")) {
            run.Type(kDialog + "CodeField", "ABC123");
            run.Tap(kDialog + "Buttons/Check", 2);
            run.Stop("shop-free-" + std::to_string(item) + "-code-refused");
        }
        // The advert's explanation goes on to the advert; the desktop's plays a while, then the
        // server pays and the reward is told.
        if (auto* watch = PositiveButton(run)) {
            const std::string explained = run.DialogTitle();
            run.Tap(PathOf(watch->GetNode()), 0.1);
            if (run.WaitFor(
                    [&] {
                        const auto now = run.DialogTitle();
                        return !now.empty() && now != explained;
                    },
                    30)) {
                run.Wait(1);
                run.Stop("shop-free-" + std::to_string(item) + "-rewarded");
            }
        }
        CloseAll(run);
    }
    if (const auto pack = button("CoinItemsPanel", 0); !pack.empty()) {
        run.Tap(pack, 2);
        run.Stop("shop-pack");
        CloseAll(run);
        run.Wait(2);
        run.Stop("shop-after-purchase");
    }
}

void DailyRewardGame(TourRun& run) {
    // Cards turned one by one until three of a kind win; then the prize and its claim.
    const std::string board = kDialog + "Board";
    for (int turned = 0; turned < 12 && !run.Find(kDialog + "Claim"); ++turned) {
        Node* cards = run.Find(board);
        if (!cards || turned >= static_cast<int>(cards->ChildCount())) break;
        run.Tap(PathOf(cards->Child(static_cast<size_t>(turned))), 1.5);
    }
    if (!run.WaitFor([&] { return run.Find(kDialog + "Claim") != nullptr; }))
        throw TourRun::Blocked("the daily reward's game never came to its win");
    run.Wait(3);
    run.Stop("daily-reward-won");
    run.Tap(kDialog + "Claim", 0.1);
    if (!run.WaitFor([&] { return run.Find(kDialog + "Board") == nullptr; }))
        throw TourRun::Blocked("the daily reward's claim never closed its dialog");
    run.Wait(3);
    run.Stop("daily-reward-claimed");
}

void SideMenuDialogs(TourRun& run) {
    run.Tap("MainMenu/TopBar/SettingButton", 1.5);
    run.Stop("side-menu");
    const std::string rows = kDialog + "Rows/";
    const std::string top = "MainMenu/Dialogs/Container/Dialog#2/SafeArea/";
    auto back = [&] {
        // Back to the side menu, which stays open under what its rows open.
        while (run.Dialogs()->OpenCount() > 1)
            run.CloseDialog(1);
    };
    if (run.Find(rows + "TutorialButton")) {
        run.Tap(rows + "TutorialButton", 1.5);
        run.Stop("tutorial-list");
        back();
    }
    run.Tap(rows + "CardsButton", 1.5);
    run.Stop("cards-guide");
    for (const char* card : {"DukeCard", "AssassinCard", "AmbassadorCard", "CaptainCard",
                             "ContessaCard", "AnarchistCard"}) {
        if (!run.Find(top + "Cards/" + card)) continue;
        run.Tap(top + "Cards/" + card, 1);
        run.Stop(std::string("cards-guide-") + card);
    }
    back();
    run.Tap(rows + "InboxButton", 1.5);
    run.Stop("inbox");
    run.Tap(top + "NewsTab", 1);
    run.Stop("inbox-news");
    back();
    run.Tap(rows + "ReferralButton", 2);
    run.Stop("referral");
    back();
    run.Tap(rows + "SettingButton", 1.5);
    run.Stop("settings");
    run.Tap(top + "Rows/Sound/Switch", 0.5);
    run.Tap(top + "Rows/Music/Switch", 0.5);
    run.Stop("settings-toggled");
    run.Tap(top + "Rows/Sound/Switch", 0.5);
    run.Tap(top + "Rows/Music/Switch", 0.5);
    back();
    // Support and the channel open outside the app; free coins claims the gift.
    run.Tap(rows + "SupportButton", 1);
    back();
    run.Tap(rows + "TelegramButton", 1);
    back();
    run.Tap(rows + "FreeCoinButton", 2);
    run.Stop("free-coins");
    back();
    CloseAll(run);
}

void SwitchLanguage(TourRun& run) {
    run.Tap("MainMenu/TopBar/SettingButton", 1.5);
    run.Tap(kDialog + "Rows/SettingButton", 1.5);
    run.Stop("settings-before");
    run.Tap("MainMenu/Dialogs/Container/Dialog#2/SafeArea/Rows/Language/Next", 1);
    run.Stop("settings-next");
    run.Tap("MainMenu/Dialogs/Container/Dialog#2/SafeArea/Confirm", 2);
    run.Stop("side-menu-after-switch");
    CloseAll(run);
    run.Stop("main-after-switch");
    run.Tap("MainMenu/TopBar/CoinButton", 2.5);
    run.Stop("shop-after-switch");
    run.Tap("MainMenu/BottomBar/Toggles/TogglePageFriends", 2);
    run.Stop("friends-after-switch");
    run.Tap("MainMenu/BottomBar/Toggles/TogglePageMain", 2);
}

} // namespace Tour
