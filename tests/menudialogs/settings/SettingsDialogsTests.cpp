// The side menu, the settings dialog and the cards guide against the loopback server: each
// button's road, the support mail's subject, the language switch (sent to the server, made here
// even when the server does not answer) re-laying the open menu right to left and back, and
// how the dialogs look in both languages.
#include <gtest/gtest.h>

#include "tests/api/region/RegionAnswer.hpp"
#include "menudialogs/settings/SettingsDialogs.hpp"
#include "platform/device/ProcessLauncher.hpp"
#include "tests/menudialogs/profile/ProfileFixture.hpp"

namespace {

using namespace Dialogs::Concretes::Settings;
using namespace ProfileTests;
using Tavrosk::MultiBuild::LanguageType;
using CardType = GameLogic::DataModel::CardType;

constexpr int ChangeLanguageMethod = 2;

class FakeAudioSetting final : public Foundation::Audio::IGameAudioSetting {
public:
    bool sound = false, music = true;
    void SetMuteSound(bool state) override { sound = state; }
    void SetMuteMusic(bool state) override { music = state; }
    bool GetMuteSoundState() const override { return sound; }
    bool GetMuteMusicState() const override { return music; }
};

struct SideMenu : LinkScreen {
    std::shared_ptr<FakeAudioSetting> audio = std::make_shared<FakeAudioSetting>();
    int referrals = 0, freeCoins = 0, tutorials = 0;

    void Install(Platform::DI::Context& c) override {
        Dialogs::Concretes::Inbox::InstallInboxDialog(c);
        InstallSettingsDialogs(c);
    }
    void SetUp() override {
        withSocket = true;
        LinkScreen::SetUp();
        harness->Project().BindInstance<Foundation::Audio::IGameAudioSetting>(audio);
        auto user = User();
        user.name = "";
        data->SetUser(user);
    }
    SettingsBurgerDialog* ShowMenu(bool withTutorial) {
        std::function<void()> tutorial;
        if (withTutorial) tutorial = [this] { ++tutorials; };
        auto model = std::make_shared<SettingBurgerDialogModel>(
            [this] { ++freeCoins; }, [this] { ++referrals; }, true, tutorial);
        auto* menu = dynamic_cast<SettingsBurgerDialog*>(dialogs->ShowDialog(model, false));
        harness->StepSeconds(0.5);
        return menu;
    }
    bool TapNode(Platform::Scene::Node& node) {
        const bool hit = harness->Tap(node);
        harness->StepSeconds(0.5);
        return hit;
    }
    bool TapIn(Foundation::Dialogs::DialogContentDisplayHandler& dialog, const char* name) {
        for (auto* b : dialog.GetNode().GetComponentsInChildren<Platform::UI::Button>())
            if (b->GetNode().Name() == name) return TapNode(b->GetNode());
        return false;
    }
    std::vector<std::string> LanguageRequests() const {
        std::vector<std::string> sent;
        for (const auto& r : events->Requests())
            if (r.method == ChangeLanguageMethod) sent.push_back(r.dataJson);
        return sent;
    }
    // Where the close button sits across the card (0 left, 1 right).
    float CloseButtonSide(SettingsBurgerDialog& menu) {
        auto* close = menu._closeButton.Get();
        return close->GetNode().Transform().AnchorMin().x;
    }
};

TEST_F(SideMenu, EachButtonTakesItsRoad) {
    Open();
    auto* menu = ShowMenu(false);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->_showTutorialButton->IsInteractable())
        << "without the in-menu tutorial the tutorial entry is off";
    EXPECT_TRUE(menu->_supportButton->IsInteractable());

    EXPECT_TRUE(TapIn(*menu, "ReferralButton"));
    EXPECT_TRUE(TapIn(*menu, "FreeCoinButton"));
    EXPECT_EQ(referrals, 1);
    EXPECT_EQ(freeCoins, 1);

    EXPECT_TRUE(TapIn(*menu, "TelegramButton"));
    ASSERT_EQ(launcher->Launches().size(), 1u);
    EXPECT_EQ(launcher->Launches()[0].back(), "https://t.me/zelkgame");

