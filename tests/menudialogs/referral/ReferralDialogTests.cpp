// The referral dialog against the loopback server: the own code and the share text by platform,
// a friend's code (blank, accepted, refused, with characters a path must not carry), the prize
// ladder with its slots' states and single handlers, the chunk pictures, and its looks.
#include <gtest/gtest.h>

#include "menudialogs/referral/ReferralDialog.hpp"
#include "platform/device/ProcessLauncher.hpp"
#include "platform/render/Art.hpp"
#include "tests/menudialogs/profile/ProfileFixture.hpp"

namespace {

using namespace Dialogs::Concretes::Referral;
using namespace ProfileTests;
using namespace NetworkAdapter::Entities;
using Tavrosk::MultiBuild::LanguageType;

// The scripted refusal path in the friend's code test spells this 41 out again, so the two must
// change together.
constexpr int GiftId = 41;

// Binds the network settings and seeds the user and the gift list before a test calls Open, and
// records each PrizeClaimed event in claims. Both objects stay reachable through the fixture, so a
// test can still change the platform, the server type or the offers before it shows the dialog.
struct Referral : LinkScreen {
    std::shared_ptr<Network::NetworkConfig> network = std::make_shared<Network::NetworkConfig>();
    struct Claim {
        int32_t previous, current;
        // True only when the event brought a node, the presenter still had a dialog, and that node
        // was the dialog's own.
        bool fromDialog;
    };
    std::vector<Claim> claims;

    void Install(Platform::DI::Context& c) override { InstallReferralDialog(c); }
    void SetUp() override {
        LinkScreen::SetUp();
        harness->Project().BindInstance(network);
        data->SetUser(User());
        FreeCoinsDto gift;
        gift.id = GiftId;
        gift.type = FreeCoinType::enterRefferal;
        FreeCoinsDto other;
        other.id = 7;
        other.type = FreeCoinType::Instagram;
        // The order matters twice: the case without an entry drops the gift with pop_back, and
        // with entry 7 in front, taking the first offer instead of the one of the right type would
        // send the wrong id.
        data->FreeCoins = {other, gift};
    }
    std::shared_ptr<NewReferralDialogPresenter> Presenter() {
        return Resolve<NewReferralDialogPresenter>();
    }
    // Subscribes before the dialog is shown, so no claim can slip by unrecorded. Each call adds a
    // handler, so a test that counts claims calls this once.
    NewReferralDialog* Show() {
        auto presenter = Presenter();
        // The presenter's own event must not keep it alive.
        presenter->PrizeClaimed().Add(
            [this, raw = presenter.get()](int32_t p, int32_t c, Platform::Scene::Node* n) {
                // The checks run left to right: the node and the dialog are tested for null before
                // GetNode is called on the dialog.
                claims.push_back({p, c, n && raw->Dialog() && n == &raw->Dialog()->GetNode()});
            });
        Finish(presenter->ShowNewReferralDialog());
        return presenter->Dialog();
    }
    // Sets the text directly instead of tapping keys, then steps one frame so that the button's
    // state can follow the new text before the test reads it.
    void Type(NewReferralDialog& dialog, const std::string& text) {
        dialog._enterCodeInputField->SetText(text);
        harness->StepFrames(1);
    }
    // Taps, then waits for the blocker to go away, since a request may still hold the screen. A
    // failed ASSERT leaves only this helper, not the calling test, and the wait's result is not
    // checked, so callers assert the outcome themselves.
    void Press(Platform::Scene::Node& node) {
        ASSERT_TRUE(harness->Tap(node));
        Drive([&] { return !blocker->GetNode().ActiveSelf(); }, 600);
        harness->StepFrames(3);
    }
};

TEST_F(Referral, TheLadderShowsEachSlotsStateAndClaimsReloadIt) {
    Open();
    auto* dialog = Show();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->_localUserIdText->Widget().GetText(), "uSeR-42");
    EXPECT_TRUE(dialog->_arrows->ActiveSelf());
    // Taken by reference, so the presses further down reach the slots as they stand after a
    // reload.
    auto& slots = dialog->_prizeItems;
    // Claimed, ready, not ready; the slots beyond the list stay hidden.
    EXPECT_TRUE(slots[0]->_alreadyClaimedMaskObject->ActiveSelf());
    EXPECT_FALSE(slots[0]->_claimButton->GetNode().ActiveSelf());
    EXPECT_TRUE(slots[1]->_claimButton->GetNode().ActiveSelf());
    EXPECT_FALSE(slots[1]->_alreadyClaimedMaskObject->ActiveSelf());
    // A slot that is not ready stays visible and hides only its claim part; a slot past the end of
    // the list is hidden whole.
    EXPECT_FALSE(slots[2]->_ClaimsParent->ActiveSelf());
    EXPECT_TRUE(slots[2]->GetNode().ActiveSelf());
    EXPECT_FALSE(slots[3]->GetNode().ActiveSelf());
    EXPECT_EQ(slots[1]->_index, 1);
    // The largest prize (1) makes chunks 1, 0, 0.
    EXPECT_EQ(dialog->ChunkSizes(), (std::array<int32_t, 3>{1, 0, 0}));

