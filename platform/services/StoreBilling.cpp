/*
 * Holds unconsumed purchases in memory and mirrors the whole list to one JSON file. The
 * constructor loads it once and sets two flags that rule what follows: _keepFile makes saving
 * refuse, _unreadable makes queries fail. Connect must come before the other requests. Purchase
 * and consume change the list, save it and undo the change when saving fails, then post their
 * answer through Later. The scripted variant at the end only records its calls.
 */
#include "platform/services/StoreBilling.hpp"

#include <chrono>

#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/async/Random.hpp"
#include "platform/device/DeviceInfo.hpp"
#include "platform/storage/AtomicFile.hpp"
#include "platform/storage/DataFolder.hpp"

namespace Platform::Services {

namespace {
// Thousands of unconsumed purchases; a larger file is not ours to load whole.
constexpr size_t kMaxFileBytes = 4 << 20;

std::string RandomHex(size_t digits) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < digits; ++i)
        out += hex[Async::Random::Global().Range(0, 16)];
    return out;
}
} // namespace

nlohmann::ordered_json ToJson(const StorePurchase& p) {
    return {{"PackageName", p.PackageName},
            {"OrderId", p.OrderId},
            {"ProductId", p.ProductId},
            {"DeveloperPayload", p.DeveloperPayload},
            {"Type", p.Type},
            {"PurchaseTime", p.PurchaseTime},
            {"PurchaseState", static_cast<int>(p.PurchaseState)},
            {"PurchaseToken", p.PurchaseToken},
            {"Signature", p.Signature},
            {"OriginalJson", p.OriginalJson}};
}

