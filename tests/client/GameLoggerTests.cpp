/*
 * Captures the log and checks that GameLogger puts the message and one trailing space inside a
 * colour tag, white unless a colour is given.
 */
#include <gtest/gtest.h>

#include "Fixtures.hpp"
#include "client/GameLogger.hpp"
#include "platform/async/Log.hpp"

using namespace ClientTest;
using namespace ClientGame;
using GameLogic::Agents::LogColor;

namespace {

TEST(GameLogger, WrapsEveryLineInItsColourTag) {
    Platform::Log::ScopedCapture log;
    GameLogger logger;
    logger.Info("a");
    logger.Error("a");
    logger.Info("waiting", LogColor::Yellow());
    logger.Info("relayed", LogColor::DodgerBlue());
    auto entries = log.Sink().Entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].line, "<color=#FFFFFF>a </color>");
    EXPECT_EQ(entries[0].level, Platform::Log::Level::Info);
    // Info and Error write the same white text, so the entry's level is what tells them apart.
    EXPECT_EQ(entries[1].line, "<color=#FFFFFF>a </color>");
    EXPECT_EQ(entries[1].level, Platform::Log::Level::Error);
    EXPECT_EQ(entries[2].line, "<color=#FFFF00>waiting </color>");
    EXPECT_EQ(entries[3].line, "<color=#1E90FF>relayed </color>");
}

} // namespace
