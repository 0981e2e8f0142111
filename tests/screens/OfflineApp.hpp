#pragma once
// The app as the screen tests and benchmarks run it: offline, every screen registered, no sound,
// and the player they sign in.

#include <memory>

#include "foundation/startup/Application.hpp"
#include "platform/audio/AudioDevice.hpp"
#include "platform/audio/AudioManager.hpp"
#include "screens/Screens.hpp"
#include "wire/config/NetworkConfig.hpp"
#include "wire/records/InitDataRecords.hpp"

namespace Testing::Screens {

inline Foundation::Startup::ApplicationOptions OfflineAppOptions() {
    Foundation::Startup::ApplicationOptions o;
    o.serverType = Network::ServerType::Offline;
    o.audio = std::make_shared<Platform::Audio::AudioManager>(
        std::make_shared<Platform::Audio::NullAudioDevice>());
    o.registerScreens = Scenes::Installers::RegisterScreens;
    o.resumeBindings = Scenes::Installers::ResumeBindings;
    return o;
}

// A player past the first steps, with coins and trophies to show.
inline NetworkAdapter::Entities::UserDto OfflinePlayer() {
    NetworkAdapter::Entities::UserDto user;
    user.user_id = "u-1";
    user.name = "Roya";
    user.coins = 500;
    user.trophy = 120;
    user.avatar_enum = 3;
    return user;
}

} // namespace Testing::Screens
