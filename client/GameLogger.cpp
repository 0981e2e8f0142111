/*
 * Puts each message in a colour tag and passes it to the platform log, with information and error
 * lines differing only in level.
 */
#include "client/GameLogger.hpp"

#include <fmt/core.h>

#include "platform/async/Log.hpp"

namespace ClientGame {

std::string GameLogger::ColorizeText(GameLogic::Agents::LogColor color) {
    if (color.IsEmpty) color = GameLogic::Agents::LogColor::White();
    // Each channel is padded to two digits: 255, 128, 0 gives "#FF8000".
    return fmt::format("#{:02X}{:02X}{:02X}", color.R, color.G, color.B);
}

std::string GameLogger::Line(const std::string& message, GameLogic::Agents::LogColor color) {
    return "<color=" + ColorizeText(color) + ">" + message + " </color>";
}

void GameLogger::Info(const std::string& message, GameLogic::Agents::LogColor color) {
    Platform::Log::Write(Platform::Log::Level::Info, Line(message, color));
}

// Lets callers skip building information lines nobody will see; Error has no such query.
bool GameLogger::WantsInfo() const { return Platform::Log::Wants(Platform::Log::Level::Info); }

void GameLogger::Error(const std::string& message, GameLogic::Agents::LogColor color) {
    Platform::Log::Write(Platform::Log::Level::Error, Line(message, color));
}

} // namespace ClientGame
