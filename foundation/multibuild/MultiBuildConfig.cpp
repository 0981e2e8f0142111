/*
 * Turns the JSON build configuration into a MultiBuildConfig and answers which market
 * configuration is selected. LoadDefault resolves the asset's path, Load reads the file, and Parse
 * fills an object that already holds the defaults, so absent fields keep them. The small readers
 * below report bad values by throwing; Parse passes that on, while Load logs it and returns a
 * wholly default configuration. One bad value therefore discards the entire file, not just its own
 * field.
 */
#include "foundation/multibuild/MultiBuildConfig.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "foundation/common/AssetPaths.hpp"
#include "platform/async/Log.hpp"
#include "platform/storage/AtomicFile.hpp"

namespace Tavrosk::MultiBuild {

using Json = nlohmann::json;

namespace {
// The flags' compile symbols, as the asset names them too.
constexpr std::pair<PlatformConfig::Symbols, const char*> kSymbolNames[] = {
    {PlatformConfig::Symbols::ZarinPalPayment, "ZarinPalPayment"},
    {PlatformConfig::Symbols::SarvoGateway, "SarvoGateway"}};
} // namespace

// Flag names come out in the order of kSymbolNames, whatever order the asset listed them in. With
// both flags set (2 | 4 = 6) and app analytics enabled, the result is ZarinPalPayment,
// SarvoGateway, ZELK_APP_ANALYTICS.
std::vector<std::string> PlatformConfig::GetDefineSymbols() const {
    std::vector<std::string> symbols;
    for (const auto& [flag, name] : kSymbolNames)
        if (HasFlag(defineSymbols, flag)) symbols.emplace_back(name);
    if (gameAnalyticsEnabled) symbols.emplace_back(GameAnalyticsSymbol);
    if (appAnalyticsEnabled) symbols.emplace_back(AppAnalyticsSymbol);
    return symbols;
}

// Selection depends on IsSelected and is not compared with marketType. The pointer leads into
// PlatformConfigs, so it is valid only while this object lives and that list is unchanged.
const PlatformConfig* MultiBuildConfig::GetCurrentConfig() const {
    for (const auto& [market, config] : PlatformConfigs)
        if (config.IsSelected) return &config;
    return nullptr;
}

namespace {

// Reads at 64 bits and checks the range before the cast, so a large number cannot wrap into a
// valid member. With a max of 3, 3 passes while 4 and -1 throw. The max passed by each caller must
// follow its enum when members are added.
template <typename E> E ReadEnum(const Json& value, const char* name, int32_t max) {
    const auto number = value.get<int64_t>();
    if (number < 0 || number > max) throw std::runtime_error(std::string("bad value of ") + name);
    return static_cast<E>(number);
}

// Accepts a market by name or by number from 0 to 4. An unknown name throws and is not retried as
// a number.
Platform::Services::MarketType ReadMarket(const Json& value) {
    if (value.is_string()) {
        Platform::Services::MarketType market{};
        if (Platform::Services::TryParseMarketType(value.get<std::string>(), market)) return market;
        throw std::runtime_error("unknown market " + value.get<std::string>());
    }
    return ReadEnum<Platform::Services::MarketType>(value, "marketType", 4);
}

// Names match exactly, including case: "Dev" is accepted and "dev" throws. Numbers run from 0 to
// 3.
BuildType ReadBuildType(const Json& value) {
    if (value.is_string()) {
        static const std::pair<const char*, BuildType> names[] = {
            {"Local", BuildType::Local},
            {"Dev", BuildType::Dev},
            {"Staging", BuildType::Staging},
            {"Production", BuildType::Production}};
        for (const auto& [name, type] : names)
            if (value.get<std::string>() == name) return type;
        throw std::runtime_error("unknown build type " + value.get<std::string>());
    }
    return ReadEnum<BuildType>(value, "buildType", 3);
}

// A missing or null field leaves the default in place, while a value of the wrong type throws a
// JSON exception, which Parse rewords.
template <typename T> void Read(const Json& object, const char* name, T& out) {
    if (auto it = object.find(name); it != object.end() && !it->is_null()) out = it->get<T>();
}

PlatformConfig ReadPlatformConfig(const Json& j) {
    PlatformConfig c;
    Read(j, "IsSelected", c.IsSelected);
    Read(j, "buildWithAppBundle", c.buildWithAppBundle);
    Read(j, "AutoResolveAndroid", c.AutoResolveAndroid);
    Read(j, "exportProject", c.exportProject);
    Read(j, "showCustomSplashScreen", c.showCustomSplashScreen);
    Read(j, "SplashIcon", c.SplashIcon);
    // Stricter than Read: only an absent field keeps the default of Fa. An unknown name fails the
    // first test, is no integer either, and so reaches the throw, as does null.
    if (auto it = j.find("DefaultLanguageType"); it != j.end()) {
        LanguageType language{};
        if (it->is_string() && TryParseLanguageType(it->get<std::string>(), language))
            c.DefaultLanguageType = language;
        else if (it->is_number_integer())
            c.DefaultLanguageType = ReadEnum<LanguageType>(*it, "DefaultLanguageType", 1);
        else
            throw std::runtime_error("bad DefaultLanguageType");
    }
    Read(j, "gameName", c.gameName);
    Read(j, "companyName", c.companyName);
    Read(j, "icon", c.icon);
    Read(j, "packageName", c.packageName);
    Read(j, "StoreKey", c.StoreKey);
    Read(j, "androidManifestPath", c.androidManifestPath);
    Read(j, "gameAnalyticsEnabled", c.gameAnalyticsEnabled);
    Read(j, "gameAnalyticsGameKey", c.gameAnalyticsGameKey);
    Read(j, "gameAnalyticsSecretKey", c.gameAnalyticsSecretKey);
    Read(j, "appAnalyticsEnabled", c.appAnalyticsEnabled);
    if (auto it = j.find("defineSymbols"); it != j.end()) {
        // Starts from an empty set and adds each listed name's bit, so repeated names change
        // nothing: ZarinPalPayment (2) and SarvoGateway (4) give 6. An unknown name throws, so a
        // misspelled symbol cannot go unnoticed.
        auto symbols = PlatformConfig::Symbols::None;
        for (const auto& name : *it) {
            const auto text = name.get<std::string>();
            const auto known =
                std::find_if(std::begin(kSymbolNames), std::end(kSymbolNames),
                             [&](const auto& symbol) { return text == symbol.second; });
            if (known == std::end(kSymbolNames)) throw std::runtime_error("unknown symbol " + text);
            symbols = symbols | known->first;
        }
        c.defineSymbols = symbols;
    }
    Read(j, "includeFolders", c.includeFolders);
    Read(j, "excludeFolders", c.excludeFolders);
    return c;
}

} // namespace

// Errors thrown by the readers pass through with their own message, because the catch takes JSON
// library exceptions alone and rewords them as runtime_error. A half-filled object never reaches
// the caller.
std::shared_ptr<MultiBuildConfig> MultiBuildConfig::Parse(const std::string& text) {
    auto config = std::make_shared<MultiBuildConfig>();
    try {
        const Json j = Json::parse(text);
        if (!j.is_object()) throw std::runtime_error("the configuration is not an object");
        if (auto it = j.find("marketType"); it != j.end()) config->marketType = ReadMarket(*it);
        if (auto it = j.find("buildType"); it != j.end()) config->buildType = ReadBuildType(*it);
        Read(j, "version", config->version);
        Read(j, "buildNumber", config->buildNumber);
        // Kept as serialized JSON text and not interpreted here, so its contents are not checked
        // at this point.
        if (auto it = j.find("baseNetworkConfig"); it != j.end())
            config->baseNetworkConfig = it->dump();
        if (auto it = j.find("ServerConfigs"); it != j.end()) {
            // JSON object keys are strings, so build types must be given by name here: "Dev"
            // works, but "1" is looked up as a name and throws. The server values are numbers from
            // 0 to 4.
            for (const auto& [buildName, serverType] : it->items())
                config->ServerConfigs[ReadBuildType(Json(buildName))] =
                    ReadEnum<Network::ServerType>(serverType, "ServerConfigs", 4);
        }
        Read(j, "debugConsoleObject", config->debugConsoleObject);
        if (auto it = j.find("PlatformConfigs"); it != j.end()) {
            // Appending keeps the asset's order, which GetCurrentConfig relies on when several
            // entries are selected. An entry without "market" or "config" makes at() throw, which
            // fails the whole parse.
            for (const auto& entry : *it)
                config->PlatformConfigs.emplace_back(ReadMarket(entry.at("market")),
                                                     ReadPlatformConfig(entry.at("config")));
        }
    } catch (const Json::exception& e) {
        throw std::runtime_error(std::string("malformed build configuration: ") + e.what());
    }
    return config;
}

std::shared_ptr<MultiBuildConfig> MultiBuildConfig::Load(const std::filesystem::path& file) {
    const auto text = Platform::Storage::ReadWholeFile(file);
    if (!text) {
        Platform::Log::Error("build configuration {} is missing; using the defaults",
                             file.string());
        // The defaults contain no market configurations, so GetCurrentConfig returns null after
        // this fallback and callers must handle that.
        return std::make_shared<MultiBuildConfig>();
    }
    try {
        return Parse(*text);
    } catch (const std::exception& e) {
        Platform::Log::Error("build configuration {}: {}; using the defaults", file.string(),
                             e.what());
        return std::make_shared<MultiBuildConfig>();
    }
}

std::shared_ptr<MultiBuildConfig> MultiBuildConfig::LoadDefault() {
    return Load(Foundation::Common::AssetPaths::Resolve("build/config.json"));
}

} // namespace Tavrosk::MultiBuild