    Press(slots[1]->_claimButton->GetNode());
    // The first request came from showing the dialog, the second is the reload that follows the
    // claim.
    ASSERT_TRUE(Drive([&] { return RequestsTo("/general/referral-get").size() == 2; }));
    harness->StepFrames(3);
    const auto posted = RequestsTo("/general/referral-claim");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].body, "1");
    ASSERT_EQ(claims.size(), 1u);
    // The balance goes from 500 to 600, and the stored user must end on the same 600 that the
    // event reports.
    EXPECT_EQ(claims[0].previous, 500);
    EXPECT_EQ(claims[0].current, 600);
    EXPECT_TRUE(claims[0].fromDialog);
    EXPECT_EQ(data->User()->coins, 600);

    // After the reload one press is still one claim.
    Press(slots[1]->_claimButton->GetNode());
    ASSERT_TRUE(Drive([&] { return RequestsTo("/general/referral-get").size() == 3; }));
    // One claim for each press. Had the reload added a second click handler to the slot, the
    // second press would send two and the count would be 3.
    EXPECT_EQ(RequestsTo("/general/referral-claim").size(), 2u);
}

TEST_F(Referral, AFriendsCodeIsSentAsTypedOnce) {
    Open();
    auto* dialog = Show();
    auto* claim = dialog->_claimEnteredCodeButton.Get();
    EXPECT_TRUE(dialog->_enterCodeInputField->GetNode().ActiveSelf());
    EXPECT_FALSE(dialog->_notAvailableNotice->ActiveSelf());
    EXPECT_FALSE(claim->IsInteractable());
    Type(*dialog, "   ");
    EXPECT_FALSE(claim->IsInteractable()) << "spaces only are no code";

    // A refusal shows the server's own words.
    rest->Script("user/ConsumeRefferalCode/41/a%2Fb%3F",
                 FS::HttpResponse::Json(
                     R"({"IsSuccess":false,"Message":"Unknown code","CoinBefor":0,"CoinAfter":0})"),
                 1);
    // The slash becomes %2F and the question mark %3F, so the code stays one path segment. Sent
    // raw, the slash would begin a new segment and the question mark a query, and the scripted
    // answer would not match.
    Type(*dialog, "a/b?");
    ASSERT_TRUE(claim->IsInteractable());
    Press(claim->GetNode());
    ASSERT_TRUE(Drive([&] { return !TopMessage().empty(); }));
    EXPECT_EQ(TopMessage(), "Error: Unknown code");
    EXPECT_TRUE(claims.empty());
    // A refusal leaves no trace: no event and no gift id on the user, so another code can still be
    // tried.
    EXPECT_TRUE(data->User()->UserFreeCoins.empty());
    // The message lies over the dialog and has to be closed before the next press can reach the
    // claim button.
    PressButton("OK");

    Type(*dialog, "FRIEND1");
    Press(claim->GetNode());
    ASSERT_TRUE(Drive([&] { return !claims.empty(); }));
    EXPECT_EQ(claims[0].previous, 500);
    EXPECT_EQ(claims[0].current, 530);
    // The gift's id on the user is what marks it as taken, so the availability check at the end
    // turns false. The accepted code adds 30 coins, 500 to 530.
    EXPECT_EQ(data->User()->UserFreeCoins, std::vector<int32_t>{GiftId});
    EXPECT_EQ(data->User()->coins, 530);
    EXPECT_FALSE(Presenter()->EnteringCodeGiftIsAvailableToClaim());
}

