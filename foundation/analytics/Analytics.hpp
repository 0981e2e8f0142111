/*
 * Models, routing tables and providers meet in AnalyticsManager, which is built from a provider
 * list and a names container. A model holds an event type, an optional name postfix and, in the
 * final classes, one named float, integer or string value. The manager receives it as a reference
 * to the base class, which has no accessor for that value, so the concrete class has to be found
 * at run time before the matching ThrowDesignEvent overload can be called. Each provider gets its
 * event types at construction and reports them through AvailableEventTypes.
 */
#pragma once
// Analytics: senders build an event model and fire it on the signal bus; the one manager of
// the run names the event and hands it to every provider configured for its type. The
// providers wrap the platform's analytics services. Nothing is sent until IsActive is set.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/di/Context.hpp"
#include "platform/di/SignalBus.hpp"
#include "platform/services/Analytics.hpp"

namespace Foundation::Analytics {

// The numbers are written out, so inserting a member in the middle does not shift the others. Both
// lookup containers below key their entries by this type.
enum class AnalyticsEventType : int32_t {
    StartGame = 0,
    LeaveGame = 1,
    Winner = 2,
    Loser = 3,
    WinPrize = 4,
    NotEnoughCoins = 5,
    InventoryItemBought = 6,
    InventoryItemEquipped = 7,
    WheelOfFortune = 8,
    GiftCode = 9,
    UsernameChange = 10,
    ShopPageOpened = 11,
    LeaderboardPageOpened = 12,
    ProfileButtonClick = 13,
    TutorialStepClick = 14,
    TutorialStepDialogClose = 15,
    GameHelpButton = 16,
    CardHold = 17,
    MatchMaking = 18,
    GameRoomSocket = 19,
    LeagueUp = 20,
    UseReferralCode = 21,
    SharedToFriend = 22,
    SinglePackagePurchase = 23,
    GameInit = 24,
    EndMatch = 25,
    FinishTutorial = 26,
    LeaveMatch = 27,
    StartMatch = 28,
    StartTutorial = 29
};
std::string MemberName(AnalyticsEventType type);

// Carries an event without a value. The virtual destructor lets a derived model be destroyed
// through a base pointer and makes the class polymorphic, which dynamic_cast needs to recover the
// concrete model.
class AnalyticsBaseEventModel {
public:
    explicit AnalyticsBaseEventModel(AnalyticsEventType eventType) : EventType(eventType) {}
    virtual ~AnalyticsBaseEventModel() = default;
    AnalyticsEventType EventType;
    std::string EventNamePostfix;
    // Appends without a separator, so calls add up: "_a" and then "_b" leaves "_a_b". Call it
    // before firing, because the signal exposes the model as const.
    void AddPostfixToEventName(const std::string& postfix) { EventNamePostfix += postfix; }
};

// Adds only the parameter's name; the value and its type come with the final classes below.
class AnalyticsParameteredEventModel : public AnalyticsBaseEventModel {
public:
    AnalyticsParameteredEventModel(AnalyticsEventType eventType, std::string parameterName)
        : AnalyticsBaseEventModel(eventType), ParameterName(std::move(parameterName)) {}
    std::string ParameterName;
};

class AnalyticsFloatEventModel final : public AnalyticsParameteredEventModel {
public:
    AnalyticsFloatEventModel(AnalyticsEventType t, std::string parameterName, float value)
        : AnalyticsParameteredEventModel(t, std::move(parameterName)), Value(value) {}
    float Value;
};

class AnalyticsIntEventModel final : public AnalyticsParameteredEventModel {
public:
    // The parameter name comes before the value here, the reverse of the order in the provider's
    // ThrowDesignEvent overloads.
    AnalyticsIntEventModel(AnalyticsEventType t, std::string parameterName, int32_t value,
                           bool isPurchaseEvent)
        : AnalyticsParameteredEventModel(t, std::move(parameterName)), Value(value),
          IsPurchaseEvent(isPurchaseEvent) {}
    int32_t Value;
    // Matches the purchaseEvent argument of the integer overload. The float and string models have
    // no such flag, so a purchase has to be reported as an integer.
    bool IsPurchaseEvent;
};

class AnalyticsStringEventModel final : public AnalyticsParameteredEventModel {
public:
    AnalyticsStringEventModel(AnalyticsEventType t, std::string parameterName, std::string value)
        : AnalyticsParameteredEventModel(t, std::move(parameterName)), Value(std::move(value)) {}
    std::string Value;
};

// The signal fired on the bus: the model travels by pointer so that its kind survives.
struct AnalyticsSignal {
    // Shared ownership keeps the model alive while any receiver holds the pointer, and const stops
    // one receiver from altering what the next one reads.
    std::shared_ptr<const AnalyticsBaseEventModel> Model;
};
// Fires `model` as an analytics signal when the bus declares it (tests may run without).
void FireEvent(Platform::DI::SignalBus& bus, std::shared_ptr<const AnalyticsBaseEventModel> model);

class IAnalyticsProvider {
public:
    virtual ~IAnalyticsProvider() = default;
    // Returns a reference, so the list has to live as long as the provider; ProviderBase meets
    // this by returning its own member.
    virtual const std::vector<AnalyticsEventType>& AvailableEventTypes() const = 0;
    virtual void ThrowDesignEvent(const std::string& eventName) = 0;
    // An integer passed with only three arguments also lands here and is converted to float,
    // because the integer overload needs a fourth argument.
    virtual void ThrowDesignEvent(const std::string& eventName, float value,
                                  const std::string& parameterName) = 0;
    // The fourth argument is what selects this overload. A float passed along with it would be cut
    // to a whole number.
    virtual void ThrowDesignEvent(const std::string& eventName, int32_t value,
                                  const std::string& parameterName, bool purchaseEvent) = 0;
    // Value and parameter name are both strings, so swapping them still compiles: the value comes
    // first, as in ("ShopPageOpened", "gems", "page") for a page parameter with the value gems.
    virtual void ThrowDesignEvent(const std::string& eventName, const std::string& value,
                                  const std::string& parameterName) = 0;
};
using ProviderList = std::vector<std::shared_ptr<IAnalyticsProvider>>;

class IAnalyticsEventNamesContainer {
public:
    virtual ~IAnalyticsEventNamesContainer() = default;
    virtual std::string GetEventNameByType(AnalyticsEventType type) const = 0;
};

struct AnalyticsEventTypeName {
    // The type is written with its namespace because the member takes the same name and hides it
    // inside this struct.
    Analytics::AnalyticsEventType AnalyticsEventType;
    std::string name;
};

class AnalyticsEventNamesContainer final : public IAnalyticsEventNamesContainer {
public:
    explicit AnalyticsEventNamesContainer(std::vector<AnalyticsEventTypeName> names)
        : _eventTypeNames(std::move(names)) {}
    // The shipped names: each type's member name.
    static std::shared_ptr<AnalyticsEventNamesContainer> Default();
    std::string GetEventNameByType(AnalyticsEventType type) const override;

private:
    std::vector<AnalyticsEventTypeName> _eventTypeNames;
};

enum class AnalyticsProviderType : int32_t {
    None = 0,
    Logger = 1,
    AppAnalytics = 2,
    GameplayAnalytics = 3,
    Attribution = 4
};

// A default entry belongs to None and has an empty list, so it names no event type until both
// fields are filled.
struct AnalyticsProviderEventTypes {
    AnalyticsProviderType _providerType = AnalyticsProviderType::None;
    std::vector<AnalyticsEventType> _eventTypes;
    AnalyticsProviderType GetProviderType() const { return _providerType; }
    const std::vector<AnalyticsEventType>& GetEventTypes() const { return _eventTypes; }
};

class AnalyticsProvidersContainer {
public:
    explicit AnalyticsProvidersContainer(std::vector<AnalyticsProviderEventTypes> entries)
        : _providerEventTypesContainers(std::move(entries)) {}
    // The shipped routing: every type to every provider.
    static std::shared_ptr<AnalyticsProvidersContainer> Default();
    // Returns a copy, unlike GetEventTypes above, so a provider can take the list over and later
    // changes to it do not reach this container.
    std::vector<AnalyticsEventType> GetProviderEventTypes(AnalyticsProviderType type) const;

private:
    std::vector<AnalyticsProviderEventTypes> _providerEventTypesContainers;
};

class AnalyticsManager {
public:
    AnalyticsManager(ProviderList providers, std::shared_ptr<IAnalyticsEventNamesContainer> names)
        : _analyticsProviders(std::move(providers)),
          _analyticsEventNamesContainer(std::move(names)) {}
    // Starts false for each new manager, so whoever installs analytics still has to switch it on.
    bool IsActive = false;
    // Pass the model by its base reference, not as a base copy: a copy would lose the parameter
    // name and value.
    void ThrowDesignEvent(const AnalyticsBaseEventModel& model);

private:
    ProviderList _analyticsProviders;
    std::shared_ptr<IAnalyticsEventNamesContainer> _analyticsEventNamesContainer;
};

// The base of the providers: the logger, the game-analytics, app-analytics and attribution
// providers (the first three live in Analytics.cpp; InstallAnalytics makes them).
class ProviderBase : public IAnalyticsProvider {
public:
    // The list is fixed here and has no setter, so changing a provider's routing means making a
    // new provider. Derived classes still have to implement all four ThrowDesignEvent overloads,
    // which stay pure in this base.
    explicit ProviderBase(std::vector<AnalyticsEventType> types) : _types(std::move(types)) {}
    const std::vector<AnalyticsEventType>& AvailableEventTypes() const override { return _types; }

private:
    std::vector<AnalyticsEventType> _types;
};

struct TrackerData {
    std::string AcquisitionSource;
    std::string AcquisitionCampaign;
    std::string AcquisitionAdSet;
};

class AttributionProvider final : public ProviderBase {
public:
    AttributionProvider(std::vector<AnalyticsEventType> types,
                        std::shared_ptr<Platform::Services::IAttributionService> service);
    // This is not part of IAnalyticsProvider, so a caller that wants the acquisition data needs
    // the concrete provider and cannot go through a ProviderList entry.
    void SetCampaignStatus(std::function<void(const TrackerData&)> onDataReceived);
    void ThrowDesignEvent(const std::string& eventName) override;
    void ThrowDesignEvent(const std::string& eventName, float value,
                          const std::string& parameterName) override;
    void ThrowDesignEvent(const std::string& eventName, int32_t value,
                          const std::string& parameterName, bool purchaseEvent) override;
    void ThrowDesignEvent(const std::string& eventName, const std::string& value,
                          const std::string& parameterName) override;

private:
    std::shared_ptr<Platform::Services::IAttributionService> _service;
    std::function<void(const TrackerData&)> _onTrackerDataSet;
};

// The platform services the providers wrap (one object may serve all three).
struct AnalyticsServices {
    std::shared_ptr<Platform::Services::IGameAnalyticsService> game;
    std::shared_ptr<Platform::Services::IAppAnalyticsService> app;
    std::shared_ptr<Platform::Services::IAttributionService> attribution;
    std::string gameKey;
};

// Declares the signal, binds the manager (single) with its providers and names, and routes
// the signal to the manager. Expects a SignalBus bound in `context`.
void InstallAnalytics(Platform::DI::Context& context, AnalyticsServices services,
                      std::shared_ptr<IAnalyticsEventNamesContainer> names,
                      std::shared_ptr<AnalyticsProvidersContainer> providers);

} // namespace Foundation::Analytics
