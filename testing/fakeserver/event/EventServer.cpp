/*
 * Plays the server side of a packet protocol in which the first letter of each web-socket text
 * gives its kind. An API call runs from OnMessage through HandleApi to Reply, with the answer
 * taken from a handler, a fixed reply, the built-in purchase check or plain null data. Tests set
 * this behaviour and read the logs from their own thread, so shared state is guarded by one mutex,
 * which is released before anything is sent. Connections are kept by id as weak pointers, so this
 * class does not keep them alive.
 */
#include "testing/fakeserver/event/EventServer.hpp"
#include "testing/fakeserver/detail/StoreLocked.hpp"

#include <nlohmann/json.hpp>

namespace Testing::FakeServer::Event {

using Json = nlohmann::ordered_json;

namespace {
constexpr int kVerifyPurchaseMethod = 13;

// rfind from position 0 is a prefix test, and 7 is the length of "Bearer ". "Bearer abc" gives
// "abc"; "bearer abc" gives nothing, as the case must match.
std::optional<std::string> BearerOf(const HttpRequest& request) {
    auto header = request.Header("Authorization");
    if (!header || header->rfind("Bearer ", 0) != 0) return std::nullopt;
    return header->substr(7);
}
} // namespace

// Method 5 with data {"a":1} and no error gives {"Type":5,"Data":{"a":1},"Error":null}. With
// dataAsString the data is serialized first and travels as a JSON string. The ordered JSON type
// keeps the keys in this order.
std::string AnswerEnvelope(int method, const ApiReply& reply) {
    Json envelope = Json::object();
    envelope["Type"] = method;
    Json data = Json::parse(reply.dataJson, nullptr, false);
    if (data.is_discarded()) data = reply.dataJson; // not JSON: sent as a text
    envelope["Data"] = reply.dataAsString ? Json(data.dump()) : data;
    envelope["Error"] = reply.error ? Json(*reply.error) : Json(nullptr);
    return envelope.dump();
}

// The message is embedded as a string, not as an object, so its quotes are escaped and the
// receiver has to parse twice.
std::string EventServer::DirectMessageJson(int type, const std::string& messageJson) {
    return Json{{"Type", type}, {"Message", messageJson}}.dump();
}

EventServer::EventServer() = default;

// Destroying a thread that is still joinable would end the process, so this waits for the delayed
// replies, if need be for their full delay.
EventServer::~EventServer() {
    for (auto& thread : _delayed)
        if (thread.joinable()) thread.join();
}

// shared_from_this needs the object to be owned by a shared_ptr already.
void EventServer::Install(FakeServer& server) { server.AddWebSocket(Path, shared_from_this()); }

void EventServer::SetTokenCheck(std::function<std::optional<std::string>(const std::string&)> c) {
    std::lock_guard lock(_mutex);
    _tokenCheck = std::move(c);
}
void EventServer::SetSettingsOnOpen(std::optional<int> timeoutMs) {
    StoreLocked(_mutex, _settingsTimeout, timeoutMs);
}
void EventServer::SetResetAfterClose(bool reset) { StoreLocked(_mutex, _resetAfterClose, reset); }
void EventServer::SetAnswerPings(bool answer) { StoreLocked(_mutex, _answerPings, answer); }
// Reasons queue up behind those already waiting; OnOpen uses one per connection.
void EventServer::CloseNextConnections(std::vector<std::string> reasons) {
    std::lock_guard lock(_mutex);
    _closeNext.insert(_closeNext.end(), reasons.begin(), reasons.end());
}
// Adds to the count still pending, as HalfOpenNextConnections does, whereas RefuseNextUpgrades
// replaces it.
void EventServer::DropNextConnections(int count) {
    std::lock_guard lock(_mutex);
    _dropNext += count;
}
void EventServer::HalfOpenNextConnections(int count) {
    std::lock_guard lock(_mutex);
    _halfOpenNext += count;
}
void EventServer::RefuseNextUpgrades(int count) { StoreLocked(_mutex, _refuseNext, count); }
int EventServer::UpgradesSeen() const {
    std::lock_guard lock(_mutex);
    return _upgradesSeen;
}
std::optional<HttpResponse> EventServer::OnUpgrade(const HttpRequest&) {
    std::lock_guard lock(_mutex);
    // Refused upgrades count here too, but they do not reach OnOpen and so appear in neither
    // Upgrades nor ConnectionsOpened.
    ++_upgradesSeen;
    if (_refuseNext > 0) {
        --_refuseNext;
        return HttpResponse::Text("unavailable", 503);
    }
    return std::nullopt;
}
void EventServer::SetReply(int method, ApiReply reply) {
    std::lock_guard lock(_mutex);
    _replies[method] = std::move(reply);
}
void EventServer::SetHandler(int method, std::function<ApiReply(const ApiRequest&)> handler) {
    std::lock_guard lock(_mutex);
    _handlers[method] = std::move(handler);
}

// Includes requests whose connection has closed since, because OnClosed leaves the held list
// alone.
size_t EventServer::HeldCount(int method) const {
    std::lock_guard lock(_mutex);
    size_t count = 0;
    for (auto& held : _held)
        if (held.method == method) ++count;
    return count;
}

// Answers the oldest held request of the method. The entry is used up even when its connection is
// gone, in which case the result is false. A delay or a number of copies in the reply still
// applies.
bool EventServer::AnswerHeld(int method, const ApiReply& reply) {
    std::shared_ptr<WebSocketConnection> connection;
    {
        std::lock_guard lock(_mutex);
        auto it = std::find_if(_held.begin(), _held.end(),
                               [&](const Held& h) { return h.method == method; });
        if (it == _held.end()) return false;
        connection = it->connection.lock();
        _held.erase(it);
    }
    if (!connection) return false;
    ApiReply now = reply;
    now.mode = ApiReply::Mode::Answer;
    Reply(connection, method, now);
    return true;
}

// Takes a snapshot of strong pointers, so callers can send without the mutex. Silenced connections
// are left out, which hides them from SendToAll, CloseAll, DropAll, StopReadingAll and
// OpenConnections.
std::vector<std::shared_ptr<WebSocketConnection>> EventServer::Open() const {
    std::lock_guard lock(_mutex);
    std::vector<std::shared_ptr<WebSocketConnection>> open;
    for (auto& [id, weak] : _connections)
        if (auto c = weak.lock(); c && c->IsOpen() && !_silent.count(id)) open.push_back(c);
    return open;
}

// Affects the connections known now; later ones talk as usual. What a silenced client sends is
// still recorded.
void EventServer::SilenceAll() {
    std::lock_guard lock(_mutex);
    for (auto& [id, weak] : _connections)
        _silent.insert(id);
}

void EventServer::SendToAll(const std::string& text) {
    for (auto& c : Open())
        c->SendText(text);
}
void EventServer::PushEvent(int type, const std::string& messageJson) {
    SendToAll("E" + DirectMessageJson(type, messageJson));
}
// Finds users through the map that OnOpen fills from the token check, so without a check nobody
// matches. The result says that an open connection was found, not that the event arrived.
bool EventServer::PushEventTo(const std::string& userId, int type, const std::string& messageJson) {
    std::vector<std::shared_ptr<WebSocketConnection>> targets;
    {
        std::lock_guard lock(_mutex);
        for (const auto& [id, user] : _connectionUsers) {
            if (user != userId || _silent.count(id)) continue;
            auto it = _connections.find(id);
            if (it == _connections.end()) continue;
            if (auto c = it->second.lock(); c && c->IsOpen()) targets.push_back(std::move(c));
        }
    }
    for (auto& c : targets)
        c->SendText("E" + DirectMessageJson(type, messageJson));
    return !targets.empty();
}
// Counts silenced connections as connected, unlike PushEventTo.
bool EventServer::IsUserConnected(const std::string& userId) const {
    std::lock_guard lock(_mutex);
    for (const auto& [id, user] : _connectionUsers)
        if (user == userId)
            if (auto it = _connections.find(id); it != _connections.end())
                if (auto c = it->second.lock(); c && c->IsOpen()) return true;
    return false;
}
void EventServer::CloseAll(uint16_t code, const std::string& reason) {
    // The lambda gives the mutex back before Open takes it again; holding it across that call
    // would deadlock.
    const bool reset = [&] {
        std::lock_guard lock(_mutex);
        return _resetAfterClose;
    }();
    for (auto& c : Open()) {
        if (reset)
            c->CloseAndReset(code, reason);
        else
            c->Close(code, reason);
    }
}
void EventServer::DropAll() {
    for (auto& c : Open())
        c->Drop();
}
// These connections stay listed as open, since the read loop leaves without calling OnClosed once
// reading has stopped.
void EventServer::StopReadingAll() {
    for (auto& c : Open())
        c->StopReading();
}

int EventServer::ConnectionsOpened() const {
    std::lock_guard lock(_mutex);
    return _opened;
}
int EventServer::OpenConnections() const { return static_cast<int>(Open().size()); }
std::vector<HttpRequest> EventServer::Upgrades() const {
    std::lock_guard lock(_mutex);
    return _upgrades;
}
std::vector<std::string> EventServer::Received() const {
    std::lock_guard lock(_mutex);
    return _received;
}
std::vector<ApiRequest> EventServer::Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
}
// Counts messages equal to the whole text, not those that merely contain it.
size_t EventServer::CountReceived(const std::string& text) const {
    std::lock_guard lock(_mutex);
    return static_cast<size_t>(std::count(_received.begin(), _received.end(), text));
}
std::vector<WebSocketCloseInfo> EventServer::Closes() const {
    std::lock_guard lock(_mutex);
    return _closes;
}
// Clears the logs alone: the counters, the open connections and the held requests stay.
void EventServer::ClearLog() {
    std::lock_guard lock(_mutex);
    _received.clear();
    _requests.clear();
    _upgrades.clear();
    _closes.clear();
}

