#pragma once
// The one log facade of the program. The platform log of the phone maps to it.
// Sinks receive finished lines; secrets must never be passed in.

#include <fmt/core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Async::Log {

enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3 };

std::string_view LevelName(Level level);

class ISink {
public:
    virtual ~ISink() = default;
    virtual void Write(Level level, std::string_view line) = 0;
};

// Writes to standard error.
class TerminalSink final : public ISink {
public:
    void Write(Level level, std::string_view line) override;
};

// Appends to a file, one line per entry.
class FileSink final : public ISink {
public:
    explicit FileSink(const std::string& path);
    ~FileSink() override;
    void Write(Level level, std::string_view line) override;

private:
    std::FILE* _file = nullptr;
};

// Keeps lines in memory for tests to assert on.
class CaptureSink final : public ISink {
public:
    struct Entry {
        Level level;
        std::string line;
    };
    void Write(Level level, std::string_view line) override;
    std::vector<Entry> Entries() const;
    bool Contains(std::string_view fragment) const;
    size_t Count(Level level) const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<Entry> _entries;
};

void AddSink(std::shared_ptr<ISink> sink);
void RemoveSink(const std::shared_ptr<ISink>& sink);
// Lines below this level are dropped (Info by default).
void SetMinimumLevel(Level level);
// The whole log on or off (production builds switch it off at start).
void SetEnabled(bool enabled);

namespace detail {
extern std::atomic<bool> g_enabled;
extern std::atomic<int> g_minimum;
} // namespace detail
inline bool IsEnabled() { return detail::g_enabled.load(std::memory_order_relaxed); }
// Whether a line of `level` would be written: lines nobody takes are not even formatted.
inline bool Wants(Level level) {
    return IsEnabled() &&
           static_cast<int>(level) >= detail::g_minimum.load(std::memory_order_relaxed);
}

void Write(Level level, std::string_view message);

// Formats only when the line is wanted.
template <typename... Args>
void WriteAt(Level level, fmt::format_string<Args...> f, Args&&... args) {
    if (Wants(level)) Write(level, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args> void Debug(fmt::format_string<Args...> f, Args&&... args) {
    WriteAt(Level::Debug, f, std::forward<Args>(args)...);
}
template <typename... Args> void Info(fmt::format_string<Args...> f, Args&&... args) {
    WriteAt(Level::Info, f, std::forward<Args>(args)...);
}
template <typename... Args> void Warning(fmt::format_string<Args...> f, Args&&... args) {
    WriteAt(Level::Warning, f, std::forward<Args>(args)...);
}
template <typename... Args> void Error(fmt::format_string<Args...> f, Args&&... args) {
    WriteAt(Level::Error, f, std::forward<Args>(args)...);
}

// Installs a capture sink for the lifetime of the object (tests).
class ScopedCapture {
public:
    ScopedCapture();
    ~ScopedCapture();
    ScopedCapture(const ScopedCapture&) = delete;
    ScopedCapture& operator=(const ScopedCapture&) = delete;
    CaptureSink& Sink() { return *_sink; }

private:
    std::shared_ptr<CaptureSink> _sink;
};

} // namespace Platform::Async::Log

namespace Platform {
// The log is everybody's: callers write Platform::Log::Info(...).
namespace Log = Async::Log;
} // namespace Platform
