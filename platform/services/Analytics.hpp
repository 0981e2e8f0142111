#pragma once
// The analytics services the app's providers wrap: a game-analytics service (design events),
// an app-analytics and crash-report service (events with typed parameters, after a readiness
// check), an install-attribution service (events with text attributes, revenue, and the
// install's attribution), and the phone's tracking-authorization prompt.
//
// The desktop versions write what each service would receive to the log (at debug level)
// and keep nothing; the recording versions keep every call for tests. Service keys and app
// ids are build settings and never reach the log.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/async/Lifetime.hpp"
#include "platform/async/Task.hpp"

namespace Platform::Services {

class IGameAnalyticsService {
public:
    virtual ~IGameAnalyticsService() = default;
    virtual void Initialize(const std::string& gameKey) = 0;
    virtual void AddDesignEvent(const std::string& eventId) = 0;
    virtual void AddDesignEvent(const std::string& eventId, double value) = 0;
};

enum class DependencyStatus { Available, UnavailableUpdating, UnavailableOther };

class IAppAnalyticsService {
public:
    virtual ~IAppAnalyticsService() = default;
    virtual Async::Task<DependencyStatus> CheckDependencies() = 0;
    virtual void SetCollectionEnabled(bool enabled) = 0;
    virtual void SetUncaughtExceptionsFatal(bool fatal) = 0;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name, const std::string& parameter, double value) = 0;
    virtual void LogEvent(const std::string& name, const std::string& parameter, int64_t value) = 0;
    virtual void LogEvent(const std::string& name, const std::string& parameter,
                          const std::string& value) = 0;
};

struct Attribution {
    std::string Network; // the acquisition source
    std::string Campaign;
    std::string AdGroup; // the acquisition ad set
    bool operator==(const Attribution&) const = default;
};

class IAttributionService {
public:
    virtual ~IAttributionService() = default;
    virtual void TrackEvent(const std::string& name,
                            const std::map<std::string, std::string>& attributes) = 0;
    virtual void TrackRevenue(const std::string& name, double amount,
                              const std::string& currency) = 0;
    // The listener hears the install's attribution whenever the service learns it.
    virtual void SetAttributionListener(std::function<void(const Attribution&)> listener) = 0;
};

enum class TrackingAuthorization { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

class ITrackingAuthorizationPrompt {
public:
    virtual ~ITrackingAuthorizationPrompt() = default;
    virtual void Request(std::function<void(TrackingAuthorization)> answer) = 0;
};

// Desktop: the log says what each service would receive.
class LoggingAnalytics final : public IGameAnalyticsService,
                               public IAppAnalyticsService,
                               public IAttributionService,
                               public ITrackingAuthorizationPrompt {
public:
    LoggingAnalytics();
    ~LoggingAnalytics() override;

    void Initialize(const std::string& gameKey) override;
    void AddDesignEvent(const std::string& eventId) override;
    void AddDesignEvent(const std::string& eventId, double value) override;

    Async::Task<DependencyStatus> CheckDependencies() override;
    void SetCollectionEnabled(bool enabled) override;
    void SetUncaughtExceptionsFatal(bool fatal) override;
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const std::string& parameter, double value) override;
    void LogEvent(const std::string& name, const std::string& parameter, int64_t value) override;
    void LogEvent(const std::string& name, const std::string& parameter,
                  const std::string& value) override;

    void TrackEvent(const std::string& name,
                    const std::map<std::string, std::string>& attributes) override;
    void TrackRevenue(const std::string& name, double amount, const std::string& currency) override;
    // A desktop install is organic; the listener hears so as a step of the loop.
    void SetAttributionListener(std::function<void(const Attribution&)> listener) override;

    void Request(std::function<void(TrackingAuthorization)> answer) override;

private:
    bool _collecting = true;
    Async::Lifetime _alive;
};

// Tests: every call as a line ("design Event:Value 3"), and scripted answers.
class RecordingAnalytics final : public IGameAnalyticsService,
                                 public IAppAnalyticsService,
                                 public IAttributionService,
                                 public ITrackingAuthorizationPrompt {
public:
    void Initialize(const std::string& gameKey) override;
    void AddDesignEvent(const std::string& eventId) override;
    void AddDesignEvent(const std::string& eventId, double value) override;

    Async::Task<DependencyStatus> CheckDependencies() override;
    void SetCollectionEnabled(bool enabled) override;
    void SetUncaughtExceptionsFatal(bool fatal) override;
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const std::string& parameter, double value) override;
    void LogEvent(const std::string& name, const std::string& parameter, int64_t value) override;
    void LogEvent(const std::string& name, const std::string& parameter,
                  const std::string& value) override;

    void TrackEvent(const std::string& name,
                    const std::map<std::string, std::string>& attributes) override;
    void TrackRevenue(const std::string& name, double amount, const std::string& currency) override;
    void SetAttributionListener(std::function<void(const Attribution&)> listener) override;

    void Request(std::function<void(TrackingAuthorization)> answer) override;

    std::vector<std::string> Calls;
    DependencyStatus Status = DependencyStatus::Available;
    std::function<void(const Attribution&)> AttributionListener;
    std::function<void(TrackingAuthorization)> PendingAuthorization;
};

} // namespace Platform::Services