    // The support mail: "Not Set" for the empty name, the id in capitals, the platform last.
    const auto subject = menu->SupportSubject();
    EXPECT_EQ(subject.rfind("Not Set-USER-42-Rahbaran-e Zelk-", 0), 0u) << subject;
    EXPECT_TRUE(TapIn(*menu, "SupportButton"));
    ASSERT_EQ(launcher->Launches().size(), 2u);
    EXPECT_EQ(
        launcher->Launches()[1].back().rfind("mailto:support@zelk.example?subject=Not%20Set", 0),
        0u)
        << launcher->Launches()[1].back();

    EXPECT_TRUE(TapIn(*menu, "InboxButton"));
    EXPECT_NE(Top<Dialogs::Concretes::Inbox::InboxDialog>(), nullptr);
    dialogs->CloseDialog(dialogs->CurrentDialog());
    harness->StepFrames(2);

    EXPECT_TRUE(TapIn(*menu, "CardsButton"));
    auto* guide = Top<CardsAndCharactersDialog>();
    ASSERT_NE(guide, nullptr);
    ASSERT_NE(guide->CurrentInfo(), nullptr);
    EXPECT_EQ(guide->CurrentInfo()->type, CardType::Captain) << "the guide opens on the Captain";
    auto* shown = guide->CurrentInfo();
    guide->OpenCardInfo(CardType::Captain);
    EXPECT_EQ(guide->CurrentInfo(), shown) << "the shown character's card changes nothing";
    ASSERT_TRUE(harness->Tap("DukeCard"));
    harness->StepSeconds(0.6);
    EXPECT_EQ(guide->CurrentInfo()->type, CardType::Duke);
    EXPECT_FALSE(shown->GetNode().ActiveSelf());
    guide->Close();
    harness->StepFrames(2);

    EXPECT_TRUE(TapIn(*menu, "SettingButton"));
    EXPECT_NE(Top<SettingDialog>(), nullptr);
    EXPECT_EQ(Top<SettingsBurgerDialog>(), nullptr);
    EXPECT_TRUE(menu->IsShowing()) << "the settings stack over the side menu";
}

// The panel left fades out over half a second and is hidden at the end while the chosen one
// fades in; going back to a panel still fading out takes it back from where it stands.
// In the restricted region the side menu has no channel and no free coins, its mail goes to the
// other address with the English title, and the settings offer no language choice.
TEST_F(SideMenu, TheRestrictedRegionHidesTheChannelTheFreeCoinsAndTheLanguage) {
    auto region = std::make_shared<RegionTesting::RegionAnswer>();
    harness->Project().BindInstance<SarvoGateway::IRegionDetection>(region);
    Open();
    for (bool paradise : {true, false}) {
        SCOPED_TRACE(paradise ? "restricted" : "elsewhere");
        region->paradise = paradise;
        auto* menu = ShowMenu(false);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->_telegramButton->GetNode().ActiveSelf(), !paradise);
        EXPECT_EQ(menu->_freeCoinPanel->ActiveSelf(), !paradise);
        EXPECT_EQ(menu->SupportEmail(), paradise ? "help@zelk.example" : "support@zelk.example");
        EXPECT_EQ(menu->SupportSubject().find("-Leaders of Zelk-") != std::string::npos, paradise)
            << menu->SupportSubject();
        ASSERT_TRUE(TapIn(*menu, "SettingButton"));
        auto* settings = Top<SettingDialog>();
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->_languageParent->ActiveSelf(), !paradise);
        dialogs->CloseAllDialogs();
        harness->StepSeconds(0.5);
    }
}

