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

// The shop's cards after a live switch stand in the order a restart in that language gives
// them, the first card at the new language's reading side, whether or not the shop had been
// opened before the switch.
TEST_F(LanguageSwitch, TheShopsCardsRunFromTheNewLanguagesReadingSide) {
    Data().SetUser(User());
    // Each card's title, from the screen's left to its right.
    auto cards = [&] {
        std::vector<std::pair<float, std::string>> placed;
        auto* items = Active()->Find("Pages/PageRoot/ShopPage/FreeItemsPanel/Items");
        EXPECT_NE(items, nullptr);
        if (!items) return std::vector<std::string>{};
        for (const auto& child : items->Children()) {
            if (!child->ActiveSelf()) continue;
            auto* title = child->GetComponentInChildren<Platform::UI::Text>();
            placed.emplace_back(child->Transform().WorldRect().Center().x,
                                title ? title->GetText() : "");
        }
        std::sort(placed.begin(), placed.end());
        std::vector<std::string> titles;
        for (auto& [x, title] : placed)
            titles.push_back(title);
        return titles;
    };
    for (auto [built, switched] :
         {std::pair{LanguageType::En, LanguageType::Fa}, std::pair{LanguageType::Fa, LanguageType::En}}) {
        SCOPED_TRACE(switched == LanguageType::Fa ? "to Persian" : "to English");
        Switch(switched);
        OpenMenu();
        EXPECT_TRUE(harness->Tap("TopBar/CoinButton"));
        harness->StepSeconds(1);
        const auto restarted = cards();
        ASSERT_GE(restarted.size(), 2u);
        // Switched with the shop not yet opened, and with it opened once.
        for (bool opened : {false, true}) {
            Switch(built);
            OpenMenu();
            if (opened) {
                EXPECT_TRUE(harness->Tap("TopBar/CoinButton"));
            }
            harness->StepSeconds(1);
            Switch(switched);
            harness->StepSeconds(1);
            EXPECT_TRUE(harness->Tap("TopBar/CoinButton"));
            harness->StepSeconds(1);
            EXPECT_EQ(cards(), restarted) << (opened ? "opened before" : "never opened before");
        }
    }
}

} // namespace
