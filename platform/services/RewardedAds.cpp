/*
 * A simulated advert network driven by main-loop timers, and a scripted one that only records
 * calls. In the simulation a unit goes from None to Loading to Loaded, and back to None when its
 * advert is shown; closing the advert starts the next load. Configure must come before the first
 * load. Failed calls report through a posted error event, while loaded and closed events are
 * raised directly from the timer callbacks.
 */
#include "platform/services/RewardedAds.hpp"

#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"

namespace Platform::Services {

SimulatedAdNetwork::SimulatedAdNetwork(Async::Duration loadTime, Async::Duration viewTime)
    : _loadTime(loadTime), _viewTime(viewTime) {}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    if (auto* loop = Async::MainLoop::TryCurrent())
        for (auto id : _timers)
            loop->CancelTimer(id);
}

// The handlers are looked up when the posted step runs, so it uses whatever SetEvents installed
// last, and the caller's own call finishes before the error arrives.
void SimulatedAdNetwork::Raise(std::function<void(RewardedAdEvents&)> raise) {
    _alive.Post([this, raise] { raise(_events); });
}

void SimulatedAdNetwork::Configure(const std::string&) {
    _configured = true;
    Log::Info("simulated adverts: configured");
}

void SimulatedAdNetwork::LoadRewarded(const std::string& adUnitId) {
    if (!_configured) {
        Raise([](RewardedAdEvents& e) {
            if (e.error) e.error("The advert network is not configured");
        });
        return;
    }
    auto& state = _units[adUnitId];
    // A unit that is loading or loaded is left alone: no second timer and no second loaded event.
    if (state != State::None) return;
    state = State::Loading;
    _timers.push_back(Async::MainLoop::Current().ScheduleAfter(
        _loadTime, _alive.Guard([this, adUnitId] {
            // Set before the event, so a handler can show the advert straight away.
            _units[adUnitId] = State::Loaded;
            Log::Info("simulated adverts: a rewarded advert is loaded");
            if (_events.rewardedLoaded) _events.rewardedLoaded(adUnitId);
        })));
}

bool SimulatedAdNetwork::IsRewardedLoaded(const std::string& adUnitId) const {
    auto it = _units.find(adUnitId);
    return it != _units.end() && it->second == State::Loaded;
}

void SimulatedAdNetwork::ShowRewarded(const std::string& adUnitId) {
    // One advert shows at a time across all units, so a loaded unit is refused too while another
    // is playing.
    if (!IsRewardedLoaded(adUnitId) || _showing) {
        Raise([](RewardedAdEvents& e) {
            if (e.error) e.error("No rewarded advert is ready to show");
        });
        return;
    }
    _units[adUnitId] = State::None;
    _showing = true;
    // The skip is used up when the advert starts; one requested during playback therefore applies
    // to the following advert.
    bool rewarded = !_skipNext;
    _skipNext = false;
    Log::Info("simulated adverts: showing a rewarded advert for {} s", Async::ToSeconds(_viewTime));
    _timers.push_back(Async::MainLoop::Current().ScheduleAfter(
        _viewTime, _alive.Guard([this, adUnitId, rewarded] {
            _showing = false;
            Log::Info("simulated adverts: advert closed, rewarded {}", rewarded);
            if (_events.rewardedClosed) _events.rewardedClosed(adUnitId, rewarded);
            // If the closed handler has already asked for this unit, it is in Loading and this
            // call does nothing.
            LoadRewarded(adUnitId);
        })));
}

void ScriptedAdNetwork::Configure(const std::string&) { Calls.push_back("Configure"); }
// Leaves Loaded unchanged and raises nothing; the test does both.
void ScriptedAdNetwork::LoadRewarded(const std::string& adUnitId) {
    Calls.push_back("LoadRewarded " + adUnitId);
}
void ScriptedAdNetwork::ShowRewarded(const std::string& adUnitId) {
    Calls.push_back("ShowRewarded " + adUnitId);
}

} // namespace Platform::Services