void EventServer::SetCoins(const std::string& userId, int coins) {
    std::lock_guard lock(_mutex);
    _coins[userId] = coins;
}
int EventServer::Coins(const std::string& userId) const {
    std::lock_guard lock(_mutex);
    auto it = _coins.find(userId);
    // An unknown user has 1000 coins, the same start that VerifyPurchase gives. Asking does not
    // create an account.
    return it == _coins.end() ? 1000 : it->second;
}
void EventServer::SetPackageCoins(int packageId, int coins) {
    std::lock_guard lock(_mutex);
    _packageCoins[packageId] = coins;
}
// Returns the method to its default: the built-in check for purchases, null data for the rest.
void EventServer::ClearReply(int method) {
    std::lock_guard lock(_mutex);
    _replies.erase(method);
    _handlers.erase(method);
}

void EventServer::LoseNextVerifyAnswers(int count) {
    StoreLocked(_mutex, _loseVerifyAnswers, count);
}

void EventServer::SetVerdict(const std::string& purchaseToken, PurchaseVerdict verdict) {
    std::lock_guard lock(_mutex);
    _verdicts[purchaseToken] = std::move(verdict);
}
std::set<std::string> EventServer::CreditedTokens() const {
    std::lock_guard lock(_mutex);
    return _credited;
}

