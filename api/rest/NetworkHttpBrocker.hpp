#pragma once
// The one HTTP client of the game server's REST interface: resolves each relative path
// against the base URL, adds the session's bearer token, writes and reads bare JSON bodies,
// and turns 401 into an event and an error. Nothing of a request or an answer is logged.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/async/Task.hpp"
#include "platform/net/http/HttpClient.hpp"
#include "wire/json/Json.hpp"
#include "wire/records/ApiException.hpp"
#include "wire/records/UserInfo.hpp"

namespace NetworkAdapter::Brokers {

// The base URL is missing or not absolute; nothing was sent.
class UriFormatException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// An answer of a record type that holds no record (the literal null).
class NoRecordException : public Json::JsonReadError {
public:
    using Json::JsonReadError::JsonReadError;
};

class NetworkHttpBrocker {
public:
    using UserInfoPtr = std::shared_ptr<Entities::UserInfo>;

    // The client's defaults: a 100-second limit, TLS verified, plain http refused.
    explicit NetworkHttpBrocker(Platform::Net::Http::HttpClientOptions options = {});

    // The game server's base URL (absolute).
    std::string apiBasicUri;
    void SetApiBasicUri(std::string uri) { apiBasicUri = std::move(uri); }

    const UserInfoPtr& userInfo() const { return _userInfo; }
    // Throws std::invalid_argument naming "userInfo" for a null record (the old one stays).
    void SetUserInfoExternaly(UserInfoPtr userInfo);

    // OnUnauthorizedCall: raised, in subscription order, for every 401 answer.
    size_t SubscribeUnauthorizedCall(std::function<void()> handler);
    void UnsubscribeUnauthorizedCall(size_t id);

    const Platform::Net::Http::HttpClientOptions& HttpOptions() const { return _http->Options(); }

    template <typename T> Platform::Async::Task<T> Get(std::string url) {
        co_return Decode<T>(co_await Send("GET", std::move(url), std::nullopt));
    }
    template <typename TPara, typename TResult>
    Platform::Async::Task<TResult> Post(std::string url, TPara contentValue) {
        std::string body = Json::Serialize(contentValue);
        co_return Decode<TResult>(co_await Send("POST", std::move(url), std::move(body)));
    }

    // One exchange: fails with UriFormatException, UnauthorizedAccessException ("_URL: " +
    // url), HttpRequestException ("<status> (<reason>)" or a transport failure) or
    // HttpTimeoutException; completes with the body of a 2xx answer.
    Platform::Async::Task<std::string> Send(std::string method, std::string url,
                                            std::optional<std::string> body);

private:
    template <typename T> static T Decode(const std::string& text) {
        if constexpr (Json::Record<T>) {
            Json::Value json = Json::ParseText(text);
            if (json.is_null()) throw NoRecordException("The answer holds no record.");
            T value{};
            Json::FromJson(json, value);
            return value;
        } else {
            return Json::Deserialize<T>(text);
        }
    }
    void RaiseUnauthorized();

    std::unique_ptr<Platform::Net::Http::HttpClient> _http;
    UserInfoPtr _userInfo;
    std::map<size_t, std::function<void()>> _unauthorized;
    size_t _nextSubscription = 1;
};

} // namespace NetworkAdapter::Brokers
