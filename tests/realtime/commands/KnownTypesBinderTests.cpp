/*
 * Pins the list of type names a command may carry: a listed name binds to itself and an unlisted
 * one throws.
 */
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "realtime/commands/GameSerializer.hpp"
#include "realtime/commands/KnownTypesBinder.hpp"

using namespace Network::Game::Room::Commands::Serializer;

TEST(KnownTypesBinder, ResolvesExactlyTheClosedList) {
    const auto& names = KnownTypesBinder::KnownTypes();
    EXPECT_EQ(names.size(), 161u);
    // Equal sizes show that no name is listed twice.
    EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), 161u);
    EXPECT_EQ(KnownTypesBinder::BindToType("EndMatchTagActionDto"), "EndMatchTagActionDto");
    EXPECT_THROW(KnownTypesBinder::BindToType("card"), UnknownTypeError);
    EXPECT_THROW(KnownTypesBinder::BindToType("ExpiringCardReason"), UnknownTypeError);
}
