#pragma once
// How the rules engine logs. Lines carry a colour tag; the client's GameLogger writes them
// to the platform log.

#include <cstdint>
#include <memory>
#include <string>

namespace GameLogic::Agents {

// An RGB colour that may also be "empty" (the default: written as white).
struct LogColor {
    uint8_t R = 255, G = 255, B = 255;
    bool IsEmpty = true;

    static constexpr LogColor Rgb(uint8_t r, uint8_t g, uint8_t b) { return {r, g, b, false}; }
    static constexpr LogColor Empty() { return {}; }
    static constexpr LogColor White() { return Rgb(255, 255, 255); }
    static constexpr LogColor Red() { return Rgb(255, 0, 0); }
    static constexpr LogColor Yellow() { return Rgb(255, 255, 0); }
    static constexpr LogColor LawnGreen() { return Rgb(124, 252, 0); }
    static constexpr LogColor DodgerBlue() { return Rgb(30, 144, 255); }
    bool operator==(const LogColor&) const = default;
};

class IGameLogger {
public:
    virtual ~IGameLogger() = default;
    virtual void Info(const std::string& message, LogColor color = {}) = 0;
    virtual void Error(const std::string& message, LogColor color = {}) = 0;
    // Whether information lines reach anyone: a logger that drops them says so, and the
    // engine then builds none.
    virtual bool WantsInfo() const { return true; }
};

using IGameLoggerPtr = std::shared_ptr<IGameLogger>;

} // namespace GameLogic::Agents
