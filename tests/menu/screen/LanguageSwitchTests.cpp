// The language switched live as a person switches it: over menus that were built and replaced
// many times, and over the menu on screen, whose every number, text and page follows the new
// language at once, as after a restart.
#include "tests/menu/screen/MenuScreen.hpp"

#include <algorithm>

#include "foundation/localization/NumbersLocalizationUtils.hpp"

namespace {

using Tavrosk::MultiBuild::LanguageType;

NetworkAdapter::Entities::UserDto User() {
    NetworkAdapter::Entities::UserDto user;
    user.user_id = "ab12cd";
    user.name = "Sara";
    user.coins = 1250;
    user.trophy = 40;
    user.exp = 120;
    user.avatar_enum = 3;
    return user;
}

bool HasLatinDigit(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
bool HasPersianDigit(const std::string& text) {
    return Foundation::Localization::NumbersLocalizationUtils::ToAsciiDigits(text) != text;
}

struct LanguageSwitch : MenuScreen {
    void Switch(LanguageType type) {
        harness->Project()
            .Resolve<Foundation::Localization::ILocalizationContainer>()
            ->ChangeLanguage(type);
        harness->StepFrames(2);
    }
    // Every text the menu shows, by path.
    std::vector<std::pair<std::string, std::string>> ShownTexts() {
        std::vector<std::pair<std::string, std::string>> texts;
        for (auto* text : Active()->FindComponents<Platform::UI::Text>(false))
            if (text->GetNode().ActiveInHierarchy() && !text->GetText().empty())
                texts.emplace_back(text->GetNode().Path(), text->GetText());
        return texts;
    }
    // Where the menu's sided places lie: the profile's avatar, the bottom bar's ends, the
    // places the pages slide to.
    std::vector<float> Sides() {
        std::vector<float> x;
        for (const char* path :
             {"Pages/PageRoot/MainPage/ProfileBar/Profile/Avatar",
              "Pages/PageRoot/MainPage/ProfileBar/TrophyButton", "BottomBar/Toggles/TogglePageShop",
              "BottomBar/Toggles/TogglePageFriends", "Pages/LeftHidden", "Pages/RightHidden"})
            x.push_back(harness->WorldRect(path).Center().x);
        return x;
    }
};

// A replaced menu leaves nothing listening to what outlives it: views that never woke (the
// friends page's tabs were never shown) included.
TEST_F(LanguageSwitch, TenMenusLaterTheLanguageSwitchesBothWays) {
    Data().SetUser(User());
    auto& language = harness->Project()
                         .Resolve<Foundation::Localization::ILocalizationContainer>()
                         ->LanguageChanged();
    const auto listeners = [&] {
        return std::vector<size_t>{
            language.ListenerCount(), Data().UserAvatarChanged.ListenerCount(),
            Data().UsernameChanged.ListenerCount(),
            Foundation::Settings::ClientOfflineDataContainer::NotEnoughCoinsEventHappened
                .ListenerCount()};
    };
    OpenMenu();
    const auto oneMenu = listeners();
    for (int i = 1; i < 10; ++i) {
        if (i == 7) {
            // As account recovery does: the loading screen, which opens the menu again.
            harness->Load(SceneType::Loading);
            harness->StepSeconds(2);
            ASSERT_EQ(ActiveType(), static_cast<int>(SceneType::MainMenu));
        } else {
            OpenMenu();
        }
        if (i == 4) Switch(LanguageType::Fa);
    }
    EXPECT_EQ(listeners(), oneMenu);
    Switch(LanguageType::En);
    Switch(LanguageType::Fa);
    Switch(LanguageType::En);
    EXPECT_EQ(ActiveType(), static_cast<int>(SceneType::MainMenu));
    EXPECT_EQ(harness->TextOf("Pages/PageRoot/MainPage/ProfileBar/Profile/Username"), "Sara");
}

// A player with neither a name nor an id yet (offline) is named in the menu's language.
TEST_F(LanguageSwitch, ANamelessPlayerIsPlayerInEachLanguage) {
    auto user = User();
    user.name = "";
    user.user_id.reset();
    Data().SetUser(user);
    OpenMenu();
    const char* name = "Pages/PageRoot/MainPage/ProfileBar/Profile/Username";
    EXPECT_EQ(harness->TextOf(name), "Player");
    Switch(LanguageType::Fa);
    EXPECT_EQ(harness->TextOf(name), "بازیکن");
    Data().UpdateUsername("Sara");
    Switch(LanguageType::En);
    EXPECT_EQ(harness->TextOf(name), "Sara") << "a chosen name stays as written";
}

// Switched live, the menu turns as it would have been built in the new language: its sides
// mirror and every number takes the language's digits.
TEST_F(LanguageSwitch, TheMenuOnScreenTurnsAsAfterARestart) {
    auto user = User();
    user.DailyAd = NetworkAdapter::Entities::UserDailyAd{true, 2, {}, 25};
    Data().SetUser(user);
    Foundation::Settings::ClientOfflineDataContainer::TopBarCoins = 1250;
    for (auto [built, switched] :
         {std::pair{LanguageType::En, LanguageType::Fa}, std::pair{LanguageType::Fa, LanguageType::En}}) {
        const bool persian = switched == LanguageType::Fa;
        SCOPED_TRACE(persian ? "to Persian" : "to English");
        Switch(switched);
        OpenMenu();
        harness->StepSeconds(1);
        const auto restarted = Sides();
        Switch(built);
        OpenMenu();
        harness->StepSeconds(1);
        Switch(switched);
        harness->StepSeconds(1);
        EXPECT_EQ(Sides(), restarted);
        int numbers = 0;
        for (const auto& [path, text] : ShownTexts()) {
            if (path.find("Username") != std::string::npos) continue; // the player's own text
            if (HasLatinDigit(text) || HasPersianDigit(text)) ++numbers;
            EXPECT_FALSE(persian ? HasLatinDigit(text) : HasPersianDigit(text)) << path << " " << text;
        }
        EXPECT_GE(numbers, 6) << "coins, trophies, level, the cards' counts, times and prizes";
        harness->SavePng(ShotPath(persian ? "menu-switched-fa.png" : "menu-switched-en.png"));
    }
}

} // namespace
