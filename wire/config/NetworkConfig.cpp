/*
 * Turns the JSON configuration asset into a NetworkConfig and answers which URLs the selected
 * server type uses. FromJson reads the type and the four URL sections, then checks them, so an
 * asset it refuses ends in an exception and yields no object. ApplyLocalOverrides may then change
 * the Local pair, and ReplaceSetting the Dev or Production pair. The base URL getters go through
 * Urls at each call, so a later change of the server type or of a pair shows in the next answer.
 */
#include "wire/config/NetworkConfig.hpp"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <optional>

#include "platform/async/Log.hpp"
#include "wire/config/NetworkConfigAsset.hpp"

extern char** environ;

namespace Network {
namespace {

// Names match with their letter case: "Dev" is read, "dev" is refused.
constexpr std::pair<ServerType, std::string_view> TypeNames[] = {
    {ServerType::Offline, "Offline"},
    {ServerType::Local, "Local"},
    {ServerType::Dev, "Dev"},
    {ServerType::Staging, "Staging"},
    {ServerType::Production, "Production"}};

ServerType ParseServerType(const nlohmann::json& value) {
    if (value.is_number_integer()) {
        const auto n = value.get<int64_t>();
        // The numbers are the enum's own values, so 2 gives Dev. Other values, such as 5, 2.0 or
        // true, fall through to the throw.
        if (n >= 0 && n <= 4) return static_cast<ServerType>(n);
    } else if (value.is_string()) {
        for (const auto& [type, name] : TypeNames)
            if (name == value.get<std::string>()) return type;
    }
    throw NetworkConfigError("unknown server type " + value.dump());
}

// An absent section or key gives empty URLs. A section that is not an object, or a URL that is not
// a string, makes value() throw a JSON exception, which FromJson turns into NetworkConfigError.
NetworkUrlContainer ReadUrls(const nlohmann::json& root, const char* key) {
    NetworkUrlContainer urls;
    if (!root.contains(key)) return urls;
    const auto& node = root.at(key);
    urls.ServerUrl = node.value("ServerUrl", "");
    urls.GameCenterBaseUrl = node.value("GameCenterBaseUrl", "");
    return urls;
}

bool IsPlainHttp(const std::string& url) { return url.rfind("http://", 0) == 0; }

// An empty URL passes, so an asset may leave out a server.
void RequireTls(const NetworkUrlContainer& urls, const char* type) {
    if (IsPlainHttp(urls.ServerUrl) || IsPlainHttp(urls.GameCenterBaseUrl))
        throw NetworkConfigError(std::string("the ") + type +
                                 " server URLs must use https; plain http is for Local only");
}

// [[noreturn]] lets Urls end in this call without returning a value. The type is printed as a
// number because a value outside the enum has no name.
[[noreturn]] void OutOfRange(ServerType type) {
    throw std::out_of_range("serverType: " + std::to_string(static_cast<int32_t>(type)));
}

} // namespace

NetworkConfig NetworkConfig::BuildDefault() { return FromJson(ConfigAsset::Text); }

NetworkConfig NetworkConfig::FromJson(std::string_view text) {
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text.begin(), text.end());
        NetworkConfig config;
        // Without the key the type stays Local, the member's default.
        if (root.contains("serverType")) config._serverType = ParseServerType(root["serverType"]);
        config._localUrlContainer = ReadUrls(root, "local");
        config._devUrlContainer = ReadUrls(root, "dev");
        config._stagingUrlContainer = ReadUrls(root, "staging");
        config._productionUrlContainer = ReadUrls(root, "production");
        config._devSarvoUrl = root.value("devSarvoUrl", "");
        config._productionSarvoUrl = root.value("productionSarvoUrl", "");
        config._platform = root.value("platform", "");
        config._clientVersion = root.value("clientVersion", 0);
        config._catalogVersion = root.value("catalogVersion", 0);
        RequireTls(config._devUrlContainer, "Dev");
        RequireTls(config._stagingUrlContainer, "Staging");
        RequireTls(config._productionUrlContainer, "Production");
        return config;
    } catch (const nlohmann::json::exception& e) {
        // A NetworkConfigError thrown above is not a JSON exception, so it passes this handler
        // with its own message.
        throw NetworkConfigError(std::string("network configuration: ") + e.what());
    }
}