// Decides under the mutex and acts after it. The outcomes exclude each other in a fixed order:
// failed token check, queued close, drop, half-open. A connection uses up at most one planned
// failure, so one turned away for its token leaves the queued reasons for the next.
void EventServer::OnOpen(const std::shared_ptr<WebSocketConnection>& connection) {
    std::optional<std::string> closeWith;
    bool drop = false;
    bool halfOpen = false;
    bool reset = false;
    std::optional<int> settings;
    {
        std::lock_guard lock(_mutex);
        ++_opened;
        _upgrades.push_back(connection->Request());
        _connections[connection->Id()] = connection;
        // The check runs with the mutex held, so it must not call back into this object.
        if (_tokenCheck) {
            auto token = BearerOf(connection->Request());
            auto user = token ? _tokenCheck(*token) : std::nullopt;
            if (!user)
                closeWith = "UNAUTHORIZED";
            else
                _connectionUsers[connection->Id()] = *user;
        }
        if (!closeWith && !_closeNext.empty()) {
            closeWith = _closeNext.front();
            _closeNext.erase(_closeNext.begin());
        }
        if (!closeWith && _dropNext > 0) {
            --_dropNext;
            drop = true;
        }
        if (!closeWith && !drop && _halfOpenNext > 0) {
            --_halfOpenNext;
            halfOpen = true;
        }
        settings = _settingsTimeout;
        reset = _resetAfterClose;
    }
    // 1008 is the web-socket close code for a policy violation.
    if (closeWith) {
        if (reset)
            connection->CloseAndReset(1008, *closeWith);
        else
            connection->Close(1008, *closeWith);
        return;
    }
    if (drop) {
        connection->Drop();
        return;
    }
    // The connection stays up but is silenced: it gets no settings, no pong, no API answer and no
    // events.
    if (halfOpen) {
        std::lock_guard lock(_mutex);
        _silent.insert(connection->Id());
        return;
    }
    if (settings) connection->SendText("Stimeout=" + std::to_string(*settings));
}

