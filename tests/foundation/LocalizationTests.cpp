/*
 * Checks how text reaches the player: term lookup with a fallback, language switching, digit
 * conversion, placeholder formatting, and the containers for texts and chat key pools. The
 * Localization fixture puts a files container over a small in-memory term store; a language change
 * passes through it to the stored setting, the store and the listeners. The store in use is also
 * reachable through a static pointer, which digit conversion relies on, so the fixture clears it
 * after each test. One test reads the real localization folder instead and holds each term in it
 * to the same rules.
 */
#include <gtest/gtest.h>

#include "FoundationTestSupport.hpp"
#include "foundation/common/AssetPaths.hpp"
#include "foundation/localization/LocalizationFilesContainer.hpp"
#include "foundation/localization/LocalizationKeysContainer.hpp"
#include "foundation/localization/LocalizeArg.hpp"
#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/Random.hpp"
#include "platform/core/Errors.hpp"

using namespace Foundation::Localization;
using Foundation::ClientOfflineDataContainer;
using Tavrosk::MultiBuild::LanguageType;

namespace {

// Covers three kinds of term: both languages, English alone, and present but blank. A key left out
// altogether, such as "Missing", is the fourth kind.
std::shared_ptr<TermStore> SmallStore() {
    auto store = std::make_shared<TermStore>();
    store->LoadText(R"({"terms": {
        "Ok": {"en": "OK", "fa": "باشه"},
        "OnlyEnglish": {"en": "Only English"},
        "Blank": {"en": "", "fa": ""}}})");
    return store;
}

struct Localization : SettingsFolder {
    std::shared_ptr<LocalizationFilesContainer> container;
    // The settings folder comes first because changing the language writes to the offline
    // settings.
    void SetUp() override {
        SettingsFolder::SetUp();
        container = std::make_shared<LocalizationFilesContainer>(SmallStore());
    }
    void TearDown() override {
        // The current store is static and would outlive the test, so it is reset before the
        // settings folder goes.
        TermStore::SetCurrent(nullptr);
        SettingsFolder::TearDown();
    }
};

TEST_F(Localization, LookupsFallBackToTheCallersDefault) {
    // With nothing chosen yet the language is English.
    EXPECT_EQ(container->GetLanguage(), LanguageType::En);
    EXPECT_FALSE(container->IsRtl());
    struct Case {
        const char* key;
        const char* english;
        const char* persian;
    };
    // A term without Persian text gives the caller's default, not its English text, and a blank
    // text counts as missing: "OnlyEnglish" in Persian and "Blank" in either language both return
    // "fallback".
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
}

TEST_F(Localization, ChangingTheLanguageStoresItSwitchesTheStoreAndTellsListenersOnce) {
    std::vector<LanguageType> heard;
    container->LanguageChanged().Add([&](LanguageType type) { heard.push_back(type); });
    container->ChangeLanguage(LanguageType::Fa);
    EXPECT_EQ(heard, std::vector<LanguageType>{LanguageType::Fa});
    // The same language has three forms here: the enum value Fa, the stored code "Fa" and the
    // store's column name "Persian". All three must move together.
    EXPECT_EQ(ClientOfflineDataContainer::CurrentLanguageType(), "Fa");
    EXPECT_EQ(container->Store().CurrentLanguage(), "Persian");
    EXPECT_TRUE(container->IsRtl());
    EXPECT_EQ(container->GetLanguage(), LanguageType::Fa);

    container->ChangeLanguage(LanguageType::En);
    // One call per change: the first added Fa, this one En.
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(ClientOfflineDataContainer::CurrentLanguageType(), "En");
    EXPECT_EQ(container->Store().CurrentLanguage(), "English (United States)");
    EXPECT_FALSE(container->IsRtl());
}

TEST_F(Localization, TheServerApiHearsTheLanguageThroughItsSource) {
    // The same object seen through the interface, so a subscriber there must hear a change made on
    // the container.
    Network::Game::ILanguageSource& source = *container;
    std::vector<LanguageType> heard;
    source.SubscribeLanguageChanged([&](LanguageType type) { heard.push_back(type); });
    container->ChangeLanguage(LanguageType::Fa);
    EXPECT_EQ(source.GetLanguage(), LanguageType::Fa);
    EXPECT_EQ(heard, std::vector<LanguageType>{LanguageType::Fa});
}

