#pragma once
// The build variant: which market the build is for, which kind of build, its version, and
// for each market its store key, identity and switches. Loaded from the configuration asset
// installed with the app (assets/build/config.json). At run time only the current market and
// the selected market's configuration are read; the rest serves the build tooling.
// Signing passwords never live in the asset: they are the build machine's settings.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/multibuild/MultiBuildTypes.hpp"
#include "platform/services/MarketType.hpp"
#include "wire/config/NetworkConfig.hpp"

namespace Tavrosk::MultiBuild {

class PlatformConfig {
public:
    // A set of flags.
    enum class Symbols : int32_t { None = 0, ZarinPalPayment = 2, SarvoGateway = 4 };

    bool IsSelected = false;
    bool buildWithAppBundle = false;
    bool AutoResolveAndroid = false;
    bool exportProject = false;
    bool showCustomSplashScreen = false;
    std::string SplashIcon;
    LanguageType DefaultLanguageType = LanguageType::Fa;
    std::string gameName;
    std::string companyName;
    std::string icon;
    std::string packageName;
    std::string StoreKey;
    std::string androidManifestPath;
    bool gameAnalyticsEnabled = false;
    // Client keys of the analytics service: public by nature; injected at build time.
    std::string gameAnalyticsGameKey;
    std::string gameAnalyticsSecretKey;
    bool appAnalyticsEnabled = false;
    Symbols defineSymbols = Symbols::None;
    std::vector<std::string> includeFolders;
    std::vector<std::string> excludeFolders;

    // The market's compile symbols: the set flags' names, then one per enabled analytics
    // service (the game-analytics service first).
    std::vector<std::string> GetDefineSymbols() const;

    static constexpr const char* GameAnalyticsSymbol = "ZELK_GAME_ANALYTICS";
    static constexpr const char* AppAnalyticsSymbol = "ZELK_APP_ANALYTICS";
};

constexpr PlatformConfig::Symbols operator|(PlatformConfig::Symbols a, PlatformConfig::Symbols b) {
    return static_cast<PlatformConfig::Symbols>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr bool HasFlag(PlatformConfig::Symbols set, PlatformConfig::Symbols flag) {
    return (static_cast<int32_t>(set) & static_cast<int32_t>(flag)) != 0;
}

class IMultiBuildConfig {
public:
    virtual ~IMultiBuildConfig() = default;
    virtual Platform::Services::MarketType GetCurrentMarketType() const = 0;
    // The first selected market configuration in the map's order; none when none is selected.
    virtual const PlatformConfig* GetCurrentConfig() const = 0;
};

class MultiBuildConfig final : public IMultiBuildConfig {
public:
    Platform::Services::MarketType marketType = Platform::Services::MarketType::Bazaar;
    BuildType buildType = BuildType::Local;
    std::string version = "1.0.0";
    int32_t buildNumber = 1;
    // The network configuration as the build tooling set it (read by the network installer).
    std::string baseNetworkConfig;
    // The server a build of each type talks to.
    std::map<BuildType, Network::ServerType> ServerConfigs;
    std::string debugConsoleObject;
    // Build-machine settings only; never read from the shipped asset.
    std::string KeystorePassword;
    std::string KeyAliasPassword;
    // In the asset's order (the map's enumeration order).
    std::vector<std::pair<Platform::Services::MarketType, PlatformConfig>> PlatformConfigs;

    Platform::Services::MarketType GetCurrentMarketType() const override { return marketType; }
    const PlatformConfig* GetCurrentConfig() const override;

    // Reads the asset; a missing or broken file gives the defaults with a log line, so a bad
    // asset never stops the app.
    static std::shared_ptr<MultiBuildConfig> Load(const std::filesystem::path& file);
    static std::shared_ptr<MultiBuildConfig> LoadDefault();
    // Parses the JSON text; throws std::runtime_error on malformed text.
    static std::shared_ptr<MultiBuildConfig> Parse(const std::string& text);

    // Build tooling paths, relative to the project folder.
    static constexpr const char* BuildsFolder = "Builds";
    static constexpr const char* AndroidManifestFile = "AndroidManifest.xml";
    static constexpr const char* ResolveAfterCompileKey = "Resolve after compile";
};

// The build tooling's splash-screen settings: no members of its own.
class SplashScreenConfig {};

} // namespace Tavrosk::MultiBuild