// Each URL is settled on its own: the argument wins over the environment, and with neither the
// present value stays. The server type is not switched to Local.
std::vector<std::string>
NetworkConfig::ApplyLocalOverrides(const std::vector<std::string>& args,
                                   const std::map<std::string, std::string>& env) {
    std::vector<std::string> rest;
    std::optional<std::string> server, gameCenter;
    auto take = [](const std::string& arg, std::string_view prefix) -> std::optional<std::string> {
        if (arg.rfind(prefix, 0) == 0) return arg.substr(prefix.size());
        return std::nullopt;
    };
    for (const auto& arg : args) {
        // A repeated argument replaces the earlier one. `--server-url=` with nothing after it
        // still counts as given, so it empties the URL and the environment is not asked.
        if (auto v = take(arg, "--server-url="))
            server = v;
        else if (auto g = take(arg, "--gamecenter-url="))
            gameCenter = g;
        else
            rest.push_back(arg);
    }
    auto fromEnv = [&](const char* name) -> std::optional<std::string> {
        auto it = env.find(name);
        // An empty variable counts as unset, unlike an empty argument.
        if (it == env.end() || it->second.empty()) return std::nullopt;
        return it->second;
    };
    if (!server) server = fromEnv("ZELK_LOCAL_SERVER_URL");
    if (!gameCenter) gameCenter = fromEnv("ZELK_LOCAL_GAMECENTER_URL");
    if (server) _localUrlContainer.ServerUrl = *server;
    if (gameCenter) _localUrlContainer.GameCenterBaseUrl = *gameCenter;
    return rest;
}

std::vector<std::string> NetworkConfig::ApplyLocalOverrides(const std::vector<std::string>& args) {
    std::map<std::string, std::string> env;
    for (char** e = environ; e && *e; ++e) {
        std::string entry(*e);
        // Splits at the first '=', so a value may hold more of them: A=b=c gives the name A and
        // the value b=c.
        const auto eq = entry.find('=');
        if (eq != std::string::npos) env.emplace(entry.substr(0, eq), entry.substr(eq + 1));
    }
    return ApplyLocalOverrides(args, env);
}

// Throws std::out_of_range for Offline, which has no URLs, and for a value outside the enum. The
// reference points into this object, so it shows later changes and must not outlive it.
const NetworkUrlContainer& NetworkConfig::Urls(ServerType type) const {
    switch (type) {
    case ServerType::Local:
        return _localUrlContainer;
    case ServerType::Dev:
        return _devUrlContainer;
    case ServerType::Staging:
        return _stagingUrlContainer;
    case ServerType::Production:
        return _productionUrlContainer;
    case ServerType::Offline:
        break;
    }
    OutOfRange(type);
}

std::string NetworkConfig::GetBaseUrl() const {
    // Answered here because Urls throws for Offline.
    if (_serverType == ServerType::Offline) return {};
    return Urls(_serverType).ServerUrl;
}

std::string NetworkConfig::GetGameCenterUrl() const {
    if (_serverType == ServerType::Offline) return {};
    return Urls(_serverType).GameCenterBaseUrl;
}

// Local, Staging and Offline log an error and get an empty string, so callers must expect one.
std::string NetworkConfig::SarvoUrl() const {
    if (_serverType == ServerType::Production) return _productionSarvoUrl;
    if (_serverType == ServerType::Dev) return _devSarvoUrl;
    Platform::Log::Error("Servers other than Dev and Production don't support Sarvo");
    return {};
}

void NetworkConfig::ReplaceSetting(const std::string& baseUrl, const std::string& gameCenterUrl) {
    const auto value = static_cast<int32_t>(_serverType);
    // SetServerType stores whatever it is given, so a number cast to the enum may be out of range
    // here. Local, Staging and Offline pass this check and change nothing.
    if (value < 0 || value > 4) OutOfRange(_serverType);
    if (_serverType == ServerType::Dev) _devUrlContainer = {baseUrl, gameCenterUrl};
    if (_serverType == ServerType::Production) _productionUrlContainer = {baseUrl, gameCenterUrl};
}

void NetworkConfig::SetPlatformData(const std::string& platform, int32_t clientVersion,
                                    int32_t catalogVersion) {
    _platform = platform;
    _clientVersion = clientVersion;
    _catalogVersion = catalogVersion;
}

} // namespace Network
