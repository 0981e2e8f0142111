#pragma once
// The app store's in-app billing as the purchase handlers use it: connect with the store key,
// query unconsumed purchases, purchase a product, consume it, unbind. Every answer arrives as
// an event on the main loop, as a step of its own.
//
// LocalStoreBilling is the desktop store: purchases succeed and are kept, until consumed, in
// a private file of the data folder, so a purchase paid but not consumed survives a restart
// as a pending one (an entry that does not read is skipped with a log line, the rest kept; a
// file that cannot be read is kept, nothing is recorded over it and queries fail; a purchase
// that would take the file past the 4 MiB it reads fails as one that could not be recorded).
// ScriptedStoreBilling is the test double. The store key is a secret: it is never logged.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/async/Lifetime.hpp"

namespace Platform::Services {

enum class PurchaseState { Purchased = 0, Canceled = 1, Refunded = 2 };

// The store's purchase record, members in the store's order.
struct StorePurchase {
    std::string PackageName;
    std::string OrderId;
    std::string ProductId;
    std::string DeveloperPayload;
    std::string Type;
    int64_t PurchaseTime = 0;
    Services::PurchaseState PurchaseState = Services::PurchaseState::Purchased;
    std::string PurchaseToken;
    std::string Signature;
    std::string OriginalJson;
    bool operator==(const StorePurchase&) const = default;
};

// The record as a JSON object with these member names (the state as its number).
nlohmann::ordered_json ToJson(const StorePurchase& purchase);
std::optional<StorePurchase> StorePurchaseFromJson(const nlohmann::json& json);

struct StoreBillingEvents {
    std::function<void()> billingSupported;
    std::function<void(const std::string& message)> billingNotSupported;
    std::function<void(const std::vector<StorePurchase>&)> purchasesQueried;
    std::function<void(const std::string& message)> purchaseQueryFailed;
    std::function<void(const StorePurchase&)> purchaseSucceeded;
    std::function<void(const std::string& message)> purchaseFailed;
    std::function<void(const StorePurchase&)> consumeSucceeded;
    std::function<void(const std::string& message)> consumeFailed;
};

class IStoreBilling {
public:
    virtual ~IStoreBilling() = default;
    virtual void SetEvents(StoreBillingEvents events) = 0;
    virtual void Connect(const std::string& storeKey) = 0;
    virtual void QueryPurchases() = 0;
    virtual void PurchaseProduct(const std::string& productId, const std::string& payload) = 0;
    virtual void ConsumeProduct(const std::string& productId) = 0;
    virtual void UnbindService() = 0;
};

class LocalStoreBilling final : public IStoreBilling {
public:
    // Without a file, "store-purchases.json" in the persistent-data folder.
    explicit LocalStoreBilling(std::filesystem::path file = {});
    ~LocalStoreBilling() override;

    void SetEvents(StoreBillingEvents events) override { _events = std::move(events); }
    void Connect(const std::string& storeKey) override;
    void QueryPurchases() override;
    void PurchaseProduct(const std::string& productId, const std::string& payload) override;
    void ConsumeProduct(const std::string& productId) override;
    void UnbindService() override;

    // The desktop store's "cancel" button: the next purchase fails with this message.
    void FailNextPurchase(std::string message) { _nextFailure = std::move(message); }
    std::vector<StorePurchase> Unconsumed() const { return _purchases; }

private:
    void Later(std::function<void(StoreBillingEvents&)> raise);
    void Load();
    bool Store();

    std::filesystem::path _file;
    StoreBillingEvents _events;
    std::vector<StorePurchase> _purchases;
    bool _connected = false;
    // The file could not be read (or set aside): it may hold paid purchases.
    bool _keepFile = false;
    // It could not be read at all: a query fails rather than report none.
    bool _unreadable = false;
    std::optional<std::string> _nextFailure;
    Async::Lifetime _alive;
};

// Records the calls; the test raises the store's answers.
class ScriptedStoreBilling final : public IStoreBilling {
public:
    void SetEvents(StoreBillingEvents events) override { Events = std::move(events); }
    void Connect(const std::string& storeKey) override;
    void QueryPurchases() override { Calls.push_back("QueryPurchases"); }
    void PurchaseProduct(const std::string& productId, const std::string& payload) override;
    void ConsumeProduct(const std::string& productId) override;
    void UnbindService() override { Calls.push_back("UnbindService"); }

    StoreBillingEvents Events;
    std::vector<std::string> Calls;
    std::string LastStoreKey;
};

} // namespace Platform::Services
