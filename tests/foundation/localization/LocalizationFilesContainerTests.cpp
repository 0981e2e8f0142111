/*
 * Checks the container that joins the term store, the stored language setting and the listeners
 * for language changes. A change of language has to reach all three, and a refused one must reach
 * none of them. Lookups go through the container to its store and fall back to the caller's
 * default, which is also recorded. The remaining tests cover the cycle of languages, term files
 * that cannot be read, and digits that follow the current language.
 */
#include <gtest/gtest.h>

#include "foundation/common/Errors.hpp"
#include "foundation/localization/LocalizationFilesContainer.hpp"
#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "platform/async/Log.hpp"
#include "platform/core/Errors.hpp"
#include "tests/foundation/settings/SettingsFolder.hpp"

using namespace Foundation::Localization;
using Foundation::Settings::ClientOfflineDataContainer;
using Tavrosk::MultiBuild::LanguageType;

namespace {

// The three terms stand for the states a lookup can meet: text in both languages, text in one
// language, and text that is present but empty.
std::shared_ptr<TermStore> SmallStore() {
    auto store = std::make_shared<TermStore>();
    store->LoadText(R"({"terms": {
        "Ok": {"en": "OK", "fa": "باشه"},
        "OnlyEnglish": {"en": "Only English"},
        "Blank": {"en": "", "fa": ""}}})");
    return store;
}

// The settings folder is set up before the container and torn down last, because changing the
// language writes to the stored settings. The current store is process-wide, so it is cleared
// before the next test runs.
struct Localization : SettingsFolder {
    std::shared_ptr<LocalizationFilesContainer> container;
    void SetUp() override {
        SettingsFolder::SetUp();
        container = std::make_shared<LocalizationFilesContainer>(SmallStore());
    }
    void TearDown() override {
        TermStore::SetCurrent(nullptr);
        SettingsFolder::TearDown();
    }
};

