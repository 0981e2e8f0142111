/*
 * Carries game events from the signal bus to the analytics services. FireEvent puts a model on the
 * bus, and the subscription made by InstallAnalytics hands it to AnalyticsManager, which builds
 * the event name and calls each provider that lists the event's type. The model's class decides
 * which overload is called, and each provider reshapes name and value for its own service.
 * InstallAnalytics must run before events are fired, since it declares the signal and subscribes
 * to it.
 */
#include "foundation/analytics/Analytics.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"

namespace Foundation::Analytics {

namespace {

// The position is the enum value: 0 is StartGame and 29 is StartTutorial. A new event type needs
// its name at the matching place and a larger count. A list shorter than the count still compiles
// and leaves null pointers at its end.
constexpr std::array<const char*, 30> kMemberNames = {"StartGame",
                                                      "LeaveGame",
                                                      "Winner",
                                                      "Loser",
                                                      "WinPrize",
                                                      "NotEnoughCoins",
                                                      "InventoryItemBought",
                                                      "InventoryItemEquipped",
                                                      "WheelOfFortune",
                                                      "GiftCode",
                                                      "UsernameChange",
                                                      "ShopPageOpened",
                                                      "LeaderboardPageOpened",
                                                      "ProfileButtonClick",
                                                      "TutorialStepClick",
                                                      "TutorialStepDialogClose",
                                                      "GameHelpButton",
                                                      "CardHold",
                                                      "MatchMaking",
                                                      "GameRoomSocket",
                                                      "LeagueUp",
                                                      "UseReferralCode",
                                                      "SharedToFriend",
                                                      "SinglePackagePurchase",
                                                      "GameInit",
                                                      "EndMatch",
                                                      "FinishTutorial",
                                                      "LeaveMatch",
                                                      "StartMatch",
                                                      "StartTutorial"};

bool Contains(const std::vector<AnalyticsEventType>& types, AnalyticsEventType type) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

// The app-analytics service takes no ":" in its names.
std::string Underscored(std::string name) {
    // The name is a copy, so the caller's string keeps its colons for the other providers:
    // "WinPrize:Gold" becomes "WinPrize_Gold" here alone.
    std::replace(name.begin(), name.end(), ':', '_');
    return name;
}

// Writes the shortest text that reads back as the same float: 0.5 gives "0.5", where
// std::to_string would give "0.500000".
std::string FloatText(float value) { return fmt::format("{}", value); }

} // namespace

std::string MemberName(AnalyticsEventType type) {
    const auto index = static_cast<size_t>(type);
    // A value outside the table comes back as its number, so type 30 reads "30" and nothing is
    // read past the end.
    return index < kMemberNames.size() ? kMemberNames[index]
                                       : std::to_string(static_cast<int32_t>(type));
}

void FireEvent(Platform::DI::SignalBus& bus, std::shared_ptr<const AnalyticsBaseEventModel> model) {
    // The model travels as a shared pointer to const, so subscribers see one object and cannot
    // change it. A null model is ignored by the subscriber in InstallAnalytics.
    bus.TryFire(AnalyticsSignal{std::move(model)});
}

std::shared_ptr<AnalyticsEventNamesContainer> AnalyticsEventNamesContainer::Default() {
    std::vector<AnalyticsEventTypeName> names;
    // Of the 30 types, 27 get an entry, each named after its enum member.
    for (size_t i = 0; i < kMemberNames.size(); ++i) {
        const auto type = static_cast<AnalyticsEventType>(i);
        // The three events nothing raises keep no name, as shipped.
        if (type == AnalyticsEventType::LeagueUp || type == AnalyticsEventType::UseReferralCode ||
            type == AnalyticsEventType::SharedToFriend)
            continue;
        names.push_back({type, kMemberNames[i]});
    }
    return std::make_shared<AnalyticsEventNamesContainer>(std::move(names));
}

std::string AnalyticsEventNamesContainer::GetEventNameByType(AnalyticsEventType type) const {
    // The first entry for a type wins, so a later duplicate has no effect.
    for (const auto& entry : _eventTypeNames)
        if (entry.AnalyticsEventType == type) return entry.name;
    // A type without an entry is still sent under a name that stands out in reports; LeagueUp in
    // the default set becomes "NOT_IMPLEMENTED_LeagueUp".
    return "NOT_IMPLEMENTED_" + MemberName(type);
}

std::shared_ptr<AnalyticsProvidersContainer> AnalyticsProvidersContainer::Default() {
    // Two of the providers take every type in the name table, so a type added there reaches them
    // without a change here. Attribution has its own short list of four, which must be extended by
    // hand.
    std::vector<AnalyticsEventType> all;
    for (size_t i = 0; i < kMemberNames.size(); ++i)
        all.push_back(static_cast<AnalyticsEventType>(i));
    return std::make_shared<AnalyticsProvidersContainer>(std::vector<AnalyticsProviderEventTypes>{
        {AnalyticsProviderType::GameplayAnalytics, all},
        {AnalyticsProviderType::AppAnalytics, all},
        {AnalyticsProviderType::Attribution,
         {AnalyticsEventType::GameInit, AnalyticsEventType::SinglePackagePurchase,
          AnalyticsEventType::StartMatch, AnalyticsEventType::FinishTutorial}}});
}

std::vector<AnalyticsEventType>
AnalyticsProvidersContainer::GetProviderEventTypes(AnalyticsProviderType type) const {
    for (const auto& entry : _providerEventTypesContainers)
        if (entry.GetProviderType() == type) return entry.GetEventTypes();
    // A provider that is not configured gets an empty list, and the manager then sends it nothing.
    return {};
}

void AnalyticsManager::ThrowDesignEvent(const AnalyticsBaseEventModel& model) {
    // Events raised while inactive are dropped, not kept for later.
    if (!IsActive) return;
    // The postfix is joined without a separator, so it must bring its own: "WinPrize" and ":Gold"
    // give "WinPrize:Gold". The name is built once and shared by the providers.
    const auto name =
        _analyticsEventNamesContainer->GetEventNameByType(model.EventType) + model.EventNamePostfix;
    for (const auto& provider : _analyticsProviders) {
        if (!Contains(provider->AvailableEventTypes(), model.EventType)) continue;
        // The model's dynamic type selects the overload. A new kind of value model needs its own
        // branch; without one it reaches the last call and its value is lost.
        if (auto* f = dynamic_cast<const AnalyticsFloatEventModel*>(&model))
            provider->ThrowDesignEvent(name, f->Value, f->ParameterName);
        else if (auto* i = dynamic_cast<const AnalyticsIntEventModel*>(&model))
            provider->ThrowDesignEvent(name, i->Value, i->ParameterName, i->IsPurchaseEvent);
        else if (auto* s = dynamic_cast<const AnalyticsStringEventModel*>(&model))
            provider->ThrowDesignEvent(name, s->Value, s->ParameterName);
        else
            provider->ThrowDesignEvent(name);
    }
}

// The providers InstallAnalytics makes --------------------------------------------------------

namespace {

class AnalyticsLogger final : public ProviderBase {
public:
    using ProviderBase::ProviderBase;
    void ThrowDesignEvent(const std::string& eventName) override {
        Platform::Log::Info("Event {} is raised", eventName);
    }
    void ThrowDesignEvent(const std::string& eventName, float value,
                          const std::string& parameterName) override {
        LogWithValue(eventName, parameterName, FloatText(value));
    }
    // The purchase flag is not written, so a purchase looks like any other whole number in the
    // log.
    void ThrowDesignEvent(const std::string& eventName, int32_t value,
                          const std::string& parameterName, bool) override {
        LogWithValue(eventName, parameterName, std::to_string(value));
    }
    void ThrowDesignEvent(const std::string& eventName, const std::string& value,
                          const std::string& parameterName) override {
        LogWithValue(eventName, parameterName, value);
    }

private:
    // The value overloads turn their value into text first, so their log lines share one form.
    static void LogWithValue(const std::string& eventName, const std::string& parameterName,
                             const std::string& value) {
        Platform::Log::Info("Event {} with Parameter {} and Value {} is raised", eventName,
                            parameterName, value);
    }
};

// Desktop builds ask for no tracking authorization: the service starts at once.
class GameplayAnalyticsProvider final : public ProviderBase {
public:
    GameplayAnalyticsProvider(std::vector<AnalyticsEventType> types,
                              std::shared_ptr<Platform::Services::IGameAnalyticsService> service,
                              const std::string& gameKey)
        : ProviderBase(std::move(types)), _service(std::move(service)) {
        Platform::Log::Debug("<><><> Initialize in constructor");
        // The service is started in the constructor, so it is initialized before the manager can
        // pass this provider an event.
        _service->Initialize(gameKey);
    }
    void ThrowDesignEvent(const std::string& eventName) override {
        _service->AddDesignEvent(eventName);
    }
    void ThrowDesignEvent(const std::string& eventName, float value,
                          const std::string& parameterName) override {
        // The call takes a name and a number, so the parameter becomes part of the name:
        // "StartGame" with parameter "Coins" and value 50 is sent as "StartGame:Coins" with 50.
        _service->AddDesignEvent(eventName + ":" + parameterName, value);
    }
    void ThrowDesignEvent(const std::string& eventName, int32_t value,
                          const std::string& parameterName, bool) override {
        _service->AddDesignEvent(eventName + ":" + parameterName, value);
    }
    void ThrowDesignEvent(const std::string& eventName, const std::string& value,
                          const std::string& parameterName) override {
        // Text has no number to go with it, so the value itself enters the name, ahead of the
        // parameter: "WinPrize", "Gold" and "Kind" give "WinPrize:Gold:Kind". Each different text
        // thus makes a different event name.
        _service->AddDesignEvent(eventName + ":" + value + ":" + parameterName);
    }

private:
    std::shared_ptr<Platform::Services::IGameAnalyticsService> _service;
};

// Sends nothing until the dependency check has reported Available. Events raised before that are
// dropped, not queued, so those fired right after installation may not reach this service.
class AppAnalyticsProvider final : public ProviderBase,
                                   public std::enable_shared_from_this<AppAnalyticsProvider> {
public:
    AppAnalyticsProvider(std::vector<AnalyticsEventType> types,
                         std::shared_ptr<Platform::Services::IAppAnalyticsService> service)
        : ProviderBase(std::move(types)), _service(std::move(service)) {}
    // Starts the dependency check (separate from construction: it needs shared ownership).
    void Start() { Platform::Async::Forget(CheckDependencies(weak_from_this())); }
    bool IsAvailable() const {
        return _dependencyStatus == Platform::Services::DependencyStatus::Available;
    }
    void ThrowDesignEvent(const std::string& eventName) override {
        if (IsAvailable()) _service->LogEvent(Underscored(eventName));
    }
    void ThrowDesignEvent(const std::string& eventName, float value,
                          const std::string& parameterName) override {
        if (IsAvailable())
            _service->LogEvent(Underscored(eventName), parameterName, static_cast<double>(value));
    }
    void ThrowDesignEvent(const std::string& eventName, int32_t value,
                          const std::string& parameterName, bool) override {
        // The cast picks the 64-bit overload. A plain int32_t converts equally well to int64_t and
        // to double, which would leave the call ambiguous.
        if (IsAvailable())
            _service->LogEvent(Underscored(eventName), parameterName, static_cast<int64_t>(value));
    }
    void ThrowDesignEvent(const std::string& eventName, const std::string& value,
                          const std::string& parameterName) override {
        if (IsAvailable()) _service->LogEvent(Underscored(eventName), parameterName, value);
    }

private:
    // Static and given a weak pointer, so a check still in progress does not keep the provider
    // alive.
    static Platform::Async::Task<void> CheckDependencies(std::weak_ptr<AppAnalyticsProvider> self) {
        std::shared_ptr<Platform::Services::IAppAnalyticsService> service;
        // The service is held by its own pointer during the wait, while the provider is released
        // again and may be destroyed.
        if (auto s = self.lock()) service = s->_service;
        if (!service) co_return;
        const auto status = co_await service->CheckDependencies();
        // Locked a second time because the provider may have gone during the wait; the result then
        // has nowhere to be stored.
        auto s = self.lock();
        if (!s) co_return;
        // Stored before the test below, since IsAvailable reads this field. With any other status,
        // collection is not switched on and the event methods stay silent.
        s->_dependencyStatus = status;
        if (s->IsAvailable()) {
            service->SetCollectionEnabled(true);
            service->SetUncaughtExceptionsFatal(true);
        }
        Platform::Log::Debug("App analytics dependency status: {}", static_cast<int>(status));
    }

    std::shared_ptr<Platform::Services::IAppAnalyticsService> _service;
    // Starts as unavailable, which keeps the event methods closed until the check has answered.
    Platform::Services::DependencyStatus _dependencyStatus =
        Platform::Services::DependencyStatus::UnavailableUpdating;
};

} // namespace

// Attribution ---------------------------------------------------------------------------------

AttributionProvider::AttributionProvider(
    std::vector<AnalyticsEventType> types,
    std::shared_ptr<Platform::Services::IAttributionService> service)
    : ProviderBase(std::move(types)), _service(std::move(service)) {}

void AttributionProvider::SetCampaignStatus(
    std::function<void(const TrackerData&)> onDataReceived) {
    _onTrackerDataSet = std::move(onDataReceived);
    // The listener captures this copy and not the provider, so it can be called after the provider
    // is gone. An empty callback leaves just the log line.
    auto callback = _onTrackerDataSet;
    _service->SetAttributionListener([callback](const Platform::Services::Attribution& a) {
        Platform::Log::Info("Attribution: ad set {}, campaign {}, source {}", a.AdGroup, a.Campaign,
                            a.Network);
        // TrackerData is filled as network, campaign, ad group, the reverse of the order in the
        // log line above.
        if (callback) callback(TrackerData{a.Network, a.Campaign, a.AdGroup});
    });
}
void AttributionProvider::ThrowDesignEvent(const std::string& eventName) {
    _service->TrackEvent(eventName, {});
}
void AttributionProvider::ThrowDesignEvent(const std::string& eventName, float value,
                                           const std::string& parameterName) {
    // Parameters are sent as text, so numbers are converted first; the whole-number overload does
    // the same.
    _service->TrackEvent(eventName, {{parameterName, FloatText(value)}});
}
void AttributionProvider::ThrowDesignEvent(const std::string& eventName, int32_t value,
                                           const std::string& parameterName, bool purchaseEvent) {
    // A purchase is recorded as revenue with the value as its amount, and parameterName is not
    // sent. Other whole numbers go out as ordinary events.
    if (purchaseEvent)
        _service->TrackRevenue(eventName, value, "0");
    else
        _service->TrackEvent(eventName, {{parameterName, std::to_string(value)}});
}
void AttributionProvider::ThrowDesignEvent(const std::string& eventName, const std::string& value,
                                           const std::string& parameterName) {
    _service->TrackEvent(eventName, {{parameterName, value}});
}

// Wiring --------------------------------------------------------------------------------------

void InstallAnalytics(Platform::DI::Context& context, AnalyticsServices services,
                      std::shared_ptr<IAnalyticsEventNamesContainer> names,
                      std::shared_ptr<AnalyticsProvidersContainer> providers) {
    auto bus = context.Resolve<Platform::DI::SignalBus>();
    // Declared before the subscription at the end of this function, which depends on it.
    bus->DeclareSignal<AnalyticsSignal>();
    // Kept in a variable of its own type because Start is not part of the list's common interface.
    // Start also needs the shared pointer to exist already, so it cannot move into the
    // constructor.
    auto app = std::make_shared<AppAnalyticsProvider>(
        providers->GetProviderEventTypes(AnalyticsProviderType::AppAnalytics), services.app);
    app->Start();
    // Building the list creates the gameplay provider, so its service is initialized here during
    // installation and not when the manager is first resolved.
    ProviderList list{
        std::make_shared<GameplayAnalyticsProvider>(
            providers->GetProviderEventTypes(AnalyticsProviderType::GameplayAnalytics),
            services.game, services.gameKey),
        app,
        std::make_shared<AttributionProvider>(
            providers->GetProviderEventTypes(AnalyticsProviderType::Attribution),
            services.attribution)};
    // Bound for AnalyticsManager in particular. The factory below must ask with the same pair of
    // types in ResolveFor to find it. Copies of the list share the same provider objects.
    context.BindSingleInto<ProviderList, AnalyticsManager>(
        [list](Platform::DI::Context&) { return std::make_shared<ProviderList>(list); });
    context.BindSingleInto<IAnalyticsEventNamesContainer, AnalyticsManager>(
        [names](Platform::DI::Context&) { return names; });
    context.BindSingle<AnalyticsManager>([](Platform::DI::Context& c) {
        return std::make_shared<AnalyticsManager>(
            *c.ResolveFor<ProviderList, AnalyticsManager>(),
            c.ResolveFor<IAnalyticsEventNamesContainer, AnalyticsManager>());
    });
    // The context gives out the bus, and the bus keeps this callback. A strong pointer here could
    // make the two hold each other alive, so a weak one is captured.
    std::weak_ptr<Platform::DI::Context> weak = context.shared_from_this();
    bus->Subscribe<AnalyticsSignal>([weak](const AnalyticsSignal& signal) {
        auto c = weak.lock();
        // Signals that arrive after the context has gone, or that carry no model, are ignored. The
        // manager is resolved when a signal arrives, so installing does not create it.
        if (c && signal.Model) c->Resolve<AnalyticsManager>()->ThrowDesignEvent(*signal.Model);
    });
}

} // namespace Foundation::Analytics
