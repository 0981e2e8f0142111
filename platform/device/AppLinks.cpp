/*
 * Recognises links of the app's own scheme and hands them to subscribers. Deliver only posts a
 * step to a loop; Raise, run by that step, stores the link and then calls the handlers in the
 * order they subscribed, since ids grow and the map is sorted by id. The map has no lock, so
 * subscribing and unsubscribing belong on the loop's thread.
 */
#include "platform/device/AppLinks.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/device/DeviceInfo.hpp"

namespace Platform::Device {

namespace {
bool HasAppScheme(const std::string& url) {
    auto scheme = AppInfo::UrlScheme() + ":";
    // Must come before std::equal, which reads as many characters of the URL as the scheme has.
    if (url.size() < scheme.size()) return false;
    return std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}
} // namespace

std::string AppLinks::FindLaunchUrl(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i)
        if (argv[i] && HasAppScheme(argv[i])) return argv[i];
    return {};
}

AppLinks::SubscriptionId AppLinks::SubscribeDeepLinkActivated(Handler handler) {
    auto id = _next++;
    _handlers.emplace(id, std::move(handler));
    return id;
}

void AppLinks::Unsubscribe(SubscriptionId id) { _handlers.erase(id); }

void AppLinks::Deliver(const std::string& url) {
    // The step finds nothing to do when the links object went away in the meantime.
    auto step = _alive.Guard([this, url] { Raise(url); });
    if (auto* loop = Async::MainLoop::TryCurrent(); loop && loop->IsOnLoopThread())
        loop->Post(std::move(step));
    else
        Async::MainLoop::Main().Post(std::move(step));
}

void AppLinks::Raise(const std::string& url) {
    _launchUrl = url;
    Log::Info("app link received");
    // A handler may unsubscribe itself or others while the event runs.
    std::vector<SubscriptionId> ids;
    for (auto& [id, handler] : _handlers)
        ids.push_back(id);
    for (auto id : ids) {
        auto it = _handlers.find(id);
        if (it == _handlers.end()) continue;
        // The copy keeps the callable alive when a handler unsubscribes itself, which erases its
        // map entry during the call.
        auto handler = it->second;
        handler(url);
    }
}

} // namespace Platform::Device