// Logs the end of connections that were cut as well, with the close info at its defaults. Removing
// the id from all three containers keeps later pushes from considering it.
void EventServer::OnClosed(const std::shared_ptr<WebSocketConnection>& connection,
                           const WebSocketCloseInfo& info) {
    std::lock_guard lock(_mutex);
    _closes.push_back(info);
    _connections.erase(connection->Id());
    _connectionUsers.erase(connection->Id());
    _silent.erase(connection->Id());
}

void EventServer::OnMessage(const std::shared_ptr<WebSocketConnection>& connection,
                            const WebSocketMessage& message) {
    const std::string& text = message.text;
    bool answerPings = true;
    {
        std::lock_guard lock(_mutex);
        // Recorded before the silence check, so a test can see what a half-open client sent.
        _received.push_back(text);
        answerPings = _answerPings;
        if (_silent.count(connection->Id())) return;
    }
    // Covers messages that failed to inflate as well, as their text stays empty.
    if (text.empty()) return;
    switch (text[0]) {
    case 'P':
        if (answerPings) connection->SendText("O");
        break;
    case 'I': {
        // "I42;{...}" gives id "42" and everything after the first semicolon as data, so
        // semicolons inside the data do no harm. Without one the packet is recorded but gets no
        // answer.
        const size_t semicolon = text.find(';');
        if (semicolon == std::string::npos) return;
        HandleApi(connection, text.substr(1, semicolon - 1), text.substr(semicolon + 1));
        break;
    }
    default:
        break; // O, K, R, Q: recorded only (the server never answers an R)
    }
}

void EventServer::HandleApi(const std::shared_ptr<WebSocketConnection>& connection,
                            const std::string& id, const std::string& data) {
    ApiRequest request;
    request.connection = connection->Id();
    request.userId = id;
    request.json = data;
    // Parsing without exceptions yields a discarded value for bad JSON. Missing fields, or numbers
    // that are not integers, leave the request at its defaults, and it is still logged and
    // answered.
    Json envelope = Json::parse(data, nullptr, false);
    if (envelope.is_object()) {
        if (envelope.contains("ServiceType") && envelope["ServiceType"].is_number_integer())
            request.serviceType = envelope["ServiceType"].get<int>();
        if (envelope.contains("Method") && envelope["Method"].is_number_integer())
            request.method = envelope["Method"].get<int>();
        if (envelope.contains("Data")) request.dataJson = envelope["Data"].dump();
    }
    // Copies are taken under the mutex and the handler runs without it, so a handler may call this
    // object's own methods. A handler wins over a fixed reply for the same method.
    std::function<ApiReply(const ApiRequest&)> handler;
    std::optional<ApiReply> fixed;
    {
        std::lock_guard lock(_mutex);
        _requests.push_back(request);
        if (auto it = _handlers.find(request.method); it != _handlers.end()) handler = it->second;
        if (auto it = _replies.find(request.method); it != _replies.end()) fixed = it->second;
    }
    ApiReply reply;
    if (handler)
        reply = handler(request);
    else if (fixed)
        reply = *fixed;
    else if (request.method == kVerifyPurchaseMethod) {
        // VerifyPurchase locks the mutex itself, so it has to return before the lock below is
        // taken.
        reply = VerifyPurchase(request);
        std::lock_guard lock(_mutex);
        // The purchase has been processed by now and just the answer is lost, so a client that
        // retries meets a token that may already be credited.
        if (_loseVerifyAnswers > 0) {
            --_loseVerifyAnswers;
            return;
        }
    } else
        reply = ApiReply::Data("null");
    if (reply.mode == ApiReply::Mode::Drop) return;
    // Parks the request until a test calls AnswerHeld. The reply's contents are not kept, as the
    // test supplies them then.
    if (reply.mode == ApiReply::Mode::Hold) {
        std::lock_guard lock(_mutex);
        _held.push_back(Held{connection, request.method});
        return;
    }
    Reply(connection, request.method, reply);
}

