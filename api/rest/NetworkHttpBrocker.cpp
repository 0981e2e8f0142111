/*
 * Send carries the whole exchange as one coroutine, and the header's Get and Post await it and
 * decode the text it returns. The base URL and user record are copied ahead of its single
 * suspension point, so setters called while an answer is pending do not disturb it. A 401 reaches
 * the subscribed handlers first and then the awaiting caller; other failures reach the caller
 * alone.
 */
#include "api/rest/NetworkHttpBrocker.hpp"

#include <fmt/core.h>

#include <stdexcept>

#include "platform/net/Url.hpp"

namespace NetworkAdapter::Brokers {

using Platform::Net::Http::HttpRequestException;

NetworkHttpBrocker::NetworkHttpBrocker(Platform::Net::Http::HttpClientOptions options)
    : _http(std::make_unique<Platform::Net::Http::HttpClient>(std::move(options))) {}

void NetworkHttpBrocker::SetUserInfoExternaly(UserInfoPtr userInfo) {
    if (!userInfo) throw std::invalid_argument("Value cannot be null. (Parameter 'userInfo')");
    _userInfo = std::move(userInfo);
}

size_t NetworkHttpBrocker::SubscribeUnauthorizedCall(std::function<void()> handler) {
    // Ids only grow and the map is ordered by key, so walking it gives subscription order.
    const size_t id = _nextSubscription++;
    _unauthorized.emplace(id, std::move(handler));
    return id;
}

void NetworkHttpBrocker::UnsubscribeUnauthorizedCall(size_t id) { _unauthorized.erase(id); }
void NetworkHttpBrocker::RaiseUnauthorized() {
    // Handlers may subscribe or unsubscribe while we run: call a snapshot.
    auto handlers = _unauthorized;
    // A handler unsubscribed by an earlier one still runs in this round, because the copy holds
    // it.
    for (auto& [id, handler] : handlers)
        if (handler) handler();
}

Platform::Async::Task<std::string> NetworkHttpBrocker::Send(std::string method, std::string url,
                                                            std::optional<std::string> body) {
    // Read once: a change affects only calls that start later.
    const std::string base = apiBasicUri;
    const UserInfoPtr record = _userInfo;

    if (base.empty() || !Platform::Net::ParseUrl(base))
        throw UriFormatException("Invalid URI: The format of the URI could not be determined.");
    auto target = Platform::Net::Http::ResolveReference(base, url);
    if (!target) throw UriFormatException("Invalid URI: " + url);

    Platform::Net::Http::HttpRequest request;
    request.method = method;
    request.url = *target;
    // Without a token the header still goes out, as the bare word Bearer; with the token abc it
    // reads "Bearer abc".
    std::string bearer = "Bearer";
    if (record && record->token) bearer += " " + *record->token;
    request.headers.emplace_back("Authorization", std::move(bearer));
    if (body) {
        request.body = std::move(body);
        request.contentType = "application/json; charset=utf-8";
    }

    auto response = co_await _http->Send(std::move(request));
    // Tested before the general failure check, which would otherwise turn a 401 into an
    // HttpRequestException and leave the handlers uncalled.
    if (response.status == 401) {
        RaiseUnauthorized();
        throw Entities::UnauthorizedAccessException("_URL: " + url);
    }
    if (!response.IsSuccess())
        throw HttpRequestException(fmt::format("{} ({})", response.status, response.reason),
                                   response.status);
    co_return std::move(response.body);
}

} // namespace NetworkAdapter::Brokers