TEST_F(SideMenu, TheGuideCrossFadesItsPanels) {
    Open();
    ShowMenu(false);
    dialogs->ShowDialog(std::make_shared<CardsAndCharactersDialogModel>(), false);
    harness->StepSeconds(1);
    auto* guide = Top<CardsAndCharactersDialog>();
    ASSERT_NE(guide, nullptr);
    auto panel = [&](CardType type) -> GuideCardInfo& {
        for (auto& info : guide->_cardInfos)
            if (info->type == type) return *info.Get();
        throw std::runtime_error("no panel");
    };
    auto alpha = [&](CardType type) { return panel(type)._canvasGroup->Alpha(); };
    auto shown = [&](CardType type) { return panel(type).GetNode().ActiveSelf(); };
    EXPECT_FLOAT_EQ(alpha(CardType::Captain), 1);
    // The card whose panel shows stands out from the others from the first frame.
    for (auto& card : guide->_guideCards) {
        SCOPED_TRACE(static_cast<int>(card->_type));
        const float scale = card->GetNode().Transform().LocalScale().x;
        if (card->_type == CardType::Captain) {
            EXPECT_TRUE(card->_toggle->IsOn());
            EXPECT_GT(scale, 1.05f);
        } else {
            EXPECT_FALSE(card->_toggle->IsOn());
            EXPECT_FLOAT_EQ(scale, 1);
        }
    }

    guide->OpenCardInfo(CardType::Duke);
    EXPECT_TRUE(shown(CardType::Duke));
    EXPECT_FLOAT_EQ(alpha(CardType::Duke), 0) << "the new panel starts transparent";
    harness->StepSeconds(0.25);
    // Half way: both partly seen, one going as the other comes.
    EXPECT_GT(alpha(CardType::Captain), 0.1f);
    EXPECT_LT(alpha(CardType::Captain), 0.9f);
    EXPECT_NEAR(alpha(CardType::Captain) + alpha(CardType::Duke), 1, 0.01f);
    EXPECT_TRUE(shown(CardType::Captain)) << "still fading";
    harness->StepSeconds(0.3);
    EXPECT_FALSE(shown(CardType::Captain));
    EXPECT_FLOAT_EQ(alpha(CardType::Duke), 1);

    // Back to the Duke's panel while it fades out: it is never hidden.
    guide->OpenCardInfo(CardType::Contessa);
    harness->StepSeconds(0.25);
    guide->OpenCardInfo(CardType::Duke);
    harness->StepSeconds(0.6);
    EXPECT_TRUE(shown(CardType::Duke));
    EXPECT_FLOAT_EQ(alpha(CardType::Duke), 1);
    EXPECT_FALSE(shown(CardType::Contessa));
    EXPECT_EQ(guide->CurrentInfo()->type, CardType::Duke);
}

TEST_F(SideMenu, TheTutorialEntryRunsWhenOffered) {
    Open();
    auto* menu = ShowMenu(true);
    ASSERT_TRUE(menu->_showTutorialButton->IsInteractable());
    EXPECT_TRUE(TapIn(*menu, "TutorialButton"));
    EXPECT_EQ(tutorials, 1);
}

TEST_F(SideMenu, TheSwitchesMuteAtOnceAndShowTheStoredState) {
    Open();
    auto* menu = ShowMenu(false);
    TapIn(*menu, "SettingButton");
    auto* settings = Top<SettingDialog>();
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->_soundToggle->IsOn());
    EXPECT_TRUE(settings->_musicToggle->IsOn()) << "the stored music mute shows";
    // Each switch says its state: "On" while playing, "Off" over it when muted.
    const auto shown = [](Platform::UI::Toggle& toggle) {
        auto* muted = toggle.GetNode().Find("Muted");
        auto* label = muted->ActiveInHierarchy() ? muted : toggle.GetNode().Find("Playing");
        return label->GetComponentsInChildren<Platform::UI::Text>(false).at(0)->GetText();
    };
    EXPECT_EQ(shown(*settings->_soundToggle), "On");
    EXPECT_EQ(shown(*settings->_musicToggle), "Off");
    // The arrows point away from the flag, each to its own side.
    const auto points = [](Platform::UI::Button& arrow) {
        return arrow.GetNode().Find("Icon")->Transform().LocalScale().x;
    };
    EXPECT_GT(points(*settings->_previousFlagButton), 0) << "drawn pointing left";
    EXPECT_LT(points(*settings->_nextFlagButton), 0) << "turned to point right";
    TapNode(settings->_soundToggle->GetNode());
    TapNode(settings->_musicToggle->GetNode());
    EXPECT_TRUE(audio->sound);
    EXPECT_FALSE(audio->music);
    EXPECT_TRUE(LanguageRequests().empty()) << "nothing is sent before confirm";
}

