/*
 * Plays a rewarded advert and turns its closing into a claim on the server, a message and a coin
 * update. AdManager picks the provider for a network; the provider's closed event starts
 * OnRewardedClosed, which claims the reward, stores the answer in the shared user data and opens
 * the dialog. Initialize has to run before ShowAd, because it supplies the services and registers
 * the events. The _alive flag tells late callbacks whether the provider still exists.
 */
#include "foundation/adverts/AdManager.hpp"

#include "foundation/dialogs/GenericDialogs.hpp"
#include "foundation/localization/LocalizeArg.hpp"
#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"

namespace Foundation::Adverts {

using Settings::ClientOfflineDataContainer;

using namespace NetworkAdapter::Entities;
using Platform::Async::Task;

namespace {
// Ten seconds, passed to both server calls. A failed claim is followed by a refresh, so together
// they can take about twenty.
constexpr int kTimeoutMs = 10000;
// Returns a reference to the static slot, so callers can read it and assign to it. The slot does
// not own the manager.
AdManager*& LiveManager() {
    static AdManager* live = nullptr;
    return live;
}

// A free function, because both the manager and the provider report problems through it. Without
// dialogs or localization it shows nothing, and a key with no translation appears as its own text.
void ShowIssue(const AdServices& s, const std::string& descKey) {
    if (!s.dialogs || !s.localization) return;
    auto ok = std::make_shared<Dialogs::NeutralButtonSet>(
        s.localization->GetLocalizedText("Ok", "OK"), true, false, false, [] {});
    Dialogs::ShowMessage(*s.dialogs, *s.localization, "Error",
                         s.localization->GetLocalizedText(descKey, descKey), {ok}, true);
}
} // namespace

RewardedAdProvider::RewardedAdProvider(
    std::shared_ptr<Platform::Services::IRewardedAdNetwork> network, std::string appId,
    std::string rewardedAdUnitId)
    : _network(std::move(network)), _appId(std::move(appId)),
      _rewardedAdUnitId(std::move(rewardedAdUnitId)) {}

// The network may keep the event callbacks longer than this object lives; they look at this flag
// before touching a member.
RewardedAdProvider::~RewardedAdProvider() { *_alive = false; }

std::string RewardedAdProvider::Text(const std::string& key, const std::string& fallback) const {
    return _s.localization ? _s.localization->GetLocalizedText(key, fallback) : fallback;
}

void RewardedAdProvider::Initialize(AdServices services) {
    _s = std::move(services);
    _network->Configure(_appId);
    std::weak_ptr<bool> alive = _alive;
    Platform::Services::RewardedAdEvents events;
    events.error = [this, alive](const std::string& error) {
        if (auto a = alive.lock(); a && *a) _showing = false;
        Platform::Log::Warning("Advert error: {}", error);
    };
    events.rewardedLoaded = [](const std::string&) {
        Platform::Log::Info("Rewarded advert loaded");
    };
    events.rewardedClosed = [this, alive](const std::string&, bool rewarded) {
        if (auto a = alive.lock(); !a || !*a) return;
        _showing = false;
        // The event callback cannot wait, so the coroutine is started and left to finish by
        // itself.
        Platform::Async::Forget(OnRewardedClosed(rewarded));
    };
    // Events are registered before loading starts, so an answer that comes at once already has its
    // listeners.
    _network->SetEvents(std::move(events));
    _network->LoadRewarded(_rewardedAdUnitId);
}

void RewardedAdProvider::ShowAd() {
    // A second tap while the first advert is on its way or on screen: that advert is the answer
    // (the network no longer has one loaded, which is no fault to tell).
    if (_showing) return;
    if (_network->IsRewardedLoaded(_rewardedAdUnitId)) {
        // Raised before the call, so an error or close event sent from inside ShowRewarded can
        // still lower it.
        _showing = true;
        _network->ShowRewarded(_rewardedAdUnitId);
    } else
        ShowAdIssuesMessage("AdNotLoadedDesc");
}

void RewardedAdProvider::ShowAdIssuesMessage(const std::string& descKey) { ShowIssue(_s, descKey); }

void RewardedAdProvider::ShowAdSuccessMessage(const std::string& descKey,
                                              std::function<void()> action) {
    if (!_s.dialogs || !_s.localization) return;
    // ClaimDailyAd has already stored the server's record, so this is the amount from its answer,
    // or 0 when the user data is missing.
    const auto reward = _s.data && _s.data->User() && _s.data->User()->DailyAd
                            ? _s.data->User()->DailyAd->Reward
                            : 0;
    std::string text = Text(descKey, descKey);
    // A translated text with a broken placeholder can make the formatting throw. The assignment is
    // then skipped and the dialog shows the text unformatted.
    try {
        // The amount in the digits of the language shown, as every number the menu writes.
        text = Localization::FormatComposite(
            text, {Localization::NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(
                      std::to_string(reward))});
    } catch (const std::exception&) {
    }
    auto ok = std::make_shared<Dialogs::NeutralButtonSet>(Text("Ok", "OK"), true, false, false,
                                                          std::move(action));
    Dialogs::ShowMessage(*_s.dialogs, *_s.localization, "Reward", text, {ok}, false);
}

Task<void> RewardedAdProvider::UpdateDailyAdData() {
    auto data = co_await _s.server->GetDailyAdData(kTimeoutMs);
    if (data && _s.data && _s.data->User()) {
        // The user is copied, changed and set again, so the change passes through SetUser. No
        // answer from the server leaves the stored data as it was.
        auto user = *_s.data->User();
        user.DailyAd = *data;
        _s.data->SetUser(user);
    }
}

Task<bool> RewardedAdProvider::ClaimDailyAd() {
    auto claimed = co_await _s.server->ClaimDailyAdReward(kTimeoutMs);
    if (claimed) {
        if (_s.data && _s.data->User()) {
            auto user = *_s.data->User();
            user.DailyAd = *claimed;
            _s.data->SetUser(user);
        }
        // Raised after SetUser, so listeners that read the user find the new advert record. The
        // failure path below likewise refreshes first and raises its event afterwards.
        OnDailyAdIsRewardedSucceed::Invoke();
        co_return true;
    }
    co_await UpdateDailyAdData();
    OnDailyAdIsRewardedFailed::Invoke();
    co_return false;
}

Task<void> RewardedAdProvider::OnRewardedClosed(bool rewarded) {
    if (!rewarded) {
        ShowAdIssuesMessage("AdIsRewardedFalseDesc");
        co_return;
    }
    std::weak_ptr<bool> alive = _alive;
    const bool succeeded = co_await ClaimDailyAd();
    // The provider may have been destroyed during the claim, so the flag is checked before the
    // dialogs are used.
    if (auto a = alive.lock(); !a || !*a) co_return;
    if (!succeeded) {
        ShowAdIssuesMessage("DailyRewardClaimErrorDesc");
        co_return;
    }
    // The button may be pressed long after this coroutine ends, so the lambda holds its own copies
    // and does not use the provider.
    auto data = _s.data;
    auto animator = _s.coinAnimator;
    ShowAdSuccessMessage("AdClaimSuccessDesc", [data, animator] {
        if (!data || !data->User()) return;
        auto user = *data->User();
        // The balance is read when the button is pressed, not when the dialog opens. With 200
        // coins and a reward of 50, the animation runs from 200 to 250 and 250 is stored.
        const auto from = user.coins;
        const auto to = from + (user.DailyAd ? user.DailyAd->Reward : 0);
        if (animator) animator(from, to, 1.5f);
        user.coins = to;
        data->SetUser(user);
    });
    ClientOfflineDataContainer::SetDailyAdRewardFirstWatch(1);
}

// Null until a manager's Init succeeds, and again once that manager is destroyed.
AdManager* AdManager::Instance() { return LiveManager(); }

bool AdManager::Init(AdServices services, std::shared_ptr<IAdProvider> defaultProvider) {
    if (LiveManager() && LiveManager() != this) return false;
    LiveManager() = this;
    _isInstance = true;
    // Copied here because the original is moved into the provider below, while ShowAd still needs
    // the dialogs for its own error message.
    _s = services;
    if (defaultProvider) {
        _adProviders[AdSdkType::DefaultNetwork] = defaultProvider;
        defaultProvider->Initialize(std::move(services));
    }
    return true;
}

AdManager::~AdManager() {
    // A refused manager leaves the slot alone, so its destruction does not unregister the live
    // one.
    if (_isInstance && LiveManager() == this) LiveManager() = nullptr;
}

void AdManager::ShowAd(AdSdkType adSdk) {
    auto it = _adProviders.find(adSdk);
    // A missing entry and a null provider are treated alike; both end in the error message.
    if (it == _adProviders.end() || !it->second) {
        ShowIssue(_s, "AdErrorDesc");
        return;
    }
    it->second->ShowAd();
}

} // namespace Foundation::Adverts
