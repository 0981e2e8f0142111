#pragma once
// Where the user is. The start-up's region check sends no request here: CheckRegion answers
// at once with nothing, SaveRegion accepts it, IsInParadise is false, and Region is the region
// stored on the device under "RegionData" (which nothing writes in this system).

#include <functional>
#include <optional>
#include <string>

#include "platform/async/Task.hpp"
#include "wire/config/NetworkConfig.hpp"
#include "wire/json/Json.hpp"

namespace SarvoGateway {

struct RegionSettings {
    NetworkAdapter::Json::Text BaseApi;
    NetworkAdapter::Json::Text GameCenterApi;
    NetworkAdapter::Json::Text SupportUrl;
    bool EnableChat = false;
};
ZELK_JSON_RECORD(RegionSettings, BaseApi, GameCenterApi, SupportUrl, EnableChat)

struct CheckRegionRequest {
    NetworkAdapter::Json::Text Region;
    NetworkAdapter::Json::Text TimeZone;
    int32_t AppId = 0;
};
ZELK_JSON_RECORD(CheckRegionRequest, Region, TimeZone, AppId)

struct CheckRegionRespond {
    NetworkAdapter::Json::Text Region;
    std::optional<RegionSettings> BaseUrl;
};
ZELK_JSON_RECORD(CheckRegionRespond, Region, BaseUrl)

class IRegionDetection {
public:
    virtual ~IRegionDetection() = default;
    virtual Platform::Async::Task<std::optional<CheckRegionRespond>> CheckRegion() = 0;
    virtual bool SaveRegion(const std::optional<CheckRegionRespond>& respond) = 0;
    virtual bool IsInParadise() const = 0;
    virtual std::optional<std::string> Region() const = 0;
};

// The device-stored value under "RegionData" (JSON text); the app wires the settings store.
struct RegionStore {
    std::function<std::optional<std::string>()> read;
    std::function<void(const std::string&)> write;
};

class SarvoGateManager final : public IRegionDetection {
public:
    SarvoGateManager(Network::NetworkConfig& networkConfig, RegionStore store);

    Platform::Async::Task<std::optional<CheckRegionRespond>> CheckRegion() override;
    bool SaveRegion(const std::optional<CheckRegionRespond>& respond) override;
    bool IsInParadise() const override { return false; }
    // The stored region; nothing when none is stored or the stored text cannot be read.
    std::optional<std::string> Region() const override;

    // The gateway URL of the Dev or Production server type, empty for the others.
    std::string ApiUrl() const;
    std::optional<CheckRegionRespond> RegionData() const;
    void SetRegionData(const CheckRegionRespond& respond);
    void SetServerConfig(const std::string& baseUrl, const std::string& gameCenterUrl);

private:
    Network::NetworkConfig& _networkConfig;
    RegionStore _store;
};

} // namespace SarvoGateway
