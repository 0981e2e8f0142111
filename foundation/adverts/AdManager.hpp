#pragma once
// The daily rewarded advert: one provider per advert network; a video closed with the reward
// earned is paid by the game server (never by the client on the network's word), the result is
// shown in a dialog, and the coins move only when the player presses its button.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "platform/async/Task.hpp"
#include "platform/core/StaticEvent.hpp"
#include "platform/services/RewardedAds.hpp"
#include "wire/records/InitDataRecords.hpp"

namespace Foundation::Adverts {

enum class AdSdkType : int32_t { DefaultNetwork = 0 };

// The two socket calls the adverts need (IServerServices in the app); none for an error answer.
class IDailyAdServer {
public:
    virtual ~IDailyAdServer() = default;
    virtual Platform::Async::Task<std::optional<NetworkAdapter::Entities::UserDailyAd>>
    ClaimDailyAdReward(int timeoutMs) = 0;
    virtual Platform::Async::Task<std::optional<NetworkAdapter::Entities::UserDailyAd>>
    GetDailyAdData(int timeoutMs) = 0;
};

// Coins flying from the centre to the top bar: (from, to, seconds).
using CoinAnimator = std::function<void(int32_t from, int32_t to, float seconds)>;

struct AdServices {
    Dialogs::IDialogsController* dialogs = nullptr;
    std::shared_ptr<Localization::ILocalizationContainer> localization;
    CoinAnimator coinAnimator;
    std::shared_ptr<InitData::ClientInitDataContainer> data;
    std::shared_ptr<IDailyAdServer> server;
};

class IAdProvider {
public:
    virtual ~IAdProvider() = default;
    virtual void Initialize(AdServices services) = 0;
    virtual void ShowAd() = 0;
};

// Class-wide callback lists the menu listens to.
struct OnDailyAdIsRewardedSucceed : Platform::Core::StaticEvent<OnDailyAdIsRewardedSucceed> {};
struct OnDailyAdIsRewardedFailed : Platform::Core::StaticEvent<OnDailyAdIsRewardedFailed> {};

class RewardedAdProvider final : public IAdProvider {
public:
    // The network's ids are build settings (never logged).
    RewardedAdProvider(std::shared_ptr<Platform::Services::IRewardedAdNetwork> network,
                       std::string appId, std::string rewardedAdUnitId);
    ~RewardedAdProvider() override;
    void Initialize(AdServices services) override;
    void ShowAd() override;
    Platform::Async::Task<void> OnRewardedClosed(bool rewarded);

private:
    void ShowAdIssuesMessage(const std::string& descKey);
    void ShowAdSuccessMessage(const std::string& descKey, std::function<void()> action);
    Platform::Async::Task<bool> ClaimDailyAd();
    Platform::Async::Task<void> UpdateDailyAdData();
    std::string Text(const std::string& key, const std::string& fallback) const;

    std::shared_ptr<Platform::Services::IRewardedAdNetwork> _network;
    std::string _appId, _rewardedAdUnitId;
    AdServices _s;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    // From the show until the network closes the advert (or fails it): the advert is on screen.
    bool _showing = false;
};

// One per run: a second manager made while one lives is refused (the caller drops it).
class AdManager {
public:
    static AdManager* Instance();
    // False when another manager is live (this one then does nothing).
    bool Init(AdServices services, std::shared_ptr<IAdProvider> defaultProvider);
    ~AdManager();
    void ShowAd(AdSdkType adSdk);

private:
    std::map<AdSdkType, std::shared_ptr<IAdProvider>> _adProviders;
    AdServices _s;
    bool _isInstance = false;
};

} // namespace Foundation::Adverts