// The notice says why no code can be entered: only a player who took the gift is told it was
// taken. Offline a new player has no code of their own to show or share either.
TEST_F(Referral, WithoutTheGiftTheNoticeShowsInsteadOfTheFieldAndSaysWhy) {
    // One row for each reason. The offline row has no gift entry either, so it also proves that
    // being offline wins over the missing entry when the notice is chosen.
    struct Case {
        const char* name;
        bool withEntry;
        bool taken;
        bool offline;
        const char* notice;
    };
    for (const Case& c : {Case{"no entry", false, false, false, "No gift for a friend's code now"},
                          Case{"taken", true, true, false, "The gift for a friend's code is taken"},
                          Case{"offline", false, false, true, "Friends' codes work in online play"}}) {
        SCOPED_TRACE(c.name);
        // Put back at the end of each round. Without that, the "taken" case would run with the
        // gift already dropped and show the wrong notice.
        const auto offers = data->FreeCoins;
        if (!c.withEntry) data->FreeCoins.pop_back();
        auto user = User();
        if (c.taken) user.UserFreeCoins = {GiftId};
        if (c.offline) user.user_id.reset();
        data->SetUser(user);
        // Set in both directions, so that no case depends on the server type an earlier one left
        // behind.
        network->SetServerType(c.offline ? Network::ServerType::Offline : Network::ServerType::Local);
        // The screen is opened in the first round only; later rounds show a new dialog on it after
        // closing the old one.
        if (!screen) Open();
        auto* dialog = Show();
        EXPECT_TRUE(dialog->_notAvailableNotice->ActiveSelf());
        EXPECT_EQ(harness->TextOf(dialog->_notAvailableNotice->Path()), c.notice);
        EXPECT_FALSE(dialog->_enterCodeInputField->GetNode().ActiveSelf());
        EXPECT_FALSE(dialog->_claimEnteredCodeButton->IsInteractable());
        EXPECT_EQ(dialog->_localUserIdText->Widget().GetText(), c.offline ? "Online only" : "uSeR-42");
        EXPECT_EQ(dialog->_shareCodeButton->IsInteractable(), !c.offline);
        dialogs->CloseAllDialogs();
        harness->StepFrames(2);
        data->FreeCoins = offers;
    }
}

TEST_F(Referral, TheShareTextLinksTheStoreOfThePlatform) {
    network->SetPlatformData("android-Myket", 7, 3);
    Open();
    auto* dialog = Show();
    Press(dialog->_shareCodeButton->GetNode());
    ASSERT_EQ(Opened().size(), 1u);
    const auto url = Opened()[0];
    // The store link travels inside another URL, so it is looked for in its escaped form. The
    // player's id has only letters, digits and a hyphen, which escaping leaves alone, so it is
    // looked for as it is.
    EXPECT_NE(
        url.find(Platform::Device::UrlOpener::EscapeURL("https://myket.ir/app/com.zelk.game")),
        std::string::npos)
        << url;
    EXPECT_NE(url.find("uSeR-42"), std::string::npos) << url;

    const ReferralLinks links;
    EXPECT_EQ(links.For("android-Bazaar", false), links.bazaar);
    // The flag chooses between the two Apple links; a platform without a store gives an empty
    // link.
    EXPECT_EQ(links.For("ios-AppleStore", true), links.appleParadise);
    EXPECT_EQ(links.For("ios-AppleStore", false), links.apple);
    EXPECT_EQ(links.For("Linux", false), "");
}

TEST(ReferralChunks, PicturesFollowTheLargestPrizesThirds) {
    NewReferralDialog dialog;
    auto a = Platform::Render::Art::Coin();
    auto b = Platform::Render::Art::Icon("star");
    auto c = Platform::Render::Art::Icon("gift");
    dialog._prizeSprites = {a, b, c};
    // 100 does not divide by three, so the one left over goes to the first chunk: 34, 33, 33.
    dialog.InitChunkSizes(100);
    EXPECT_EQ(dialog.ChunkSizes(), (std::array<int32_t, 3>{34, 33, 33}));
    // The amounts sit on both sides of each border: the first chunk ends at 34, the second at 34 +
    // 33 = 67, and anything above, even 500 past the largest prize, takes the last picture.
    const std::pair<int, std::shared_ptr<Platform::Render::Sprite>> cases[] = {
        {1, a}, {34, a}, {35, b}, {67, b}, {68, c}, {100, c}, {500, c}};
    for (const auto& [amount, sprite] : cases)
        EXPECT_EQ(dialog.GetPrizeChunkSprite(amount), sprite) << amount;
    // With less than three, the leftovers are dealt one each from the front, which leaves the last
    // chunk empty.
    dialog.InitChunkSizes(2);
    EXPECT_EQ(dialog.ChunkSizes(), (std::array<int32_t, 3>{1, 1, 0}));
}

struct ReferralLooks : Referral, ::testing::WithParamInterface<LanguageType> {};

TEST_P(ReferralLooks, Screenshot) {
    Open(GetParam());
    ASSERT_NE(Show(), nullptr);
    // The language tag keeps the two pictures from overwriting each other. Only the saving is
    // checked; the picture is not compared with another.
    EXPECT_TRUE(
        harness->SavePng(ShotPath(std::string("referral-") + LanguageTag(GetParam()) + ".png")));
}

INSTANTIATE_TEST_SUITE_P(Languages, ReferralLooks,
                         ::testing::Values(LanguageType::En, LanguageType::Fa), LanguageName);

} // namespace