TEST_F(SideMenu, ConfirmSwitchesTheLanguageAndReLaysTheOpenMenu) {
    Open(LanguageType::En);
    auto* menu = ShowMenu(false);
    const float english = CloseButtonSide(*menu);

    // Confirm without a change still tells the server and keeps English.
    TapIn(*menu, "SettingButton");
    ASSERT_TRUE(TapIn(*Top<SettingDialog>(), "Confirm"));
    ASSERT_TRUE(Drive([&] { return LanguageRequests().size() == 1; }));
    EXPECT_EQ(LanguageRequests()[0], "\"english\"");
    EXPECT_EQ(localization->GetLanguage(), LanguageType::En);

    // To Persian: the open side menu mirrors, its texts run right to left.
    TapIn(*menu, "SettingButton");
    auto* settings = Top<SettingDialog>();
    TapIn(*settings, "Next");
    EXPECT_EQ(settings->ChosenLanguage(), LanguageType::Fa);
    EXPECT_EQ(localization->GetLanguage(), LanguageType::En) << "nothing changes before confirm";
    TapIn(*settings, "Confirm");
    ASSERT_TRUE(Drive([&] { return LanguageRequests().size() == 2; }));
    EXPECT_EQ(LanguageRequests()[1], "\"persian\"");
    EXPECT_EQ(localization->GetLanguage(), LanguageType::Fa);
    harness->StepFrames(2);
    EXPECT_FLOAT_EQ(CloseButtonSide(*menu), 1 - english);
    auto* title = harness->Find("Title");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->GetComponent<Platform::UI::Text>()->RightToLeft());
    harness->SavePng(ShotPath("side-menu-relaid-fa.png"));

    // And back.
    TapIn(*menu, "SettingButton");
    settings = Top<SettingDialog>();
    TapIn(*settings, "Previous");
    TapIn(*settings, "Confirm");
    harness->StepFrames(2);
    EXPECT_EQ(localization->GetLanguage(), LanguageType::En);
    EXPECT_FLOAT_EQ(CloseButtonSide(*menu), english);
    EXPECT_FALSE(title->GetComponent<Platform::UI::Text>()->RightToLeft());
}

TEST_F(SideMenu, TheLanguageSwitchesWhenTheServerDoesNotAnswer) {
    events->SetReply(ChangeLanguageMethod, FS::Event::ApiReply::Dropped());
    Open(LanguageType::En);
    auto* menu = ShowMenu(false);
    TapIn(*menu, "SettingButton");
    auto* settings = Top<SettingDialog>();
    TapIn(*settings, "Next");
    TapIn(*settings, "Confirm");
    EXPECT_EQ(localization->GetLanguage(), LanguageType::Fa);
    EXPECT_EQ(Top<SettingDialog>(), nullptr) << "confirm closes the dialog at once";
    // The unanswered report ends by its own time limit, the language stays.
    harness->StepSeconds(11);
    EXPECT_EQ(localization->GetLanguage(), LanguageType::Fa);
}

struct SideMenuLooks : SideMenu, ::testing::WithParamInterface<LanguageType> {};

TEST_P(SideMenuLooks, Screenshots) {
    Open(GetParam());
    const std::string lang = LanguageTag(GetParam());
    auto* menu = ShowMenu(true);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(harness->SavePng(ShotPath("side-menu-" + lang + ".png")));
    TapIn(*menu, "SettingButton");
    EXPECT_TRUE(harness->SavePng(ShotPath("settings-" + lang + ".png")));
    dialogs->CloseDialog(dialogs->CurrentDialog());
    harness->StepFrames(2);
    TapIn(*menu, "CardsButton");
    EXPECT_TRUE(harness->SavePng(ShotPath("cards-guide-" + lang + ".png")));
}

INSTANTIATE_TEST_SUITE_P(Languages, SideMenuLooks,
                         ::testing::Values(LanguageType::En, LanguageType::Fa), LanguageName);

} // namespace
