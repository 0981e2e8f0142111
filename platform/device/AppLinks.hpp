#pragma once
// The app's links (zelk://...): the one it was launched with, from the command line, and the
// ones that arrive while it runs. Handlers run on the main loop, one link per loop step.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/async/Lifetime.hpp"

namespace Platform::Device {

class AppLinks {
public:
    using Handler = std::function<void(const std::string& url)>;
    using SubscriptionId = uint64_t;

    // The first command-line argument that is a link of the app's scheme, or empty.
    static std::string FindLaunchUrl(int argc, const char* const* argv);

    void SetLaunchUrl(std::string url) { _launchUrl = std::move(url); }
    // The link the app was launched with (empty when none).
    const std::string& AbsoluteURL() const { return _launchUrl; }

    SubscriptionId SubscribeDeepLinkActivated(Handler handler);
    void Unsubscribe(SubscriptionId id);

    // Delivers a link to the subscribers as a step of the main loop (thread-safe through
    // the loop's Post). The launch URL then reports the latest link, as on the phone.
    void Deliver(const std::string& url);

private:
    void Raise(const std::string& url);

    std::string _launchUrl;
    std::map<SubscriptionId, Handler> _handlers;
    SubscriptionId _next = 1;
    Async::Lifetime _alive;
};

} // namespace Platform::Device
