/*
 * Checks how a build configuration is read from JSON text, how one market's settings are picked
 * from it, and what callers get when the text or the file is bad. Small inline JSON goes to Parse,
 * which throws on bad input, while Load turns a missing file into defaults plus one error line.
 * The define-symbol tests cover both directions: names in the JSON become flag bits, and flag bits
 * with the analytics switches become an ordered list of names.
 */
#include <gtest/gtest.h>

#include "foundation/multibuild/MultiBuildConfig.hpp"
#include "platform/async/Log.hpp"
#include "platform/core/Errors.hpp"

using namespace Tavrosk::MultiBuild;
using Platform::Services::MarketType;

namespace {

TEST(MultiBuild, TheSelectedMarketIsTheFirstSelectedInTheAssetsOrder) {
    auto config = MultiBuildConfig::Parse(R"({
        "marketType": "Myket", "buildType": "Production",
        "PlatformConfigs": [
          {"market": "Bazaar", "config": {"IsSelected": false, "StoreKey": "b"}},
          {"market": "Myket", "config": {"IsSelected": true, "StoreKey": "m"}},
          {"market": "GooglePlay", "config": {"IsSelected": true, "StoreKey": "g"}}]})");
    // Bazaar is skipped as not selected. Myket and GooglePlay both qualify, so getting "m" rather
    // than "g" below comes from their order in the array.
    EXPECT_EQ(config->GetCurrentMarketType(), MarketType::Myket);
    EXPECT_EQ(config->buildType, BuildType::Production);
    ASSERT_NE(config->GetCurrentConfig(), nullptr);
    EXPECT_EQ(config->GetCurrentConfig()->StoreKey, "m");

    // An entry without IsSelected counts as not selected, so GetCurrentConfig returns null and
    // callers have to check for it. The market may also be given as a number.
    auto none = MultiBuildConfig::Parse(R"({"PlatformConfigs": [{"market": 0, "config": {}}]})");
    EXPECT_EQ(none->GetCurrentConfig(), nullptr);
}

TEST(MultiBuild, DefineSymbolsListFlagsThenAnalyticsServices) {
    PlatformConfig config;
    EXPECT_TRUE(config.GetDefineSymbols().empty());
    config.defineSymbols =
        PlatformConfig::Symbols::ZarinPalPayment | PlatformConfig::Symbols::SarvoGateway;
    // Combining bits with | keeps no order, so the order of the names below is set by
    // GetDefineSymbols itself.
    config.gameAnalyticsEnabled = true;
    EXPECT_EQ(config.GetDefineSymbols(),
              (std::vector<std::string>{"ZarinPalPayment", "SarvoGateway",
                                        PlatformConfig::GameAnalyticsSymbol}));
    // Game analytics stays on here, so finding this symbol last shows it comes after the game
    // analytics one.
    config.appAnalyticsEnabled = true;
    EXPECT_EQ(config.GetDefineSymbols().back(), PlatformConfig::AppAnalyticsSymbol);
}

TEST(MultiBuild, TheAssetsSymbolNamesSetTheFlags) {
    // Wraps a JSON array in the smallest asset that reaches defineSymbols, so each case states
    // just the array.
    const auto parse = [](const char* symbols) {
        return MultiBuildConfig::Parse(std::string(R"({"PlatformConfigs": [{"market": "Myket",
            "config": {"defineSymbols": )") +
                                       symbols + "}}]}");
    };
    struct Case {
        const char* symbols;
        PlatformConfig::Symbols flags;
    };
    // The last case names SarvoGateway first and still expects the same combined value: the order
    // of names in the asset has no effect.
    for (const auto& c :
         {Case{"[]", PlatformConfig::Symbols::None},
          Case{R"(["SarvoGateway"])", PlatformConfig::Symbols::SarvoGateway},
          Case{R"(["SarvoGateway", "ZarinPalPayment"])",
               PlatformConfig::Symbols::ZarinPalPayment | PlatformConfig::Symbols::SarvoGateway}}) {
        SCOPED_TRACE(c.symbols);
        EXPECT_EQ(parse(c.symbols)->PlatformConfigs.at(0).second.defineSymbols, c.flags);
    }
    // The name is the beginning of ZarinPalPayment, so a name has to match as a whole, and an
    // unknown one is an error rather than being skipped.
    EXPECT_THROW(parse(R"(["ZarinPal"])"), std::runtime_error) << "an unknown name";
}

TEST(MultiBuild, LanguagesHaveTheStoresNames) {
    EXPECT_EQ(GameLanguage::GetLanguage(LanguageType::Fa), "Persian");
    EXPECT_EQ(GameLanguage::GetLanguage(LanguageType::En), "English (United States)");
    const auto english = GameLanguage::GetLanguage(LanguageType::En);
    EXPECT_EQ(english.substr(0, english.find(' ')), "English");
    try {
        // The cast makes a value GetLanguage has no name for. A try block is used instead of
        // EXPECT_THROW so that the parameter name carried by the exception can be read; FAIL is
        // reached when nothing is thrown.
        GameLanguage::GetLanguage(static_cast<LanguageType>(2));
        FAIL();
    } catch (const Platform::Core::ArgumentOutOfRange& e) {
        EXPECT_EQ(e.ParamName(), "type");
    }
}

TEST(MultiBuild, TheShippedAssetLoadsWithoutSecrets) {
    // The capture has to exist before the load so that its log lines are counted. Load's fallback
    // also reports Bazaar, so the market alone does not show that the asset was read.
    Platform::Log::ScopedCapture log;
    auto config = MultiBuildConfig::LoadDefault();
    EXPECT_EQ(log.Sink().Count(Platform::Log::Level::Error), 0u);
    ASSERT_NE(config->GetCurrentConfig(), nullptr);
    EXPECT_EQ(config->GetCurrentMarketType(), MarketType::Bazaar);
    EXPECT_EQ(config->ServerConfigs.at(BuildType::Production), Network::ServerType::Production);
    EXPECT_TRUE(config->KeystorePassword.empty());
    EXPECT_TRUE(config->KeyAliasPassword.empty());
}

TEST(MultiBuild, ABrokenAssetGivesTheDefaultsAndALogLine) {
    // The first text is well-formed JSON with a market number that is not accepted, the second is
    // cut off; callers see the same exception type for both.
    EXPECT_THROW(MultiBuildConfig::Parse("{\"marketType\": 9}"), std::runtime_error);
    EXPECT_THROW(MultiBuildConfig::Parse("[1"), std::runtime_error);
    Platform::Log::ScopedCapture log;
    auto config = MultiBuildConfig::Load("/nonexistent/config.json");
    EXPECT_EQ(config->GetCurrentMarketType(), MarketType::Bazaar);
    EXPECT_EQ(log.Sink().Count(Platform::Log::Level::Error), 1u);
}

} // namespace
