#pragma once
// The daily rewarded advert as the menu offers it, from the shop's advert item and from the
// main page's float button: the explanation on the very first use, then the advert manager;
// the message while the next advert is not yet available; and the reload of the server's record
// when a countdown to it has ended.

#include <chrono>
#include <memory>
#include <optional>

#include "foundation/adverts/AdManager.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "platform/async/CancellationToken.hpp"
#include "platform/async/GameClock.hpp"
#include "platform/async/Task.hpp"
#include "realtime/socketapi/ServerServices.hpp"

namespace Scenes::MainMenu::Rewards {

struct DailyAdServices {
    Foundation::Dialogs::IDialogsController* dialogs = nullptr;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization;
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> initData;
    std::shared_ptr<Foundation::Adverts::AdManager> adManager;
    std::shared_ptr<Network::Socket::IServerServices> server;
};

// A server's date as a clock time; a date outside what the clock can hold (a record's empty
// date reads as the year 1) is taken as the nearest it can.
Platform::Async::UtcTimePoint ServerUtcTime(const NetworkAdapter::Json::DateTime& date);

// Available while the record is absent or has adverts left; waiting (grey, counting down to
// NextAvailable) otherwise.
bool IsDailyAdAvailable(const Foundation::InitData::ClientInitDataContainer& data);
// The record is there and the feature on.
bool IsDailyAdActive(const Foundation::InitData::ClientInitDataContainer& data);

// The advert at once once one was claimed on this device; before that the explanation with
// the reward, whose second button shows the advert.
void ShowDailyAdRewardDialog(const DailyAdServices& s);
void ShowWaitForEndTimerMessage(const DailyAdServices& s);

// Reloads User.DailyAd from the server (an error keeps the old record). A server that keeps
// answering with a time already past would otherwise have the countdown end and reload at once,
// over and over: a reload comes at least MinimumWait after the previous one of the same entry,
// and a reload asked for while one is waiting or running joins it.
class DailyAdReloader {
public:
    static constexpr std::chrono::seconds MinimumWait{30};
    Platform::Async::Task<void> Reload(DailyAdServices s, Platform::Async::CancellationToken token);
    int Reloads() const { return _reloads; }

private:
    Platform::Async::Task<void> Run(DailyAdServices s, Platform::Async::CancellationToken token);
    std::optional<Platform::Async::Task<void>> _pending;
    std::optional<Platform::Async::TimePoint> _last;
    int _reloads = 0;
};

} // namespace Scenes::MainMenu::Rewards
