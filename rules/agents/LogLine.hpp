#pragma once
// Information lines of the rules engine, built only when the program's log takes them, and
// then in one allocation. A match logs a line or more per decision; production switches the
// log off, and the text would be built for nobody.

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/async/Log.hpp"
#include "rules/agents/IGameLogger.hpp"

namespace GameLogic::Agents {

// Whether information lines are wanted: the log is switched on and the logger takes them.
// Error lines are always sent.
inline bool InfoLinesWanted() { return Platform::Log::IsEnabled(); }
inline bool InfoLinesWanted(const IGameLogger& logger) {
    return InfoLinesWanted() && logger.WantsInfo();
}

// A number as a line part, written as std::to_string writes it.
class LineNumber {
public:
    explicit LineNumber(int64_t value) {
        _size = static_cast<size_t>(std::to_chars(_text, _text + sizeof(_text), value).ptr - _text);
    }
    operator std::string_view() const { return {_text, _size}; }

private:
    char _text[24];
    size_t _size = 0;
};

// The parts joined into one string, allocated once.
template <typename... Parts> std::string JoinLine(const Parts&... parts) {
    const std::string_view views[] = {std::string_view(parts)...};
    size_t size = 0;
    for (auto v : views)
        size += v.size();
    std::string line;
    line.reserve(size);
    for (auto v : views)
        line.append(v);
    return line;
}

// Sends an information line joined from its parts, unless nobody would read it.
template <typename... Parts>
void LogInfo(IGameLogger& logger, LogColor color, const Parts&... parts) {
    if (!InfoLinesWanted(logger)) return;
    logger.Info(JoinLine(parts...), color);
}

} // namespace GameLogic::Agents
