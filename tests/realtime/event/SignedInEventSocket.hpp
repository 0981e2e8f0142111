#pragma once
// An event socket to the loopback server for screens and controls that need one signed in.

#include <memory>
#include <string>

#include "platform/async/Task.hpp"
#include "realtime/event/EventSocketServices.hpp"
#include "wire/records/UserInfo.hpp"

namespace Testing::Loopback {

// Signed in as `userId` with `token`; its session never needs renewing. StartSocket() connects it.
inline std::unique_ptr<Network::EventSocket::EventSocketServices>
SignedInEventSocket(const std::string& baseUrl, const std::string& userId,
                    const std::string& token) {
    auto user = std::make_shared<NetworkAdapter::Entities::UserInfo>();
    user->userId = userId;
    user->token = token;
    Network::EventSocket::EventSocketOptions options;
    options.userInfo = [user] { return user; };
    options.renewSession = []() -> Platform::Async::Task<bool> { co_return true; };
    options.allowPlainText = true;
    return std::make_unique<Network::EventSocket::EventSocketServices>(baseUrl,
                                                                       std::move(options));
}

} // namespace Testing::Loopback
