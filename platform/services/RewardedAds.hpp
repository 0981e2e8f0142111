#pragma once
// The rewarded-video advert network: configure with the app id, prepare an advert for a
// placement, ask whether it is loaded, show it; errors, loading and closing (with whether the
// reward was earned) come back as events on the main loop.
//
// SimulatedAdNetwork is the desktop network: an advert loads after a short wait, a shown
// advert "plays" for a few seconds on the loop's clock and closes with the reward earned,
// and the next one is then prepared. ScriptedAdNetwork is the test double. The app id and
// placement ids are build settings that stay out of the log.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/async/GameClock.hpp"
#include "platform/async/Lifetime.hpp"

namespace Platform::Services {

struct RewardedAdEvents {
    std::function<void(const std::string& error)> error;
    std::function<void(const std::string& adUnitId)> rewardedLoaded;
    std::function<void(const std::string& adUnitId, bool rewarded)> rewardedClosed;
};

class IRewardedAdNetwork {
public:
    virtual ~IRewardedAdNetwork() = default;
    virtual void Configure(const std::string& appId) = 0;
    virtual void SetEvents(RewardedAdEvents events) = 0;
    virtual void LoadRewarded(const std::string& adUnitId) = 0;
    virtual bool IsRewardedLoaded(const std::string& adUnitId) const = 0;
    virtual void ShowRewarded(const std::string& adUnitId) = 0;
};

class SimulatedAdNetwork final : public IRewardedAdNetwork {
public:
    explicit SimulatedAdNetwork(Async::Duration loadTime = Async::Seconds(1),
                                Async::Duration viewTime = Async::Seconds(5));
    ~SimulatedAdNetwork() override;

    void Configure(const std::string& appId) override;
    void SetEvents(RewardedAdEvents events) override { _events = std::move(events); }
    void LoadRewarded(const std::string& adUnitId) override;
    bool IsRewardedLoaded(const std::string& adUnitId) const override;
    void ShowRewarded(const std::string& adUnitId) override;

    // The desktop viewer's "skip": the next advert closes without the reward.
    void SkipNextAdvert() { _skipNext = true; }
    bool IsShowing() const { return _showing; }

private:
    enum class State { None, Loading, Loaded };
    void Raise(std::function<void(RewardedAdEvents&)> raise);

    Async::Duration _loadTime;
    Async::Duration _viewTime;
    bool _configured = false;
    bool _showing = false;
    bool _skipNext = false;
    RewardedAdEvents _events;
    std::map<std::string, State> _units;
    std::vector<uint64_t> _timers;
    Async::Lifetime _alive;
};

// Records the calls; the test decides what is loaded and raises the events.
class ScriptedAdNetwork final : public IRewardedAdNetwork {
public:
    void Configure(const std::string& appId) override;
    void SetEvents(RewardedAdEvents events) override { Events = std::move(events); }
    void LoadRewarded(const std::string& adUnitId) override;
    bool IsRewardedLoaded(const std::string&) const override { return Loaded; }
    void ShowRewarded(const std::string& adUnitId) override;

    RewardedAdEvents Events;
    std::vector<std::string> Calls;
    bool Loaded = false;
};

} // namespace Platform::Services
