#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/device/ScreenAwake.hpp"

using namespace Platform::Device;

// With a (dummy) video driver, as in a window: the screen saver is off exactly while a lease
// lives, and back as it was after the last one.
TEST(ScreenAwakeTest, TheScreenSaverIsOffWhileAnyLeaseLives) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_EnableScreenSaver();
    {
        auto room = ScreenAwake::KeepAwake();
        EXPECT_TRUE(ScreenAwake::IsKeptAwake());
        EXPECT_FALSE(SDL_IsScreenSaverEnabled());
        auto second = ScreenAwake::KeepAwake();
        room.Release();
        room.Release();
        EXPECT_FALSE(SDL_IsScreenSaverEnabled()) << "another lease still holds it";
        ScreenAwake::Lease moved = std::move(second);
        EXPECT_FALSE(second.IsHeld());
        EXPECT_TRUE(moved.IsHeld());
    }
    EXPECT_FALSE(ScreenAwake::IsKeptAwake());
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());

    // A saver the user had off stays off.
    SDL_DisableScreenSaver();
    ScreenAwake::KeepAwake().Release();
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(ScreenAwakeTest, WithoutAWindowOnlyTheCountChanges) {
    auto lease = ScreenAwake::KeepAwake();
    EXPECT_TRUE(ScreenAwake::IsKeptAwake());
    lease = ScreenAwake::Lease();
    EXPECT_FALSE(ScreenAwake::IsKeptAwake());
}
