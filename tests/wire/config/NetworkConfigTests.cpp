/*
 * Checks how a NetworkConfig is read from JSON, how its URLs follow the selected server type, and
 * which inputs may change them. The tests share one asset and switch the server type on the loaded
 * object, since the URLs are looked up on each call. Overrides apply to one server type at a time,
 * and malformed assets fail while being read.
 */
#include <gtest/gtest.h>

#include "platform/async/Log.hpp"
#include "wire/config/NetworkConfig.hpp"

using namespace Network;

namespace {
// The URLs all differ, so a value taken from the wrong block shows up in a comparison. Staging is
// the type in force until a test sets another.
const char* Asset = R"({
  "serverType": "Staging",
  "local": {"ServerUrl": "http://127.0.0.1:1", "GameCenterBaseUrl": "http://127.0.0.1:2"},
  "dev": {"ServerUrl": "https://dev", "GameCenterBaseUrl": "https://dev-gc"},
  "staging": {"ServerUrl": "https://stage", "GameCenterBaseUrl": "https://stage-gc"},
  "production": {"ServerUrl": "https://prod", "GameCenterBaseUrl": "https://prod-gc"},
  "devSarvoUrl": "https://dev-sarvo", "productionSarvoUrl": "https://prod-sarvo",
  "platform": "Linux", "clientVersion": 7, "catalogVersion": 3
})";
} // namespace

TEST(NetworkConfig, NewConfigurationIsLocalAndBuiltInAssetLoads) {
    EXPECT_EQ(NetworkConfig().GetServerType(), ServerType::Local);
    const auto built = NetworkConfig::BuildDefault();
    EXPECT_FALSE(built.BaseUrl().empty());
    // The room address is the base URL plus a fixed path, with {0} left in place for the caller to
    // fill.
    EXPECT_EQ(built.RoomUri(), built.BaseUrl() + "/core/ws/room/{0}");
}

TEST(NetworkConfig, EachServerTypeReadsItsOwnUrls) {
    auto config = NetworkConfig::FromJson(Asset);
    EXPECT_EQ(config.Platform(), "Linux");
    EXPECT_EQ(config.ClientVersion(), 7);
    EXPECT_EQ(config.CatalogVersion(), 3);
    struct Case {
        ServerType type;
        std::string base, gameCenter;
    };
    // One object goes through all the types, which also shows that switching leaves nothing behind
    // from the type before. Offline has empty URLs, so its room address is the bare path
    // /core/ws/room/{0}.
    for (const Case& c : {Case{ServerType::Offline, "", ""},
                          Case{ServerType::Local, "http://127.0.0.1:1", "http://127.0.0.1:2"},
                          Case{ServerType::Dev, "https://dev", "https://dev-gc"},
                          Case{ServerType::Staging, "https://stage", "https://stage-gc"},
                          Case{ServerType::Production, "https://prod", "https://prod-gc"}}) {
        config.SetServerType(c.type);
        EXPECT_EQ(config.BaseUrl(), c.base);
        EXPECT_EQ(config.ServerUrl(), c.base);
        EXPECT_EQ(config.GameCenterBaseUrl(), c.gameCenter);
        EXPECT_EQ(config.RoomUri(), c.base + "/core/ws/room/{0}");
    }
    // Setting a value outside the enum is accepted. The exception comes from the calls that have
    // to choose a URL by it.
    config.SetServerType(static_cast<ServerType>(9));
    EXPECT_THROW((void)config.BaseUrl(), std::out_of_range);
    EXPECT_THROW(config.ReplaceSetting("a", "b"), std::out_of_range);
}

TEST(NetworkConfig, StagingHasNoGatewayAndReplaceSettingOnlyTouchesDevAndProduction) {
    Platform::Log::ScopedCapture capture;
    auto config = NetworkConfig::FromJson(Asset);
    // On Staging the result is an empty string and a log entry, not an exception, so a caller has
    // to handle the empty value.
    EXPECT_EQ(config.SarvoUrl(), "");
    EXPECT_TRUE(
        capture.Sink().Contains("Servers other than Dev and Production don't support Sarvo"));
    // Ignored without an error on Staging: the base URL below is still the asset's.
    config.ReplaceSetting("https://x", "https://y");
    EXPECT_EQ(config.BaseUrl(), "https://stage");

    config.SetServerType(ServerType::Dev);
    EXPECT_EQ(config.SarvoUrl(), "https://dev-sarvo");
    // The first argument replaces the base URL and the second the game center URL, for the type in
    // force. The room address follows at once because it is derived from the base URL.
    config.ReplaceSetting("https://a", "https://b");
    EXPECT_EQ(config.BaseUrl(), "https://a");
    EXPECT_EQ(config.GameCenterBaseUrl(), "https://b");
    EXPECT_EQ(config.RoomUri(), "https://a/core/ws/room/{0}");
}

TEST(NetworkConfig, LocalUrlsComeFromArgumentsBeforeEnvironment) {
    auto config = NetworkConfig::FromJson(Asset);
    config.SetServerType(ServerType::Local);
    // The argument wins over the environment for the server URL, while the game center URL, given
    // only in the environment, is taken from there. A recognised argument is consumed and unknown
    // ones are handed back to the caller.
    auto rest = config.ApplyLocalOverrides({"--server-url=http://127.0.0.1:9", "--other"},
                                           {{"ZELK_LOCAL_SERVER_URL", "http://ignored"},
                                            {"ZELK_LOCAL_GAMECENTER_URL", "http://127.0.0.1:8"}});
    EXPECT_EQ(rest, std::vector<std::string>{"--other"});
    EXPECT_EQ(config.BaseUrl(), "http://127.0.0.1:9");
    EXPECT_EQ(config.GameCenterBaseUrl(), "http://127.0.0.1:8");
    // Other server types keep their asset values.
    config.SetServerType(ServerType::Dev);
    EXPECT_EQ(config.BaseUrl(), "https://dev");
}

// The five texts are cut-off JSON, an unknown type name, a type number out of range, a production
// URL without https, and a version that is not a number. Plain http is refused for production,
// though the shared asset uses it for local.
TEST(NetworkConfig, BrokenAssetsAreRefusedWithAClearError) {
    for (const char* text :
         {"{", R"({"serverType": "Moon"})", R"({"serverType": 7})",
          R"({"production": {"ServerUrl": "http://plain", "GameCenterBaseUrl": "https://x"}})",
          R"({"clientVersion": "seven"})"})
        EXPECT_THROW(NetworkConfig::FromJson(text), NetworkConfigError) << text;
    // The type may also be given as a number, and 4 is Production.
    EXPECT_EQ(NetworkConfig::FromJson(R"({"serverType": 4})").GetServerType(),
              ServerType::Production);
}
