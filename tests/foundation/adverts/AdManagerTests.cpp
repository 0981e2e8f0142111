/*
 * Runs the rewarded advert from the button to the coins, with a scripted ad network and a fake
 * server around the real manager and dialogs. A test raises network events by hand; the manager
 * answers by claiming the reward from the server and opening a dialog, and the player's coins
 * change only when that dialog's button is tapped. The claim is asynchronous, so tests step a few
 * frames after an event before they look at dialogs or counters. Settings, localization and the
 * manager's instance are reached statically, so the fixture sets them up and takes them down
 * around each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "foundation/adverts/AdManager.hpp"
#include "foundation/dialogs/DialogButton.hpp"
#include "foundation/dialogs/DialogTemplates.hpp"
#include "foundation/localization/LocalizationFilesContainer.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/localization/TermStore.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "testing/support/TempFolder.hpp"

using namespace Foundation::Adverts;
using namespace NetworkAdapter::Entities;
using Platform::Async::Task;

namespace {

// Counts a claim before deciding on it, so a refused claim is counted too. An empty optional means
// refusal; otherwise the reward is 50 coins with 2 adverts remaining.
struct DailyAdServer final : IDailyAdServer {
    bool refuse = false;
    int claims = 0, reads = 0;
    Task<std::optional<UserDailyAd>> ClaimDailyAdReward(int) override {
        ++claims;
        if (refuse) co_return std::nullopt;
        UserDailyAd ad;
        ad.Reward = 50;
        ad.Remained = 2;
        co_return ad;
    }
    Task<std::optional<UserDailyAd>> GetDailyAdData(int) override {
        ++reads;
        co_return UserDailyAd{};
    }
};

struct Adverts : ::testing::Test {
    Testing::Support::TempFolder folder;
    std::shared_ptr<Platform::Storage::PreferenceStore> store;
    std::unique_ptr<Platform::Testing::ScreenHarness> harness;
    Foundation::Dialogs::DialogsController* dialogs = nullptr;
    std::shared_ptr<Foundation::Localization::LocalizationFilesContainer> localization;
    std::shared_ptr<Platform::Services::ScriptedAdNetwork> network =
        std::make_shared<Platform::Services::ScriptedAdNetwork>();
    std::shared_ptr<DailyAdServer> server = std::make_shared<DailyAdServer>();
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> data =
        std::make_shared<Foundation::InitData::ClientInitDataContainer>();
    // The from and to amounts of each coin animation, recorded in place of playing it.
    std::vector<std::pair<int, int>> animations;
    std::unique_ptr<AdManager> manager;

    void SetUp() override {
        store = std::make_shared<Platform::Storage::PreferenceStore>(folder.Path() / "p.json");
        // The offline settings are static, so they are pointed at a store in this test's own
        // temporary folder and detached again in TearDown.
        Foundation::Settings::ClientOfflineDataContainer::UseStore(store);
        harness = std::make_unique<Platform::Testing::ScreenHarness>();
        localization = Foundation::Localization::LocalizationFilesContainer::LoadDefault();
        // The tests compare titles such as "Error" and "Reward", so the language is fixed to
        // English whatever the default is.
        localization->ChangeLanguage(Tavrosk::MultiBuild::LanguageType::En);
        Foundation::Localization::RtlTmpLocalizer::Init(localization);
        harness->Project().BindInstance<Foundation::Localization::ILocalizationContainer>(
            localization);
        harness->Scenes().Register(
            1, Platform::Scene::ScreenDefinition{"Menu", {}, [this](Platform::Scene::Screen& s) {
                                                     dialogs = &Foundation::Dialogs::AddDialogLayer(
                                                         s.Root(), s.Context());
                                                 }});
        // Loading the screen runs the builder above, which fills in dialogs. It has to come before
        // the services are put together, because they copy that pointer.
        harness->Load(1);
        UserDto user;
        user.coins = 100;
        data->SetUser(user);
        manager = std::make_unique<AdManager>();
        AdServices services{dialogs, localization,
                            [this](int from, int to, float) {
                                animations.push_back({from, to});
                            },
                            data, server};
        ASSERT_TRUE(
            manager->Init(services, std::make_shared<RewardedAdProvider>(network, "app", "unit")));
    }
    void TearDown() override {
        // The manager goes before the harness because it was given a raw pointer to the dialog
        // layer, which lives in the harness's screen. The static pointers are cleared once the
        // screen's labels are gone.
        manager.reset();
        harness.reset();
        Foundation::Localization::RtlTmpLocalizer::Init(nullptr);
        Foundation::Localization::TermStore::SetCurrent(nullptr);
        Foundation::Settings::ClientOfflineDataContainer::UseStore(nullptr);
        store.reset();
    }
    // Gives an empty string both when no dialog is open and when the open one has another kind of
    // model, so a title check fails with a readable message instead of crashing.
    std::string Title() const {
        auto* d = dialogs->CurrentDialog();
        if (!d) return "";
        auto m =
            std::dynamic_pointer_cast<Foundation::Dialogs::DialogModel>(d->GetDialogBaseModel());
        return m ? m->Title() : "";
    }
};

TEST_F(Adverts, NotLoadedShowsAnErrorAndASecondManagerIsRefused) {
    manager->ShowAd(AdSdkType::DefaultNetwork);
    EXPECT_EQ(Title(), "Error");
    AdManager second;
    // The fixture's manager already holds the instance; the second Init returns false and leaves
    // it there.
    EXPECT_FALSE(second.Init({}, nullptr));
    EXPECT_EQ(AdManager::Instance(), manager.get());
}

// A double tap on the advert's button: the second tap comes while the first advert is on its way
// (the network holds none loaded any more) and is no error to tell; once the advert has closed,
// an advert that is not ready is told again.
TEST_F(Adverts, ASecondShowWhileTheAdvertIsOnScreenIsNoError) {
    network->Loaded = true;
    manager->ShowAd(AdSdkType::DefaultNetwork);
    network->Loaded = false; // shown: the network loads the next one later
    manager->ShowAd(AdSdkType::DefaultNetwork);
    harness->StepFrames(2);
    // The second call found no loaded advert, which would normally open the error dialog. None is
    // open because the first advert still counts as running, and the network was asked to show
    // only once.
    EXPECT_EQ(dialogs->OpenCount(), 0u) << Title();
    EXPECT_EQ(std::count(network->Calls.begin(), network->Calls.end(), "ShowRewarded unit"), 1);

    // Closing ends the running state, and true means the reward was earned, so the claim goes out
    // and its dialog is the only one open.
    network->Events.rewardedClosed("unit", true);
    harness->StepFrames(2);
    EXPECT_EQ(Title(), "Reward");
    EXPECT_EQ(dialogs->OpenCount(), 1u);
    dialogs->CloseAllDialogs();
    manager->ShowAd(AdSdkType::DefaultNetwork);
    EXPECT_EQ(Title(), "Error") << "none loaded after it";

    // A show the network fails ends the advert as well.
    dialogs->CloseAllDialogs();
    network->Loaded = true;
    manager->ShowAd(AdSdkType::DefaultNetwork);
    // No close event follows a failed show, so the error itself has to end the running state. If
    // it did not, the next call would be ignored as a double tap and no error would appear.
    network->Events.error("could not show");
    network->Loaded = false;
    manager->ShowAd(AdSdkType::DefaultNetwork);
    EXPECT_EQ(Title(), "Error");
}

TEST_F(Adverts, RewardIsClaimedFromTheServerAndCoinsMoveOnTheButton) {
    int succeeded = 0;
    // The event belongs to a class rather than to the fixture, and the handler refers to a local,
    // so it is unregistered by its id at the end of the test.
    const auto id = OnDailyAdIsRewardedSucceed::Register([&] { ++succeeded; });
    network->Events.rewardedClosed("unit", true);
    harness->StepFrames(2);
    EXPECT_EQ(server->claims, 1);
    EXPECT_EQ(succeeded, 1);
    EXPECT_EQ(Title(), "Reward");
    // The server has already granted the reward, but the local balance waits for the tap so that
    // the change and the animation happen together.
    EXPECT_EQ(data->User()->coins, 100) << "not before the button";
    auto* d = dialogs->CurrentDialog();
    auto buttons = d->GetNode().GetComponentsInChildren<Foundation::Dialogs::DialogButton>(true);
    ASSERT_FALSE(buttons.empty());
    EXPECT_TRUE(harness->Tap(buttons[0]->GetNode()));
    harness->StepFrames(2);
    // The balance of 100 plus the reward of 50 gives 150, and the animation gets the same two
    // amounts. The tap also leaves the first-watch setting at 1.
    EXPECT_EQ(data->User()->coins, 150);
    EXPECT_EQ(animations, (std::vector<std::pair<int, int>>{{100, 150}}));
    EXPECT_EQ(Foundation::Settings::ClientOfflineDataContainer::DailyAdRewardFirstWatch(), 1);
    OnDailyAdIsRewardedSucceed::UnRegister(id);
}

// The reward's amount in the message is in the digits of the language shown.
TEST_F(Adverts, TheRewardsAmountIsInTheLanguagesDigits) {
    // The same amount is expected as "50" in English and as the Persian digits five and zero in
    // the other case.
    const struct {
        Tavrosk::MultiBuild::LanguageType language;
        const char* amount;
    } cases[] = {{Tavrosk::MultiBuild::LanguageType::En, "50"},
                 {Tavrosk::MultiBuild::LanguageType::Fa, "\u06F5\u06F0"}};
    for (const auto& c : cases) {
        // The switch comes before the event, because the message is built when the claim returns.
        localization->ChangeLanguage(c.language);
        network->Events.rewardedClosed("unit", true);
        harness->StepFrames(2);
        auto* d = dialogs->CurrentDialog();
        ASSERT_NE(d, nullptr);
        auto m = std::dynamic_pointer_cast<Foundation::Dialogs::MessageDialogModel>(
            d->GetDialogBaseModel());
        ASSERT_NE(m, nullptr);
        EXPECT_NE(m->Description().find(c.amount), std::string::npos) << m->Description();
        // Closes this case's dialog so that the next round reads its own message and not the one
        // left here.
        dialogs->CloseAllDialogs();
        harness->StepFrames(2);
    }
}

TEST_F(Adverts, NoRewardClaimsNothingAndARefusedClaimRereadsAndShowsOneError) {
    // False means the advert closed without a reward, so the server is not asked at all and the
    // player gets an error.
    network->Events.rewardedClosed("unit", false);
    harness->StepFrames(2);
    EXPECT_EQ(server->claims, 0);
    EXPECT_EQ(Title(), "Error");
    dialogs->CloseAllDialogs();
    harness->StepFrames(2);
    server->refuse = true;
    int failed = 0;
    const auto id = OnDailyAdIsRewardedFailed::Register([&] { ++failed; });
    network->Events.rewardedClosed("unit", true);
    harness->StepFrames(2);
    // After a refusal the manager reads the daily advert's state from the server again, once. The
    // failure event also fires once, a single dialog is open, and the coins stay at 100.
    EXPECT_EQ(server->reads, 1);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(dialogs->OpenCount(), 1u);
    EXPECT_EQ(data->User()->coins, 100);
    OnDailyAdIsRewardedFailed::UnRegister(id);
}

} // namespace
