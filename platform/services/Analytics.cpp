/*
 * Two implementations of the same four analytics interfaces. LoggingAnalytics turns a call into a
 * debug log line, while RecordingAnalytics appends a line of text to Calls, so a test can compare
 * both content and order. In the logging version the collecting flag gates the LogEvent overloads
 * alone; design events, attribution events and revenue ignore it. Callbacks differ too: the
 * logging version posts a fixed answer through its lifetime object, the recording version stores
 * the callback until the test invokes it.
 */
#include "platform/services/Analytics.hpp"

#include <fmt/format.h>

#include "platform/async/Awaitables.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"

namespace Platform::Services {

namespace {
// The map iterates in key order, so the text doesn't depend on insertion order: b=2 added before
// a=1 still gives "a=1, b=2". An empty map gives an empty string. Keys and values go in unescaped.
std::string Join(const std::map<std::string, std::string>& attributes) {
    std::string out;
    for (auto& [key, value] : attributes) {
        // Testing the output is enough to detect the first entry, since an entry adds at least its
        // "=" even when key and value are both empty.
        if (!out.empty()) out += ", ";
        out += key + "=" + value;
    }
    return out;
}
} // namespace

LoggingAnalytics::LoggingAnalytics() = default;
LoggingAnalytics::~LoggingAnalytics() = default;

// The key parameter stays unnamed, so the log line can't pick it up.
void LoggingAnalytics::Initialize(const std::string&) { Log::Debug("game analytics: initialized"); }
void LoggingAnalytics::AddDesignEvent(const std::string& eventId) {
    Log::Debug("game analytics: design event {}", eventId);
}
void LoggingAnalytics::AddDesignEvent(const std::string& eventId, double value) {
    Log::Debug("game analytics: design event {} = {}", eventId, value);
}

// The result is the constant Available, given only after one yield; callers have to await it
// rather than expect it on return.
Async::Task<DependencyStatus> LoggingAnalytics::CheckDependencies() {
    co_await Async::Yield();
    co_return DependencyStatus::Available;
}
// The flag starts out true, so events sent before the first call here are logged. Events dropped
// while it is false are not kept for later.
void LoggingAnalytics::SetCollectionEnabled(bool enabled) { _collecting = enabled; }
void LoggingAnalytics::SetUncaughtExceptionsFatal(bool fatal) {
    Log::Debug("app analytics: uncaught exceptions fatal {}", fatal);
}
void LoggingAnalytics::LogEvent(const std::string& name) {
    if (_collecting) Log::Debug("app analytics: event {}", name);
}
void LoggingAnalytics::LogEvent(const std::string& name, const std::string& parameter,
                                double value) {
    if (_collecting) Log::Debug("app analytics: event {} ({} = {})", name, parameter, value);
}
// The overloads need an exact double or int64_t: a plain int converts equally well to both, and
// such a call doesn't compile.
void LoggingAnalytics::LogEvent(const std::string& name, const std::string& parameter,
                                int64_t value) {
    if (_collecting) Log::Debug("app analytics: event {} ({} = {})", name, parameter, value);
}
void LoggingAnalytics::LogEvent(const std::string& name, const std::string& parameter,
                                const std::string& value) {
    // The quotes tell a text value from a number: the text 3 is logged as "3", the number as 3.
    if (_collecting) Log::Debug("app analytics: event {} ({} = \"{}\")", name, parameter, value);
}

void LoggingAnalytics::TrackEvent(const std::string& name,
                                  const std::map<std::string, std::string>& attributes) {
    Log::Debug("attribution: event {} [{}]", name, Join(attributes));
}
void LoggingAnalytics::TrackRevenue(const std::string& name, double amount,
                                    const std::string& currency) {
    Log::Debug("attribution: revenue {} {} {}", name, amount, currency);
}
void LoggingAnalytics::SetAttributionListener(std::function<void(const Attribution&)> listener) {
    // An empty std::function throws when called, so nothing is posted for one.
    if (!listener) return;
    // The listener is captured by value because the parameter is gone by the time the posted step
    // runs. It is posted once per registration, with campaign and ad group left empty.
    _alive.Post([listener] { listener(Attribution{"Organic", "", ""}); });
}

void LoggingAnalytics::Request(std::function<void(TrackingAuthorization)> answer) {
    // A desktop has no tracking prompt; the answer is the one a phone gives without asking.
    if (!answer) return;
    // Captured by copy for the same reason as the listener; the caller gets its answer after
    // Request has returned.
    _alive.Post([answer] { answer(TrackingAuthorization::NotDetermined); });
}

void RecordingAnalytics::Initialize(const std::string&) { Calls.push_back("initialize"); }
void RecordingAnalytics::AddDesignEvent(const std::string& eventId) {
    Calls.push_back("design " + eventId);
}
void RecordingAnalytics::AddDesignEvent(const std::string& eventId, double value) {
    // The value follows the id after a space, so 2.5 for "Level:Time" is recorded as "design
    // Level:Time 2.5".
    Calls.push_back(fmt::format("design {} {}", eventId, value));
}
// Not a coroutine: Status is read during the call and wrapped in a finished task, so a test must
// set Status before the check is made.
Async::Task<DependencyStatus> RecordingAnalytics::CheckDependencies() {
    Calls.push_back("check dependencies");
    return Async::Task<DependencyStatus>::FromResult(Status);
}
// Only the call is recorded, as "collection true" or "collection false". Events sent after a false
// are still recorded, unlike in the logging version.
void RecordingAnalytics::SetCollectionEnabled(bool enabled) {
    Calls.push_back(fmt::format("collection {}", enabled));
}
void RecordingAnalytics::SetUncaughtExceptionsFatal(bool fatal) {
    Calls.push_back(fmt::format("exceptions fatal {}", fatal));
}
void RecordingAnalytics::LogEvent(const std::string& name) { Calls.push_back("event " + name); }
void RecordingAnalytics::LogEvent(const std::string& name, const std::string& parameter,
                                  double value) {
    // The words float, int and text in these lines show which overload was chosen, which the
    // printed value alone may not reveal.
    Calls.push_back(fmt::format("event {} float {}={}", name, parameter, value));
}
void RecordingAnalytics::LogEvent(const std::string& name, const std::string& parameter,
                                  int64_t value) {
    Calls.push_back(fmt::format("event {} int {}={}", name, parameter, value));
}
void RecordingAnalytics::LogEvent(const std::string& name, const std::string& parameter,
                                  const std::string& value) {
    Calls.push_back(fmt::format("event {} text {}={}", name, parameter, value));
}
// Join sorts by key, so an expected line must list its attributes in that order, as in "track buy
// [a=1, b=2]".
void RecordingAnalytics::TrackEvent(const std::string& name,
                                    const std::map<std::string, std::string>& attributes) {
    Calls.push_back(fmt::format("track {} [{}]", name, Join(attributes)));
}
void RecordingAnalytics::TrackRevenue(const std::string& name, double amount,
                                      const std::string& currency) {
    Calls.push_back(fmt::format("revenue {} {} {}", name, amount, currency));
}
// The call is recorded even for an empty listener. A later registration replaces the earlier one,
// and nothing reaches the listener until the test calls it.
void RecordingAnalytics::SetAttributionListener(std::function<void(const Attribution&)> listener) {
    Calls.push_back("attribution listener");
    AttributionListener = std::move(listener);
}
// One answer is held at a time: a second request overwrites the first, whose callback is then
// never called from here.
void RecordingAnalytics::Request(std::function<void(TrackingAuthorization)> answer) {
    Calls.push_back("tracking prompt");
    PendingAuthorization = std::move(answer);
}

} // namespace Platform::Services
