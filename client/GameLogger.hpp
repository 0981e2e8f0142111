#pragma once
// The rules engine's and the client's log: each line wrapped in a colour tag,
// "<color=#RRGGBB>message </color>", at the platform log's information or error level.

#include <string>

#include "rules/agents/IGameLogger.hpp"

namespace ClientGame {

class GameLogger final : public GameLogic::Agents::IGameLogger {
public:
    void Info(const std::string& message, GameLogic::Agents::LogColor color = {}) override;
    void Error(const std::string& message, GameLogic::Agents::LogColor color = {}) override;
    // Only while the platform log writes information lines.
    bool WantsInfo() const override;

    // "#RRGGBB" in upper-case hexadecimal; the empty colour is white.
    static std::string ColorizeText(GameLogic::Agents::LogColor color);
    static std::string Line(const std::string& message, GameLogic::Agents::LogColor color);
};

} // namespace ClientGame
