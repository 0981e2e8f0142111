/*
 * Answers the region questions of the start-up from fixed results and from JSON text kept through
 * the two callbacks of RegionStore. Reading and writing meet in RegionData and SetRegionData,
 * which use the same record, and Region builds on RegionData. The server addresses are not kept
 * here but read from and replaced in the shared NetworkConfig, which must outlive this object.
 */
#include "api/region/RegionDetection.hpp"

#include "platform/async/Log.hpp"
#include "wire/config/NetworkConfig.hpp"

namespace SarvoGateway {

SarvoGateManager::SarvoGateManager(Network::NetworkConfig& networkConfig, RegionStore store)
    : _networkConfig(networkConfig), _store(std::move(store)) {}

Platform::Async::Task<std::optional<CheckRegionRespond>> SarvoGateManager::CheckRegion() {
    // The check passes without asking anyone.
    return Platform::Async::Task<std::optional<CheckRegionRespond>>::FromResult(
        std::optional<CheckRegionRespond>());
}

bool SarvoGateManager::SaveRegion(const std::optional<CheckRegionRespond>&) { return true; }

// A missing callback, no stored text, empty text and the JSON value null all give nothing
// silently. Text that fails to parse or does not fit the record also gives nothing, but logs a
// warning, so damaged storage cannot stop the caller with a standard exception.
std::optional<CheckRegionRespond> SarvoGateManager::RegionData() const {
    if (!_store.read) return std::nullopt;
    auto text = _store.read();
    if (!text || text->empty()) return std::nullopt;
    try {
        auto json = NetworkAdapter::Json::ParseText(*text);
        if (json.is_null()) return std::nullopt;
        CheckRegionRespond respond;
        NetworkAdapter::Json::FromJson(json, respond);
        return respond;
    } catch (const std::exception& e) {
        Platform::Log::Warning("stored region data cannot be read: {}", e.what());
        return std::nullopt;
    }
}

// Stores the whole record as JSON text that RegionData can read back; without a write callback the
// call does nothing.
void SarvoGateManager::SetRegionData(const CheckRegionRespond& respond) {
    if (_store.write) _store.write(NetworkAdapter::Json::Serialize(respond));
}

std::optional<std::string> SarvoGateManager::Region() const {
    auto stored = RegionData();
    if (!stored) return std::nullopt;
    return stored->Region;
}

std::string SarvoGateManager::ApiUrl() const {
    const auto type = _networkConfig.GetServerType();
    if (type != Network::ServerType::Dev && type != Network::ServerType::Production) return {};
    return _networkConfig.SarvoUrl();
}

void SarvoGateManager::SetServerConfig(const std::string& baseUrl,
                                       const std::string& gameCenterUrl) {
    _networkConfig.ReplaceSetting(baseUrl, gameCenterUrl);
}

} // namespace SarvoGateway