// An empty text counts as missing, so Blank gives the default in both languages. OnlyEnglish does
// not borrow its English text in Persian; the caller's default is used there too.
TEST_F(Localization, LookupsFallBackToTheCallersDefault) {
    EXPECT_EQ(container->GetLanguage(), LanguageType::En);
    EXPECT_FALSE(container->IsRtl());
    struct Case {
        const char* key;
        const char* english;
        const char* persian;
    };
    const Case cases[] = {{"Ok", "OK", "باشه"},
                          {"OnlyEnglish", "Only English", "fallback"},
                          {"Blank", "fallback", "fallback"},
                          {"Missing", "fallback", "fallback"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        container->ChangeLanguage(LanguageType::En);
        EXPECT_EQ(container->GetLocalizedText(c.key, "fallback"), c.english);
        container->ChangeLanguage(LanguageType::Fa);
        EXPECT_EQ(container->GetLocalizedText(c.key, "fallback"), c.persian);
    }
    // What was handed out in place of a text is kept per language, for whoever looks for it
    // on screen.
    EXPECT_EQ(container->GetLocalizedText("OnlyEnglish", "Only English!"), "Only English!");
    // The record maps each default to the key it stood in for, and a later key replaces an earlier
    // one. In English both Blank and Missing were given "fallback", so Missing remains. The loop
    // ends in Persian, which is why "Only English!" is recorded there and not under English.
    const auto& given = container->DefaultsGiven();
    EXPECT_EQ(given.at("Persian").at("Only English!"), "OnlyEnglish");
    EXPECT_EQ(given.at("English (United States)").at("fallback"), "Missing");
    EXPECT_EQ(given.at("English (United States)").count("Only English!"), 0u);
}

// Each change is checked in the stored setting, the store's language name, the reading direction
// and the listener. The setting holds the short form "Fa" while the store holds "Persian", so the
// two cannot be compared directly.
TEST_F(Localization, ChangingTheLanguageStoresItSwitchesTheStoreAndTellsListenersOnce) {
    std::vector<LanguageType> heard;
    container->LanguageChanged().Add([&](LanguageType type) { heard.push_back(type); });
    container->ChangeLanguage(LanguageType::Fa);
    EXPECT_EQ(heard, std::vector<LanguageType>{LanguageType::Fa});
    EXPECT_EQ(ClientOfflineDataContainer::CurrentLanguageType(), "Fa");
    EXPECT_EQ(container->Store().CurrentLanguage(), "Persian");
    EXPECT_TRUE(container->IsRtl());
    EXPECT_EQ(container->GetLanguage(), LanguageType::Fa);

    container->ChangeLanguage(LanguageType::En);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(ClientOfflineDataContainer::CurrentLanguageType(), "En");
    EXPECT_EQ(container->Store().CurrentLanguage(), "English (United States)");
    EXPECT_FALSE(container->IsRtl());
}

// Subscribes through the interface instead of LanguageChanged, so both routes have to report the
// same change.
TEST_F(Localization, TheServerApiHearsTheLanguageThroughItsSource) {
    Network::Game::ILanguageSource& source = *container;
    std::vector<LanguageType> heard;
    source.SubscribeLanguageChanged([&](LanguageType type) { heard.push_back(type); });
    container->ChangeLanguage(LanguageType::Fa);
    EXPECT_EQ(source.GetLanguage(), LanguageType::Fa);
    EXPECT_EQ(heard, std::vector<LanguageType>{LanguageType::Fa});
}

TEST_F(Localization, AnUnknownLanguageIsRefusedBeforeAnythingIsStored) {
    // Persian is chosen first because the container starts in English. A refused change that fell
    // back to the starting language would otherwise go unnoticed.
    container->ChangeLanguage(LanguageType::Fa);
    int heard = 0;
    container->LanguageChanged().Add([&](LanguageType) { ++heard; });
    try {
        container->ChangeLanguage(static_cast<LanguageType>(7));
        FAIL();
    } catch (const Platform::Core::ArgumentOutOfRange& e) {
        EXPECT_EQ(e.ParamName(), "type");
    }
    EXPECT_EQ(ClientOfflineDataContainer::CurrentLanguageType(), "Fa");
    EXPECT_EQ(container->GetLanguage(), LanguageType::Fa);
    EXPECT_EQ(heard, 0);
}

// With two languages, next and previous both lead to the other one, so each step from either end
// has to wrap. A container built with an empty list of infos answers with no value instead of
// throwing.
TEST_F(Localization, LanguageInfosWrapAroundBothWays) {
    EXPECT_EQ(container->GetNextLanguageInfo(LanguageType::En)->LanguageType, LanguageType::Fa);
    EXPECT_EQ(container->GetPreviousLanguageInfo(LanguageType::En)->LanguageType, LanguageType::Fa);
    EXPECT_EQ(container->GetNextLanguageInfo(LanguageType::Fa)->LanguageType, LanguageType::En);
    EXPECT_EQ(container->GetPreviousLanguageInfo(LanguageType::Fa)->LanguageType, LanguageType::En);
    LocalizationFilesContainer none(SmallStore(), {});
    EXPECT_FALSE(none.GetLanguageInfo(LanguageType::En).has_value());
}

TEST_F(Localization, BrokenTermFilesAddNothingAndAreLogged) {
    TermStore store;
    EXPECT_THROW(store.LoadText("{"), std::runtime_error);
    // Term A is valid and comes before the bad term B, whose text is a number. A must still be
    // absent afterwards, so a text is taken as a whole or not at all.
    EXPECT_THROW(store.LoadText(R"({"terms": {"A": {"en": "a"}, "B": {"en": 3}}})"),
                 std::runtime_error);
    EXPECT_FALSE(store.HasTerm("A"));
    Platform::Log::ScopedCapture log;
    // A file that does not exist is reported by a false result and a log entry, whereas malformed
    // text throws.
    EXPECT_FALSE(store.LoadFile("/nonexistent/terms.json"));
    EXPECT_TRUE(log.Sink().Contains("missing"));
}

// This overload takes no language argument, so the result depends on the container's latest
// ChangeLanguage. Conversion works both ways: Persian digits turn back into Latin ones in English,
// and the other characters stay.
TEST_F(Localization, DigitsFollowTheStoresLanguage) {
    container->ChangeLanguage(LanguageType::Fa);
    EXPECT_EQ(NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage("Version 1.4.2"),
              "Version ۱.۴.۲");
    container->ChangeLanguage(LanguageType::En);
    EXPECT_EQ(NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage("Version ۱.۴.۲"),
              "Version 1.4.2");
}

} // namespace
