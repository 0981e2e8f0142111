#pragma once
// The build's network configuration: which server the build talks to and, for every server
// type, the game server's and the account service's base URLs. The values come from the
// build's configuration asset (NetworkConfig.json); the Local type's URLs may be replaced
// from the command line or the environment for tests and local play.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Network {

enum class ServerType : int32_t { Offline = 0, Local = 1, Dev = 2, Staging = 3, Production = 4 };

struct NetworkUrlContainer {
    std::string ServerUrl;
    std::string GameCenterBaseUrl;
    bool operator==(const NetworkUrlContainer&) const = default;
};

// A configuration asset that cannot be used.
class NetworkConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class NetworkConfig {
public:
    // A new configuration: server type Local, every value empty.
    NetworkConfig() = default;

    // The configuration asset built into the program.
    static NetworkConfig BuildDefault();
    // Reads an asset; throws NetworkConfigError on bad JSON, an unknown server type, or a
    // plain http URL for a server type other than Local (tokens travel in those requests).
    static NetworkConfig FromJson(std::string_view text);

    // Replaces the Local URLs from `--server-url=URL` and `--gamecenter-url=URL` arguments,
    // else from ZELK_LOCAL_SERVER_URL and ZELK_LOCAL_GAMECENTER_URL. Returns the arguments it
    // did not use.
    std::vector<std::string> ApplyLocalOverrides(const std::vector<std::string>& args,
                                                 const std::map<std::string, std::string>& env);
    // The same with the process environment.
    std::vector<std::string> ApplyLocalOverrides(const std::vector<std::string>& args);

    const std::string& Platform() const { return _platform; }
    int32_t ClientVersion() const { return _clientVersion; }
    int32_t CatalogVersion() const { return _catalogVersion; }
    ServerType GetServerType() const { return _serverType; }
    bool Offline() const { return _serverType == ServerType::Offline; }
    bool Production() const { return _serverType == ServerType::Production; }
    bool Dev() const { return _serverType == ServerType::Dev; }
    // Plain http (and ws) is accepted for the Local type only.
    bool AllowsPlainText() const { return _serverType == ServerType::Local; }

    std::string BaseUrl() const { return GetBaseUrl(); }
    std::string ServerUrl() const { return GetBaseUrl(); }
    std::string GameCenterBaseUrl() const { return GetGameCenterUrl(); }
    // The room socket's URL template: {0} is the match id.
    std::string RoomUri() const { return GetBaseUrl() + "/core/ws/room/{0}"; }
    std::string SarvoUrl() const;

    void ReplaceSetting(const std::string& baseUrl, const std::string& gameCenterUrl);
    void SetServerType(ServerType serverType) { _serverType = serverType; }
    void SetPlatformData(const std::string& platform, int32_t clientVersion,
                         int32_t catalogVersion);
    void SetLocalUrls(NetworkUrlContainer urls) { _localUrlContainer = std::move(urls); }
    const NetworkUrlContainer& Urls(ServerType type) const;

private:
    std::string GetBaseUrl() const;
    std::string GetGameCenterUrl() const;

    ServerType _serverType = ServerType::Local;
    NetworkUrlContainer _localUrlContainer;
    NetworkUrlContainer _devUrlContainer;
    NetworkUrlContainer _stagingUrlContainer;
    NetworkUrlContainer _productionUrlContainer;
    std::string _devSarvoUrl;
    std::string _productionSarvoUrl;
    std::string _platform;
    int32_t _clientVersion = 0;
    int32_t _catalogVersion = 0;
};

} // namespace Network