TEST_F(Localization, AnUnknownLanguageIsRefusedBeforeAnythingIsStored) {
    // Starts from Persian rather than the default English, so a refused change that fell back to
    // the default would show. The listener is added afterwards and must hear nothing.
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

// With two languages, the next and the previous are both the other one, so each end of the list is
// crossed in both directions.
TEST_F(Localization, LanguageInfosWrapAroundBothWays) {
    EXPECT_EQ(container->GetNextLanguageInfo(LanguageType::En)->LanguageType, LanguageType::Fa);
    EXPECT_EQ(container->GetPreviousLanguageInfo(LanguageType::En)->LanguageType, LanguageType::Fa);
    EXPECT_EQ(container->GetNextLanguageInfo(LanguageType::Fa)->LanguageType, LanguageType::En);
    EXPECT_EQ(container->GetPreviousLanguageInfo(LanguageType::Fa)->LanguageType, LanguageType::En);
    // Without any language infos, a lookup gives an empty optional.
    LocalizationFilesContainer none(SmallStore(), {});
    EXPECT_FALSE(none.GetLanguageInfo(LanguageType::En).has_value());
}

TEST_F(Localization, BrokenTermFilesAddNothingAndAreLogged) {
    TermStore store;
    EXPECT_THROW(store.LoadText("{"), std::runtime_error);
    // "A" is valid, but the number under "B" rejects the whole text, so a load adds all its terms
    // or none.
    EXPECT_THROW(store.LoadText(R"({"terms": {"A": {"en": "a"}, "B": {"en": 3}}})"),
                 std::runtime_error);
    EXPECT_FALSE(store.HasTerm("A"));
    // LoadText throws on bad content, while LoadFile answers false for a missing file and logs it.
    Platform::Log::ScopedCapture log;
    EXPECT_FALSE(store.LoadFile("/nonexistent/terms.json"));
    EXPECT_TRUE(log.Sink().Contains("missing"));
}

TEST(LocalizationAsset, EveryTermHasEnglishAndPersianText) {
    TermStore store;
    // An empty store would pass the loop over its keys unchecked, so the test stops here if
    // nothing was loaded.
    ASSERT_GT(store.LoadFolder(Foundation::AssetPaths::Resolve("localization")), 0u);
    // The loop over Keys() can't notice an absent term, so these are asked for by name.
    const char* required[] = {"Version",
                              "SomethingWentWrong",
                              "Error",
                              "Retry",
                              "Guide",
                              "RoomRecoveryAskPopupDesc",
                              "Yes",
                              "No",
                              "Ok",
                              "TimerDays",
                              "TimerHours",
                              "Reward",
                              "AdErrorDesc",
                              "AdNotLoadedDesc",
                              "AdIsRewardedFalseDesc",
                              "AdClaimSuccessDesc",
                              "DailyRewardClaimErrorDesc",
                              "InvitationReceived",
                              "MatchFailed",
                              "TimedOut",
                              "TimeoutWarning",
                              "RoomRecoveryFailedPopupDesc"};
    for (const char* key : required)
        EXPECT_TRUE(store.HasTerm(key)) << key;
    for (const auto& key : store.Keys()) {
        SCOPED_TRACE(key);
        const auto en = store.TryTranslate(key, "English (United States)");
        const auto fa = store.TryTranslate(key, "Persian");
        // Both optionals are dereferenced below, so a missing translation has to end the test
        // here.
        ASSERT_TRUE(en && fa);
        EXPECT_FALSE(en->empty());
        EXPECT_FALSE(fa->empty());
        // Persian text is written in Arabic script (lead bytes D8..DB).
        EXPECT_TRUE(fa->find('\xd8') != std::string::npos ||
                    fa->find('\xd9') != std::string::npos ||
                    fa->find('\xda') != std::string::npos || fa->find('\xdb') != std::string::npos);
        // Placeholders match, so a format never lacks an argument in one language.
        EXPECT_EQ(en->find("{0}") != std::string::npos, fa->find("{0}") != std::string::npos);
    }
}

TEST(Digits, ConvertOutsideTagsOnly) {
    struct Case {
        const char* text;
        bool persian;
        const char* expected;
    };
    // Digits inside a closed tag stay, as in the colour code. An unclosed '<' protects the text
    // only when it stands at the start: "<b3 unclosed 12" is unchanged, but "a1 <b2" has both
    // digits converted. Text that mixes both kinds of digits ends up in one.
    const Case cases[] = {
        {"Room 120", true, "Room ۱۲۰"},
        {"Room ۱۲۰", false, "Room 120"},
        {"<color=#123456>15</color> coins", true, "<color=#123456>۱۵</color> coins"},
        {"<size=40>۷</size>", false, "<size=40>7</size>"},
        {"<b3 unclosed 12", true, "<b3 unclosed 12"},
        {"a1 <b2", true, "a۱ <b۲"},
        {"12:30", true, "۱۲:۳۰"},
        {"no digits", true, "no digits"},
        {"", true, ""},
        {"mixed ۱2", true, "mixed ۱۲"},
        {"mixed ۱2", false, "mixed 12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(c.text, c.persian),
                  c.expected);
    }
}

// Without the second argument, the conversion takes its direction from the current store, which
// ChangeLanguage has switched.
TEST_F(Localization, DigitsFollowTheStoresLanguage) {
    container->ChangeLanguage(LanguageType::Fa);
    EXPECT_EQ(NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage("Version 1.4.2"),
              "Version ۱.۴.۲");
    container->ChangeLanguage(LanguageType::En);
    EXPECT_EQ(NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage("Version ۱.۴.۲"),
              "Version 1.4.2");
}

TEST(CompositeFormat, FillsPlaceholdersAndRefusesBadFormats) {
    EXPECT_EQ(FormatComposite("{0} of {1}", {"3", "5"}), "3 of 5");
    EXPECT_EQ(FormatComposite("{1}{0}{1}", {"a", "b"}), "bab");
    EXPECT_EQ(FormatComposite("{{literal}} {0}", {"x"}), "{literal} x");
    // The number after the comma is a minimum width: 3 pads "a" on the left to "  a", -3 pads it
    // on the right to "a  ".
    EXPECT_EQ(FormatComposite("[{0,3}|{0,-3}]", {"a"}), "[  a|a  ]");
    // The part after a colon is accepted but leaves a string argument as it is.
    EXPECT_EQ(FormatComposite("{0:mm}", {"x"}), "x");
    // Refused in turn: an index past the arguments, an unclosed brace, a lone closing brace and a
    // name instead of an index.
    EXPECT_THROW(FormatComposite("{1}", {"a"}), FormatError);
    EXPECT_THROW(FormatComposite("{0", {"a"}), FormatError);
    EXPECT_THROW(FormatComposite("a}b", {}), FormatError);
    EXPECT_THROW(FormatComposite("{x}", {"a"}), FormatError);
    EXPECT_EQ(LocalizeArg(42).arg, "42");
    EXPECT_TRUE(GetLocalizeArg(std::string("Ok"), true).localize);
}

// HasKey speaks for the key alone: "Hello" exists yet has no Persian text. Both kinds of miss
// return "Undefined", and the log tells them apart.
TEST(TextContainers, GetTextWarnsAndSaysUndefinedWhenMissing) {
    LocalizationTextContainer texts({{"Hello", {{LanguageType::En, "Hello"}}}});
    EXPECT_TRUE(texts.HasKey("Hello"));
    EXPECT_EQ(texts.GetText("Hello", LanguageType::En), "Hello");
    Platform::Log::ScopedCapture log;
    EXPECT_EQ(texts.GetText("Hello", LanguageType::Fa), "Undefined");
    EXPECT_TRUE(log.Sink().Contains("language text with key (Hello) doesn't exist!!!"));
    EXPECT_EQ(texts.GetText("Bye", LanguageType::En), "Undefined");
    EXPECT_TRUE(log.Sink().Contains("key with Id (Bye) doesn't exist!!!"));
}

TEST(KeyPools, DrawFromTheMatchingPoolOnly) {
    // A fixed seed gives the same draws on each run; the checks hold for whichever key is drawn.
    Platform::Async::Random::SeedGlobal(7);
    auto pools = ChatBoxActionsLocalizationKeysContainer::FromTermFile(
        R"({"keyPools": {"Wow": ["W1", "W2"], "Ok": ["O1"], "TaxDone": []}})");
    for (int i = 0; i < 20; ++i) {
        const auto key = pools.GetRandomLocalizationKey(ChatBoxLocalizationKeyEnum::Wow);
        EXPECT_TRUE(key == "W1" || key == "W2");
    }
    EXPECT_EQ(pools.GetRandomLocalizationKey(ChatBoxLocalizationKeyEnum::Ok), "O1");
    // A pool that is listed but empty throws out_of_range, while one absent from the file throws
    // logic_error. The first type derives from the second, so the last check would accept either.
    EXPECT_THROW(pools.GetRandomLocalizationKey(ChatBoxLocalizationKeyEnum::TaxDone),
                 std::out_of_range);
    EXPECT_THROW(pools.GetRandomLocalizationKey(ChatBoxLocalizationKeyEnum::StealDone),
                 std::logic_error);
}

} // namespace