// at() throws on a missing member and get() on one of the wrong type; both exceptions derive from
// json::exception, so a record is read completely or not at all.
std::optional<StorePurchase> StorePurchaseFromJson(const nlohmann::json& json) {
    if (!json.is_object()) return std::nullopt;
    try {
        StorePurchase p;
        p.PackageName = json.at("PackageName").get<std::string>();
        p.OrderId = json.at("OrderId").get<std::string>();
        p.ProductId = json.at("ProductId").get<std::string>();
        p.DeveloperPayload = json.at("DeveloperPayload").get<std::string>();
        p.Type = json.at("Type").get<std::string>();
        p.PurchaseTime = json.at("PurchaseTime").get<int64_t>();
        int state = json.at("PurchaseState").get<int>();
        // Checked before the cast, which would accept any number: 2 becomes Refunded, 3 rejects
        // the record.
        if (state < 0 || state > 2) return std::nullopt;
        p.PurchaseState = static_cast<PurchaseState>(state);
        p.PurchaseToken = json.at("PurchaseToken").get<std::string>();
        p.Signature = json.at("Signature").get<std::string>();
        p.OriginalJson = json.at("OriginalJson").get<std::string>();
        return p;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

LocalStoreBilling::LocalStoreBilling(std::filesystem::path file)
    : _file(file.empty() ? Storage::DataFolder::PersistentDataPath() / "store-purchases.json"
                         : std::move(file)) {
    Load();
}

LocalStoreBilling::~LocalStoreBilling() = default;

void LocalStoreBilling::Load() {
    const auto file = Storage::ReadLocalFile(_file, kMaxFileBytes);
    if (file.state == Storage::LocalFileState::Missing) return;
    if (file.state == Storage::LocalFileState::Unreadable) {
        // It may hold paid purchases: keep it and record nothing over it.
        _keepFile = true;
        _unreadable = true;
        Log::Error("store purchases file cannot be read ({}); it is kept, and purchases are "
                   "refused until it can be",
                   file.error);
        return;
    }
    // Moves the bad file out of the way so that Store may write a new one under its name. If the
    // move fails the file is still there, and _keepFile stops Store from replacing it.
    auto setAside = [&](const std::string& why) {
        std::string error;
        const auto aside = Storage::SetAside(_file, &error);
        if (!aside) _keepFile = true;
        Log::Warning("store purchases file is unreadable ({}); {}, starting with no purchases", why,
                     aside ? "set aside as " + aside->filename().string()
                           : "kept in place (" + error + ")");
    };
    if (file.state == Storage::LocalFileState::TooLarge) return setAside(file.error);
    // With exceptions off, a syntax error yields a discarded value, for which is_array() is false;
    // so broken JSON and a valid non-list such as {"a":1} take the same path.
    auto json = nlohmann::json::parse(file.bytes, nullptr, false);
    if (!json.is_array()) return setAside("not a list of purchases");
    // One bad entry hides none of the others: it is skipped, and the file as it was is kept.
    size_t skipped = 0;
    for (size_t i = 0; i < json.size(); ++i) {
        auto purchase = StorePurchaseFromJson(json[i]);
        if (!purchase) {
            Log::Warning("store purchases file: entry {} is not a purchase record; skipped", i);
            ++skipped;
            continue;
        }
        _purchases.push_back(*purchase);
    }
    if (skipped == 0) return;
    std::string error;
    // The copy is made before Store, which replaces the original with the good entries alone. With
    // 5 entries and 1 skipped, the copy holds 5 and the new file 4.
    if (const auto copy = Storage::KeepCopyAside(_file, file.bytes, &error)) {
        Log::Warning("store purchases file: kept as it was in {}", copy->filename().string());
        // Written now, so that the next start does not keep another copy.
        Store();
    } else {
        _keepFile = true;
        Log::Error("store purchases file: no copy could be kept ({}); it is not written over",
                   error);
    }
}

// Writes the full list each time. Purchase and consume rely on false meaning that the file still
// has its former content, because they then undo their change in memory.
bool LocalStoreBilling::Store() {
    if (_keepFile) {
        Log::Error("store purchases could not be saved: the file could not be read and is kept");
        return false;
    }
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (auto& purchase : _purchases)
        list.push_back(ToJson(purchase));
    try {
        const std::string text = list.dump(2);
        // The limit is the one Load passes to ReadLocalFile: exactly 4194304 bytes are still
        // written and read back, one more is refused here.
        if (text.size() > kMaxFileBytes) {
            // The next start would set such a file aside, and the paid purchases in it with it.
            Log::Error("store purchases could not be saved: {} bytes would make the file larger "
                       "than it may be; it is kept as it was",
                       text.size());
            return false;
        }
        Storage::WriteFileAtomically(_file, text);
        return true;
    } catch (const std::exception& error) {
        Log::Error("store purchases could not be saved: {}", error.what());
        return false;
    }
}

// The handlers are looked up when the posted step runs, not when it is posted, so a SetEvents in
// between decides who gets the answer. Callers capture their data by value, since their locals are
// gone by then.
void LocalStoreBilling::Later(std::function<void(StoreBillingEvents&)> raise) {
    _alive.Post([this, raise] { raise(_events); });
}

void LocalStoreBilling::Connect(const std::string&) {
    // The key only matters to a real store; it stays out of every log line.
    _connected = true;
    Log::Info("local store: billing connected");
    Later([](StoreBillingEvents& e) {
        if (e.billingSupported) e.billingSupported();
    });
}

void LocalStoreBilling::QueryPurchases() {
    if (!_connected) {
        Later([](StoreBillingEvents& e) {
            if (e.purchaseQueryFailed) e.purchaseQueryFailed("Billing service is not connected");
        });
        return;
    }
    if (_unreadable) {
        // "None" would be wrong: paid purchases may wait in the file.
        Later([](StoreBillingEvents& e) {
            if (e.purchaseQueryFailed) e.purchaseQueryFailed("The purchases could not be read");
        });
        return;
    }
    // The list is copied now: a purchase made before the answer is delivered is not in it.
    Later([list = _purchases](StoreBillingEvents& e) {
        if (e.purchasesQueried) e.purchasesQueried(list);
    });
}

void LocalStoreBilling::PurchaseProduct(const std::string& productId, const std::string& payload) {
    std::optional<std::string> failure;
    if (!_connected) failure = "Billing service is not connected";
    if (productId.empty()) failure = "No product id";
    // A planned failure is used up only by a purchase that would otherwise go ahead; a call
    // refused above leaves it for the next one.
    if (!failure && _nextFailure) {
        failure = *_nextFailure;
        _nextFailure.reset();
    }
    if (failure) {
        Later([message = *failure](StoreBillingEvents& e) {
            if (e.purchaseFailed) e.purchaseFailed(message);
        });
        return;
    }
    StorePurchase purchase;
    purchase.PackageName = Device::AppInfo::Identifier();
    purchase.OrderId = "local." + RandomHex(16);
    purchase.ProductId = productId;
    purchase.DeveloperPayload = payload;
    purchase.Type = "inapp";
    purchase.PurchaseTime = std::chrono::duration_cast<std::chrono::milliseconds>(
                                Async::MainLoop::Current().Clock().UtcNow().time_since_epoch())
                                .count();
    purchase.PurchaseState = PurchaseState::Purchased;
    purchase.PurchaseToken = RandomHex(32);
    purchase.Signature = "";
    // The record is serialized while OriginalJson is still empty and that member is dropped, so
    // the text describes the purchase without containing itself.
    auto original = ToJson(purchase);
    original.erase("OriginalJson");
    purchase.OriginalJson = original.dump();
    // Added first because Store writes _purchases as a whole; on failure the new record is the
    // last one, so pop_back removes exactly it.
    _purchases.push_back(purchase);
    if (!Store()) {
        _purchases.pop_back();
        Later([](StoreBillingEvents& e) {
            if (e.purchaseFailed) e.purchaseFailed("The purchase could not be recorded");
        });
        return;
    }
    Log::Info("local store: {} purchased", productId);
    Later([purchase](StoreBillingEvents& e) {
        if (e.purchaseSucceeded) e.purchaseSucceeded(purchase);
    });
}

// Consumes one record, the first in the list with this product id; when a product was bought
// twice, the second record stays pending and needs a call of its own.
void LocalStoreBilling::ConsumeProduct(const std::string& productId) {
    auto it = std::find_if(_purchases.begin(), _purchases.end(),
                           [&](const StorePurchase& p) { return p.ProductId == productId; });
    if (!_connected || it == _purchases.end()) {
        Later([message = std::string(_connected ? "The item is not owned"
                                                : "Billing service is not connected")](
                  StoreBillingEvents& e) {
            if (e.consumeFailed) e.consumeFailed(message);
        });
        return;
    }
    // Copied before the erase, which invalidates the iterator; the copy serves the event or puts
    // the record back.
    StorePurchase consumed = *it;
    _purchases.erase(it);
    if (!Store()) {
        // It returns at the end of the list, not at its old place: A, B, C becomes B, C, A.
        _purchases.push_back(consumed);
        Later([](StoreBillingEvents& e) {
            if (e.consumeFailed) e.consumeFailed("The consumption could not be recorded");
        });
        return;
    }
    Log::Info("local store: {} consumed", productId);
    Later([consumed](StoreBillingEvents& e) {
        if (e.consumeSucceeded) e.consumeSucceeded(consumed);
    });
}

// The purchases and the answers already posted are untouched; new requests are refused until
// Connect is called again.
void LocalStoreBilling::UnbindService() {
    _connected = false;
    Log::Info("local store: billing unbound");
}

void ScriptedStoreBilling::Connect(const std::string& storeKey) {
    LastStoreKey = storeKey;
    Calls.push_back("Connect");
}

void ScriptedStoreBilling::PurchaseProduct(const std::string& productId,
                                           const std::string& payload) {
    Calls.push_back("PurchaseProduct " + productId + " " + payload);
}

void ScriptedStoreBilling::ConsumeProduct(const std::string& productId) {
    Calls.push_back("ConsumeProduct " + productId);
}

} // namespace Platform::Services
