/*
 * Sends requests to the account service and returns the raw text of successful answers. The typed
 * calls all go through Call, which builds the URL, the headers and the body, waits for the answer
 * and throws what MapError makes of an unsuccessful status. Decoding is left to the callers, who
 * therefore see only successful text.
 */
#include "api/account/TavroskGameCenterBrocker.hpp"

namespace Network::Game::Api::Login {
namespace {

// Works on its own copy, so the limit does not reach the options of the caller.
Platform::Net::Http::HttpClientOptions WithLimit(Platform::Net::Http::HttpClientOptions options) {
    options.timeout = std::chrono::seconds(15);
    return options;
}

// An HTML error page can be long: keep the start of it.
constexpr size_t MaxNameLength = 200;

bool IsPlainValue(const NetworkAdapter::Json::Value& value) { return value.is_primitive(); }

std::string PlainText(const NetworkAdapter::Json::Value& value) {
    if (value.is_null()) return {};
    // Taken directly because dump would add quotes and escapes; other values do use it, so 42
    // becomes "42".
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}

} // namespace

TavroskGameCenterBrocker::TavroskGameCenterBrocker(std::string baseUrl, std::string language,
                                                   Platform::Net::Http::HttpClientOptions options)
    : _baseUrl(std::move(baseUrl)), _language(std::move(language)),
      _httpClient(WithLimit(std::move(options))) {}

// Removes every trailing slash, so a base ending in "//" joined with "/v2/auth/login" has a single
// one. The endpoint has to bring its own leading slash.
std::string TavroskGameCenterBrocker::GetApiUrl(const std::string& endpoint) const {
    std::string base = _baseUrl;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + endpoint;
}

NetworkAdapter::Entities::ApiException TavroskGameCenterBrocker::MapError(int status,
                                                                          const std::string& body) {
    try {
        const NetworkAdapter::Json::Value json = NetworkAdapter::Json::ParseText(body);
        if (!json.is_object())
            throw NetworkAdapter::Json::JsonReadError("The answer is not a JSON object.");
        const NetworkAdapter::Json::Value* detail =
            NetworkAdapter::Json::detail::FindMember(json, "detail");
        const NetworkAdapter::Json::Value* message =
            NetworkAdapter::Json::detail::FindMember(json, "message");
        // Nested values are refused by throwing into the handler below, which also takes parse
        // failures. An object without either field is accepted and gives empty texts.
        if ((detail && !IsPlainValue(*detail)) || (message && !IsPlainValue(*message)))
            throw NetworkAdapter::Json::JsonReadError(
                "The error's detail or message is not a plain value.");
        return NetworkAdapter::Entities::ApiException(
            status, detail ? PlainText(*detail) : std::string(),
            message ? PlainText(*message) : std::string());
    } catch (const NetworkAdapter::Json::JsonReadError& e) {
        // The start of the body stands in for the missing detail, and the read error becomes the
        // message. The limit counts bytes, not characters.
        std::string name = body.substr(0, MaxNameLength);
        return NetworkAdapter::Entities::ApiException(status, std::move(name), e.what());
    }
}

Platform::Async::Task<std::string>
TavroskGameCenterBrocker::Call(std::string method, std::string endpoint,
                               NetworkAdapter::Json::Value body) {
    Platform::Net::Http::HttpRequest request;
    request.method = std::move(method);
    request.url = GetApiUrl(endpoint);
    // The language is read as each request is built, so ChangeLanguage affects later requests
    // only.
    request.headers.emplace_back("lang", _language);
    // An empty object is not null and is still sent as content.
    if (!body.is_null()) {
        request.body = NetworkAdapter::Json::Dump(body);
        request.contentType = "application/json; charset=utf-8";
    }
    auto response = co_await _httpClient.Send(std::move(request));
    if (!response.IsSuccess()) throw MapError(response.status, response.body);
    co_return std::move(response.body);
}

} // namespace Network::Game::Api::Login
