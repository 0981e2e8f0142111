/*
 * Takes a link from the platform through two checks before the menu hears of it: LinkData cuts out
 * the part after the scheme, and JoinRoomCode accepts it only as a room invitation. Initialize
 * feeds in both the launch URL and later links, and OnDestroy ends the subscription. The handled
 * launch URL is static state, so it outlives each manager.
 */
#include "foundation/applinks/DeepLinkManager.hpp"

#include <cctype>

#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "platform/async/Log.hpp"

namespace Foundation::AppLinks {

using Settings::ClientOfflineDataContainer;

namespace {
// The launch URL already handled in this run (links from the app-link event are new each time).
std::string& HandledLaunchUrl() {
    static std::string url;
    return url;
}
} // namespace

std::optional<std::string> LinkData(std::string_view url) {
    const auto start = url.find("//");
    if (start == std::string_view::npos) return std::nullopt;
    const auto from = start + 2;
    const auto end = url.find("//", from);
    return std::string(url.substr(from, end == std::string_view::npos ? url.npos : end - from));
}

std::optional<std::string> JoinRoomCode(std::string_view data) {
    if (data.empty()) return std::nullopt;
    const auto first = data.find('?');
    if (first == std::string_view::npos) return std::nullopt;
    std::string word(data.substr(0, first));
    // The cast matters: tolower is undefined for negative char values, which non-ASCII bytes can
    // have.
    for (auto& c : word)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (word != "joinroom") return std::nullopt;
    const auto rest = data.substr(first + 1);
    // A second '?' ends the code, so "JoinRoom?aB12?x" gives "aB12"; the code keeps its letter
    // case.
    const auto code = rest.substr(0, rest.find('?'));
    if (code.size() != 4) return std::nullopt;
    for (char c : code)
        if (!std::isalnum(static_cast<unsigned char>(c))) return std::nullopt;
    return std::string(code);
}

void DeepLinkManager::Initialize() {
    // Zero means not subscribed, so calling Initialize again does not add a second handler.
    if (_subscription == 0)
        _subscription = _links->SubscribeDeepLinkActivated(
            [this](const std::string& url) { OnDeepLinkReceived(url); });
    const auto& launch = _links->AbsoluteURL();
    if (!launch.empty() && HandledLaunchUrl() != launch) {
        HandledLaunchUrl() = launch;
        OnDeepLinkReceived(launch);
    }
}

void DeepLinkManager::OnDeepLinkReceived(const std::string& url) {
    if (url.empty()) return;
    if (auto data = LinkData(url)) ActiveDeepLinkData(*data);
}

void DeepLinkManager::OnDestroy() {
    // The handler captures this, so it has to be removed before the manager goes away.
    if (_subscription != 0) _links->Unsubscribe(_subscription);
    _subscription = 0;
}

void DeepLinkManager::ResetRunState() { HandledLaunchUrl().clear(); }

void MainMenuDeepLinkManager::ActiveDeepLinkData(const std::string& data) {
    if (auto code = JoinRoomCode(data))
        HandleTheRoomCode(*code);
    else if (!data.empty())
        Platform::Log::Info("App link ignored: not a room code");
}

void MainMenuDeepLinkManager::HandleTheRoomCode(const std::string& roomCode) {
    // The code is stored before the event is raised, so listeners can already read it.
    ClientOfflineDataContainer::SetReceivedPwfJoinCode(roomCode);
    OnPwfDeepLinkOpened.Raise();
}

} // namespace Foundation::AppLinks
