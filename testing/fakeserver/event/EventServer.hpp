#pragma once
// The event socket of the loopback game server (/core/ws/event): the bearer check, the
// packets (settings, pings, pushes, queries), a socket-API dispatcher per method with canned
// answers, held (late) answers, drops, duplicates and delays, close-reason injection, a
// half-open connection, and the purchase verification with its verdicts.
// Handlers run on the server's thread; every public operation may be called from any thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "testing/fakeserver/FakeServer.hpp"

namespace Testing::FakeServer::Event {

// One socket-API request as the server read it from "I<userId>;<json>".
struct ApiRequest {
    uint64_t connection = 0;
    std::string userId;
    std::string json; // the whole envelope
    int serviceType = -1;
    int method = -1;
    std::string dataJson; // the Data member as JSON text
};

// What the server does with a request of one method.
struct ApiReply {
    enum class Mode { Answer, Drop, Hold };
    Mode mode = Mode::Answer;
    std::string dataJson = "null"; // the Data value as JSON text
    bool dataAsString = false;     // send Data as a JSON string holding that text
    std::optional<std::string> error;
    int copies = 1;                     // >1: the same answer again (duplicates)
    std::chrono::milliseconds delay{0}; // wall time before answering

    static ApiReply Data(std::string json) {
        ApiReply r;
        r.dataJson = std::move(json);
        return r;
    }
    static ApiReply Error(std::string text) {
        ApiReply r;
        r.error = std::move(text);
        return r;
    }
    static ApiReply Dropped() {
        ApiReply r;
        r.mode = Mode::Drop;
        return r;
    }
    static ApiReply Held() {
        ApiReply r;
        r.mode = Mode::Hold;
        return r;
    }
};

// The answer envelope {"Type", "Data", "Error"} for `method`.
std::string AnswerEnvelope(int method, const ApiReply& reply);

// Purchase verification: a verdict per token, else the standard rules.
struct PurchaseVerdict {
    bool isSuccess = true;
    bool isConsume = false;
    std::optional<std::string> error; // an Error answer instead of a result
    bool credit = true;               // add the package's coins
};

class EventServer : public IWebSocketHandler, public std::enable_shared_from_this<EventServer> {
public:
    static constexpr const char* Path = "/core/ws/event";
    EventServer();
    ~EventServer() override;

    void Install(FakeServer& server);

    // Bearer check: the token's user id, or nothing to close with "UNAUTHORIZED". Without a
    // check every token is accepted.
    void SetTokenCheck(std::function<std::optional<std::string>(const std::string&)> check);
    // Sent as "Stimeout=<ms>" when a connection opens (nothing: no settings packet).
    void SetSettingsOnOpen(std::optional<int> timeoutMs);
    void SetAnswerPings(bool answer);
    // The next connections are closed at once with these reasons (one per connection).
    void CloseNextConnections(std::vector<std::string> reasons);
    // The next connections are dropped without a Close frame, or go silent: what the client
    // sends is taken but nothing is ever answered or sent (a half-open link, as the client
    // sees it).
    void DropNextConnections(int count);
    void HalfOpenNextConnections(int count);
    void SilenceAll();
    // The next `count` upgrades are refused with 503 (failed connection attempts); 0 stops.
    void RefuseNextUpgrades(int count);
    // Every close from now on (close reasons, CloseAll) sends its Close frame and resets the
    // connection at once, as a server or proxy that ends with a reset does.
    void SetResetAfterClose(bool reset);

    // Socket API: a fixed reply or a handler per method (a handler wins).
    void SetReply(int method, ApiReply reply);
    void SetHandler(int method, std::function<ApiReply(const ApiRequest&)> handler);
    // Back to the standard answer of `method` (the purchase verification, or null data).
    void ClearReply(int method);
    // Held requests of `method`, oldest first; answering one sends its answer now.
    size_t HeldCount(int method) const;
    bool AnswerHeld(int method, const ApiReply& reply);

    // Server-side actions on every open connection.
    void SendToAll(const std::string& text);
    void PushEvent(int type, const std::string& messageJson); // "E" + DirectMessage
    // The same to the open connections of one user (the token check's user id); false when
    // that user has none.
    bool PushEventTo(const std::string& userId, int type, const std::string& messageJson);
    bool IsUserConnected(const std::string& userId) const;
    void CloseAll(uint16_t code, const std::string& reason);
    void DropAll();
    void StopReadingAll();

    int ConnectionsOpened() const;
    int OpenConnections() const;
    std::vector<HttpRequest> Upgrades() const;
    // Every text received, in order; the API requests parsed.
    std::vector<std::string> Received() const;
    std::vector<ApiRequest> Requests() const;
    size_t CountReceived(const std::string& text) const;
    std::vector<WebSocketCloseInfo> Closes() const;
    void ClearLog();

    // Purchases: coins of each user (default 1000) and of each package (default 100 × id).
    void SetCoins(const std::string& userId, int coins);
    int Coins(const std::string& userId) const;
    void SetPackageCoins(int packageId, int coins);
    void SetVerdict(const std::string& purchaseToken, PurchaseVerdict verdict);
    // The next `count` verifications are carried out (and credit) but their answers are lost,
    // as when the link breaks between the server's credit and the client's reading of it.
    void LoseNextVerifyAnswers(int count);
    std::set<std::string> CreditedTokens() const;

    int UpgradesSeen() const;

    // IWebSocketHandler
    std::optional<HttpResponse> OnUpgrade(const HttpRequest& request) override;
    void OnOpen(const std::shared_ptr<WebSocketConnection>& connection) override;
    void OnMessage(const std::shared_ptr<WebSocketConnection>& connection,
                   const WebSocketMessage& message) override;
    void OnClosed(const std::shared_ptr<WebSocketConnection>& connection,
                  const WebSocketCloseInfo& info) override;

    static std::string DirectMessageJson(int type, const std::string& messageJson);

private:
    struct Held {
        std::weak_ptr<WebSocketConnection> connection;
        int method;
    };
    void HandleApi(const std::shared_ptr<WebSocketConnection>& connection, const std::string& id,
                   const std::string& data);
    void Reply(const std::shared_ptr<WebSocketConnection>& connection, int method,
               const ApiReply& reply);
    ApiReply VerifyPurchase(const ApiRequest& request);
    std::vector<std::shared_ptr<WebSocketConnection>> Open() const;

    mutable std::mutex _mutex;
    std::function<std::optional<std::string>(const std::string&)> _tokenCheck;
    std::optional<int> _settingsTimeout;
    bool _answerPings = true;
    std::vector<std::string> _closeNext;
    int _dropNext = 0;
    int _halfOpenNext = 0;
    std::set<uint64_t> _silent;
    int _refuseNext = 0;
    bool _resetAfterClose = false;
    int _upgradesSeen = 0;
    std::map<int, ApiReply> _replies;
    std::map<int, std::function<ApiReply(const ApiRequest&)>> _handlers;
    std::vector<Held> _held;
    std::map<uint64_t, std::weak_ptr<WebSocketConnection>> _connections;
    std::map<uint64_t, std::string> _connectionUsers;
    int _opened = 0;
    std::vector<HttpRequest> _upgrades;
    std::vector<std::string> _received;
    std::vector<ApiRequest> _requests;
    std::vector<WebSocketCloseInfo> _closes;
    std::map<std::string, int> _coins;
    std::map<int, int> _packageCoins;
    std::map<std::string, PurchaseVerdict> _verdicts;
    int _loseVerifyAnswers = 0;
    std::set<std::string> _credited;
    std::vector<std::thread> _delayed;
};

} // namespace Testing::FakeServer::Event
