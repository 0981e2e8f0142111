/*
 * Passes log lines to a shared list of sinks, which starts with standard error. Two atomics hold
 * the on/off switch and the minimum level, so an unwanted line is turned away without a lock; a
 * wanted one goes to each sink on the caller's thread. A mutex guards the list alone, and the
 * capture sink guards its entries with its own.
 */
#include "platform/async/Log.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace Platform::Async::Log {
namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<ISink>> sinks{std::make_shared<TerminalSink>()};
};

// Built on first use, so logging from another file's static initialiser finds it ready.
Registry& GetRegistry() {
    static Registry registry;
    return registry;
}

} // namespace

std::atomic<bool> detail::g_enabled{true};
std::atomic<int> detail::g_minimum{static_cast<int>(Level::Info)};

std::string_view LevelName(Level level) {
    switch (level) {
    case Level::Debug:
        return "debug";
    case Level::Info:
        return "info";
    case Level::Warning:
        return "warning";
    case Level::Error:
        return "error";
    }
    return "?";
}

void TerminalSink::Write(Level level, std::string_view line) {
    // The view need not end in a null, so its length bounds the output.
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(LevelName(level).size()),
                 LevelName(level).data(), static_cast<int>(line.size()), line.data());
}

// If the file cannot be opened, `_file` stays null and Write drops its lines.
FileSink::FileSink(const std::string& path) : _file(std::fopen(path.c_str(), "a")) {}

FileSink::~FileSink() {
    if (_file) std::fclose(_file);
}

void FileSink::Write(Level level, std::string_view line) {
    if (!_file) return;
    std::fprintf(_file, "[%.*s] %.*s\n", static_cast<int>(LevelName(level).size()),
                 LevelName(level).data(), static_cast<int>(line.size()), line.data());
    // Flushed per line, so that a crash of the program does not lose lines already written.
    std::fflush(_file);
}

void CaptureSink::Write(Level level, std::string_view line) {
    std::lock_guard lock(_mutex);
    _entries.push_back({level, std::string(line)});
}

std::vector<CaptureSink::Entry> CaptureSink::Entries() const {
    std::lock_guard lock(_mutex);
    return _entries;
}

bool CaptureSink::Contains(std::string_view fragment) const {
    std::lock_guard lock(_mutex);
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const Entry& e) { return e.line.find(fragment) != std::string::npos; });
}

size_t CaptureSink::Count(Level level) const {
    std::lock_guard lock(_mutex);
    return static_cast<size_t>(std::count_if(_entries.begin(), _entries.end(),
                                             [&](const Entry& e) { return e.level == level; }));
}

void CaptureSink::Clear() {
    std::lock_guard lock(_mutex);
    _entries.clear();
}

void AddSink(std::shared_ptr<ISink> sink) {
    auto& r = GetRegistry();
    std::lock_guard lock(r.mutex);
    r.sinks.push_back(std::move(sink));
}

// Compares pointers; an unknown sink changes nothing, and one added twice goes entirely.
void RemoveSink(const std::shared_ptr<ISink>& sink) {
    auto& r = GetRegistry();
    std::lock_guard lock(r.mutex);
    r.sinks.erase(std::remove(r.sinks.begin(), r.sinks.end(), sink), r.sinks.end());
}

void SetMinimumLevel(Level level) { detail::g_minimum = static_cast<int>(level); }

void SetEnabled(bool enabled) { detail::g_enabled = enabled; }

void Write(Level level, std::string_view message) {
    if (!Wants(level)) return;
    auto& r = GetRegistry();
    // Copied so that sinks run outside the lock: one may log or change the list itself without a
    // deadlock, and stays alive if removed meanwhile.
    std::vector<std::shared_ptr<ISink>> sinks;
    {
        std::lock_guard lock(r.mutex);
        sinks = r.sinks;
    }
    for (auto& sink : sinks)
        sink->Write(level, message);
}

ScopedCapture::ScopedCapture() : _sink(std::make_shared<CaptureSink>()) { AddSink(_sink); }

ScopedCapture::~ScopedCapture() { RemoveSink(_sink); }

} // namespace Platform::Async::Log
