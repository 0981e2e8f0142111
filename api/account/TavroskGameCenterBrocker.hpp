#pragma once
// The HTTP client of the account service: POSTs compact JSON bodies with the "lang" header
// and a 15-second limit, and turns every unsuccessful answer into an ApiException carrying
// the status and the answer's "detail" and "message".

#include <optional>
#include <string>

#include "platform/async/Task.hpp"
#include "platform/net/http/HttpClient.hpp"
#include "wire/json/Json.hpp"
#include "wire/records/ApiException.hpp"

namespace Network::Game::Api::Login {

class TavroskGameCenterBrocker {
public:
    // `options` supplies the TLS trust and the plain-http rule; the limit becomes 15 seconds.
    TavroskGameCenterBrocker(std::string baseUrl, std::string language,
                             Platform::Net::Http::HttpClientOptions options = {});

    // BaseUrl without its trailing "/", then `endpoint`.
    std::string GetApiUrl(const std::string& endpoint) const;
    void ChangeLanguage(std::string language) { _language = std::move(language); }
    const std::string& Language() const { return _language; }
    const std::string& BaseUrl() const { return _baseUrl; }

    // Decodes a successful answer; an empty body or null gives no value.
    template <typename T>
    Platform::Async::Task<std::optional<T>> CallApiPost(std::string endpoint,
                                                        NetworkAdapter::Json::Value body) {
        const std::string text = co_await Call("POST", std::move(endpoint), std::move(body));
        if (text.empty()) co_return std::nullopt;
        NetworkAdapter::Json::Value json = NetworkAdapter::Json::ParseText(text);
        if (json.is_null()) co_return std::nullopt;
        T value{};
        NetworkAdapter::Json::FromJson(json, value);
        co_return value;
    }
    // A successful answer's text as it stands.
    Platform::Async::Task<std::string> CallVerfyPhoneApi(std::string method, std::string endpoint,
                                                         NetworkAdapter::Json::Value body) {
        return Call(std::move(method), std::move(endpoint), std::move(body));
    }

    // The request cycle; `body` null sends no content.
    Platform::Async::Task<std::string> Call(std::string method, std::string endpoint,
                                            NetworkAdapter::Json::Value body);

    // The ApiException of an unsuccessful answer.
    static NetworkAdapter::Entities::ApiException MapError(int status, const std::string& body);

private:
    std::string _baseUrl;
    std::string _language;
    Platform::Net::Http::HttpClient _httpClient;
};

} // namespace Network::Game::Api::Login
