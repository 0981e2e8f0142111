/*
 * Carries out the server steps of the start-up by handing each to the network service or offline
 * store that does the work, and reduces the answers to plain results. The lists come back as an
 * empty optional on an error. Its services are plain pointers, used again after suspension in
 * several coroutines, so they must stay valid until those have finished.
 */
#include "foundation/startup/GameApiStartupServer.hpp"

#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "foundation/settings/RecoveryRoomData.hpp"
#include "platform/async/Log.hpp"

namespace Foundation::Startup {

using Settings::ClientOfflineDataContainer;

using namespace NetworkAdapter::Entities;
using Platform::Async::Task;

// The result is what SaveRegion reports, not whether the check itself succeeded.
Task<bool> GameApiStartupServer::CheckAndSaveRegion() {
    auto answer = co_await _p.region->CheckRegion();
    co_return _p.region->SaveRegion(answer);
}

void GameApiStartupServer::SetServerAddresses(const Network::NetworkConfig& config) {
    _p.broker->SetApiBasicUri(config.BaseUrl());
    _p.gameApi->SetGameCenterUrlAndRoomUri(config.GameCenterBaseUrl(), config.RoomUri());
}

// The region is read from the detection service at the time of the call, so a newly checked one
// counts only if CheckAndSaveRegion has finished before.
Task<bool> GameApiStartupServer::Login(bool forceLogin, const std::string& deviceId) {
    co_return co_await _p.gameApi->Init(forceLogin, deviceId, _p.region->Region(), *_p.language);
}

Task<void> GameApiStartupServer::UpdateServerTime() { co_await _p.timeHandler->UpdateServerTime(); }

Task<std::optional<GameInitDataVM>>
GameApiStartupServer::GetGameInitData(const std::string& deviceId, const std::string& language) {
    co_return co_await _p.gameApi->GetGameInitData(deviceId, language);
}

bool GameApiStartupServer::IsEventSocketConnected() const { return _p.eventSocket->IsConnected(); }

// A socket that is already running is not started again, so a repeated call simply waits for the
// connection.
Task<void> GameApiStartupServer::ConnectEventSocket(Platform::Async::CancellationToken token) {
    if (!_p.eventSocket->IsRunning()) _p.eventSocket->StartSocket();
    co_await _p.eventSocket->WaitForConnection(token);
}

// A successful answer with no rooms gives an empty list, which differs from the empty optional of
// an error.
Task<std::optional<std::vector<RoomsDTO>>> GameApiStartupServer::GetMatches(int timeoutMs) {
    auto answer = co_await _p.serverServices->GetMatches(timeoutMs);
    if (answer.HasError()) co_return std::nullopt;
    co_return answer.Data;
}

Task<void> GameApiStartupServer::UpdatePresetChat(int timeoutMs) {
    using Packages = Network::Socket::ChatPackages;
    const auto stored = ClientOfflineDataContainer::ReadRecord<Packages>(
        ClientOfflineDataContainer::Keys::PresetChatData);
    // Version 0 is sent when nothing is stored; otherwise the stored version goes along.
    auto answer =
        co_await _p.serverServices->GetChatPackages(stored ? stored->Version : 0, timeoutMs);
    // Stored packages are replaced only by an error-free answer that has packages: with version 3
    // stored and an empty answer, version 3 stays. With no stored packages, the answer's data is
    // written whatever it holds.
    const bool storedEmpty = !stored || stored->Packages.empty();
    if ((!answer.HasError() && !answer.Data.Packages.empty()) || storedEmpty)
        ClientOfflineDataContainer::WriteRecord(ClientOfflineDataContainer::Keys::PresetChatData,
                                                answer.Data, false);
}

Task<std::optional<std::vector<NetworkAdapter::Entities::StoreItemDto>>>
GameApiStartupServer::GetShopItems(int timeoutMs) {
    auto answer = co_await _p.serverServices->GetShopItems(timeoutMs);
    if (answer.HasError()) co_return std::nullopt;
    co_return answer.Data;
}

// False covers both a failed request and a negative reply, so the caller cannot tell them apart.
Task<bool> GameApiStartupServer::CheckRoomRecovery(int timeoutMs) {
    auto answer = co_await _p.serverServices->CheckRoomRecovery(timeoutMs);
    co_return !answer.HasError() && answer.Data.Respond;
}

// Only the four values below are passed on; the start command and the participants stay in the
// store.
std::optional<RecoveryRecord> GameApiStartupServer::ReadRecoveryRecord() {
    const auto stored = ClientOfflineDataContainer::LastMatchStartedData();
    if (!stored) return std::nullopt;
    return RecoveryRecord{stored->roomType, stored->roomId, stored->roomMode,
                          stored->startGameTime};
}

void GameApiStartupServer::DeleteRecoveryRecord(bool withLikedPlayers) {
    ClientOfflineDataContainer::DeleteLastMatchStartedData(withLikedPlayers);
}

Task<bool> GameApiStartupServer::SetCampaignStatus(const Analytics::TrackerData& data) {
    // The report is a different type from the analytics data, so its fields are copied one by one,
    // and a new field must be added here to be sent.
    TrackerData report;
    report.AcquisitionSource = data.AcquisitionSource;
    report.AcquisitionCampaign = data.AcquisitionCampaign;
    report.AcquisitionAdSet = data.AcquisitionAdSet;
    co_return co_await _p.gameApi->SetCampaignStatus(report);
}

} // namespace Foundation::Startup
