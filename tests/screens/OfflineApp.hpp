#pragma once
// The app as the screen tests and benchmarks run it: offline, every screen registered, no sound.

#include <memory>

#include "foundation/startup/Application.hpp"
#include "platform/audio/AudioDevice.hpp"
#include "platform/audio/AudioManager.hpp"
#include "screens/Screens.hpp"
#include "wire/config/NetworkConfig.hpp"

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

} // namespace Testing::Screens