void EventServer::Reply(const std::shared_ptr<WebSocketConnection>& connection, int method,
                        const ApiReply& reply) {
    const std::string packet = "I0;" + AnswerEnvelope(method, reply);
    // Zero or a negative number still sends one packet.
    const int copies = std::max(1, reply.copies);
    if (reply.delay.count() > 0) {
        std::lock_guard lock(_mutex);
        std::weak_ptr<WebSocketConnection> weak = connection;
        // The thread holds a weak pointer and its own copy of the packet, so a connection that
        // ends during the delay is not kept alive and gets nothing. The mutex is held because the
        // thread list is shared.
        _delayed.emplace_back([weak, packet, copies, delay = reply.delay] {
            std::this_thread::sleep_for(delay);
            if (auto c = weak.lock())
                for (int i = 0; i < copies; ++i)
                    c->SendText(packet);
        });
        return;
    }
    for (int i = 0; i < copies; ++i)
        connection->SendText(packet);
}

// Plays the store check and credits the user's coins. The lookup, the decision and the credit
// happen under one lock, so two requests with the same token cannot both pass the already-credited
// test.
ApiReply EventServer::VerifyPurchase(const ApiRequest& request) {
    Json data = Json::parse(request.dataJson, nullptr, false);
    if (!data.is_object()) return ApiReply::Error("Bad purchase request");
    const std::string userId = data.value("UserId", std::string());
    const int packageId = data.value("PackageId", 0);
    const Json receipt = data.value("Receipt", Json());
    std::string token;
    Json meta;
    if (receipt.is_object()) {
        if (receipt.contains("token") && receipt["token"].is_string()) token = receipt["token"];
        meta = receipt.value("metaData", Json());
    }
    // The store record comes either alone or as {"Item1": record, "Item2": "Success"}.
    Json record = meta.is_object() && meta.contains("Item1") ? meta["Item1"] : meta;

    std::lock_guard lock(_mutex);
    // Creates the account with 1000 coins on first sight. The reference lets the credit below
    // change the stored balance directly.
    int& coins = _coins.try_emplace(userId, 1000).first->second;
    auto packageIt = _packageCoins.find(packageId);
    // A package without a set value is worth 100 coins times its id, so package 3 gives 300.
    const int amount = packageIt == _packageCoins.end() ? 100 * packageId : packageIt->second;
    Json result = {{"IsSuccess", false}, {"IsConsume", false},  {"IsVerify", false},
                   {"Message", ""},      {"CoinsBefor", coins}, {"CoinsAfter", coins}};
    PurchaseVerdict verdict;
    // A verdict set by the test comes first and skips the checks below, the one for credited
    // tokens included. Otherwise an empty token, or a store record that names a different one, is
    // refused; a record without a token passes.
    if (auto it = _verdicts.find(token); it != _verdicts.end()) {
        verdict = it->second;
    } else if (token.empty() ||
               (record.is_object() && record.value("PurchaseToken", token) != token)) {
        verdict = {false, false, std::nullopt, false};
    } else if (_credited.count(token)) {
        // Already credited: say so, without crediting twice.
        verdict = {false, true, std::nullopt, false};
    }
    if (verdict.error) return ApiReply::Error(*verdict.error);
    // Coins move when the verdict both allows credit and reports success or consumption. A new
    // user buying package 3 then goes from 1000 before to 1300 after. IsVerify becomes true here
    // and nowhere else, so it marks that this very call credited the coins.
    if (verdict.credit && (verdict.isSuccess || verdict.isConsume)) {
        coins += amount;
        _credited.insert(token);
        result["IsVerify"] = true;
    }
    result["IsSuccess"] = verdict.isSuccess;
    result["IsConsume"] = verdict.isConsume;
    result["CoinsAfter"] = coins;
    return ApiReply::Data(result.dump());
}

} // namespace Testing::FakeServer::Event
