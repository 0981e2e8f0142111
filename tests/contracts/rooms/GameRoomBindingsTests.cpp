// Every caller opens the game room the same way; the friendly room's context holds no
// NormalRoomConfig, which is how the room tells the two kinds apart.
#include <gtest/gtest.h>

#include "contracts/rooms/GameRoomBindings.hpp"
#include "contracts/rooms/PwfRoomConfig.hpp"

using namespace Scenes::GameRoom;

// Runs the bindings for three callers and looks up what a room would ask for. The first two rows
// use the same class with different types, so the room type alone does not decide whether a normal
// configuration is found.
TEST(GameRoomBindings, BindTheConfigurationItsTypeAndModeAndANormalConfigAlsoAsItself) {
    struct Case {
        const char* caller;
        std::shared_ptr<GameRoomConfigBase> config;
        RoomType type;
        RoomMode mode;
        bool normal;
    };
    const Case cases[] = {
        {"catalog room",
         std::make_shared<NormalRoomConfig>(RoomType::Online, std::chrono::seconds(40), 7,
                                            RoomMode::Plus),
         RoomType::Online, RoomMode::Plus, true},
        {"offline room",
         std::make_shared<NormalRoomConfig>(RoomType::Offline, NormalRoomConfig::NoTimeout,
                                            NormalRoomConfig::NoRoomId, RoomMode::Classic),
         RoomType::Offline, RoomMode::Classic, true},
        {"friendly match",
         std::make_shared<PwfRoomConfig>(RoomType::Pwf, PwfMatchConfig("AB12", "t1", {}, {}), true,
                                         RoomMode::Classic),
         RoomType::Pwf, RoomMode::Classic, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caller);
        // A new context for each case, so a NormalRoomConfig bound for an earlier row can't be
        // found in the friendly one.
        auto context = Platform::DI::Context::CreateProject();
        GameRoomBindings(c.config)(*context);
        // Compares pointers: the context must hand out the caller's own object, not an equal copy.
        EXPECT_EQ(context->Resolve<GameRoomConfigBase>(), c.config);
        EXPECT_EQ(*context->Resolve<RoomType>(), c.type);
        EXPECT_EQ(*context->Resolve<RoomMode>(), c.mode);
        // The friendly row expects nothing here, so the lookup has to be one that may come back
        // empty.
        auto normal = context->TryResolve<NormalRoomConfig>();
        EXPECT_EQ(normal != nullptr, c.normal);
        if (normal) {
            EXPECT_EQ(std::static_pointer_cast<GameRoomConfigBase>(normal), c.config);
        }
    }
}
