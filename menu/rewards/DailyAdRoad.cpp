/*
 * Chooses between explaining the daily advert, showing it and asking the player to wait, and
 * refreshes the record those choices rest on. The free functions keep no state and take their
 * services from the caller; most services may be null, and the step that needs one is then
 * skipped. DailyAdReloader does keep state: _pending lets callers share one run, and _last spaces
 * the runs. The new record is written back into the init data, where the callers read it.
 */
#include "menu/rewards/DailyAdRoad.hpp"

#include <algorithm>

#include "foundation/localization/LocalizeArg.hpp"
#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "foundation/time/TimeHandler.hpp"
#include "platform/async/Awaitables.hpp"
#include "platform/async/MainLoop.hpp"

namespace Scenes::MainMenu::Rewards {

using namespace Foundation::Dialogs;
using Foundation::Settings::ClientOfflineDataContainer;

namespace {

std::string Text(const DailyAdServices& s, const std::string& key, const std::string& fallback) {
    return s.localization ? s.localization->GetLocalizedText(key, fallback) : fallback;
}

void ShowAd(const std::shared_ptr<Foundation::Adverts::AdManager>& manager) {
    if (manager) manager->ShowAd(Foundation::Adverts::AdSdkType::DefaultNetwork);
}

} // namespace

Platform::Async::UtcTimePoint ServerUtcTime(const NetworkAdapter::Json::DateTime& date) {
    // 1900-01-01 and 2200-01-01 in ticks: a countdown's difference to now stays inside the
    // clock's nanosecond range.
    constexpr int64_t Earliest = 599'266'080'000'000'000;
    constexpr int64_t Latest = 693'937'152'000'000'000;
    // An empty date has 0 ticks, lies below Earliest and so becomes 1900-01-01. Signed 64-bit
    // nanoseconds reach about 292 years either way, which the raw distance to the year 1 would
    // exceed.
    return Foundation::Time::TimeHandler::ToUtcTimePoint(
        std::clamp(date.UtcTicks(), Earliest, Latest));
}

bool IsDailyAdAvailable(const Foundation::InitData::ClientInitDataContainer& data) {
    const auto& user = data.User();
    return !user || !user->DailyAd || user->DailyAd->Remained > 0;
}

bool IsDailyAdActive(const Foundation::InitData::ClientInitDataContainer& data) {
    const auto& user = data.User();
    // A missing record gives false here but true in IsDailyAdAvailable, so neither answer can
    // replace the other.
    return user && user->DailyAd && user->DailyAd->IsActive;
}

void ShowDailyAdRewardDialog(const DailyAdServices& s) {
    // The count is only read here: the explanation comes back on each tap until a claim recorded
    // elsewhere makes it positive.
    if (ClientOfflineDataContainer::DailyAdRewardFirstWatch() > 0) {
        ShowAd(s.adManager);
        return;
    }
    if (!s.dialogs) return;
    // The conditional yields an optional by value, and the const reference keeps that temporary
    // alive to the end of the function.
    const auto& user = s.initData ? s.initData->User() : std::nullopt;
    const int32_t reward = user && user->DailyAd ? user->DailyAd->Reward : 0;
    const auto text = Foundation::Localization::FormatComposite(
        Text(s, "AdFirstTimeDesc", "AdFirstTimeDesc"),
        {Foundation::Localization::NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(
            std::to_string(reward))});
    // The button's callback runs after this function has returned, when s may be gone, so it takes
    // its own share of the manager.
    auto manager = s.adManager;
    std::vector<ButtonSetPtr> buttons{
        std::make_shared<NeutralButtonSet>(Text(s, "Ok", "OK"), true, false, false, nullptr),
        std::make_shared<PositiveButtonSet>(Text(s, "WatchAdTitle2", "WatchAdTitle2"), true, false,
                                            false, [manager] { ShowAd(manager); })};
    s.dialogs->ShowDialog(std::make_shared<MessageDialogModel>(Text(s, "Guide", "Guide"), text,
                                                               buttons, DialogSetting::Identity()),
                          false);
}

void ShowWaitForEndTimerMessage(const DailyAdServices& s) {
    if (!s.dialogs) return;
    s.dialogs->ShowDialog(
        std::make_shared<MessageDialogModel>(
            Text(s, "Guide", "Guide"), Text(s, "AdWaitForEndTimeDesc", "AdWaitForEndTimeDesc"),
            std::make_shared<NeutralButtonSet>(Text(s, "Ok", "OK"), true, false, false, nullptr),
            DialogSetting::Identity()),
        false);
}

Platform::Async::Task<void> DailyAdReloader::Reload(DailyAdServices s,
                                                    Platform::Async::CancellationToken token) {
    // A finished task is replaced and an unfinished one joined. The run goes by the services and
    // token of the caller that started it.
    if (!_pending || _pending->IsCompleted()) _pending = Run(std::move(s), token);
    // A copy, because another call may replace _pending while this one waits.
    auto pending = *_pending;
    co_await pending;
    // Each caller's own token is tested after the shared wait, so one whose button has gone does
    // not carry on with the result.
    if (token.IsCancellationRequested()) throw Platform::Async::OperationCanceledException();
}

Platform::Async::Task<void> DailyAdReloader::Run(DailyAdServices s,
                                                 Platform::Async::CancellationToken token) {
    auto& clock = Platform::Async::MainLoop::Current().Clock();
    if (_last) {
        // With the last reload at 100 s and the clock at 110 s, due is 130 s and the wait 20 s; at
        // 140 s there is no wait.
        const auto due = *_last + MinimumWait;
        if (const auto now = clock.Now(); now < due) {
            auto wait = Platform::Async::Delay(due - now, token);
            co_await wait;
        }
    }
    // Set when the request starts, not when it is answered, so a failed or skipped reload also
    // holds back the next one.
    _last = clock.Now();
    ++_reloads;
    if (!s.server || !s.initData) co_return;
    auto call = s.server->GetDailyAdData(10000);
    auto result = co_await call;
    // The entry went meanwhile: its caller must not go on.
    if (token.IsCancellationRequested()) throw Platform::Async::OperationCanceledException();
    if (result.HasError() || !s.initData->User()) co_return;
    // The user is read after the answer has come, so other fields changed during the call are kept
    // and only DailyAd is replaced.
    auto user = *s.initData->User();
    user.DailyAd = result.Data;
    s.initData->SetUser(user);
}

} // namespace Scenes::MainMenu::Rewards
