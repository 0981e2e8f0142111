#pragma once
// What the project context binds for the whole run (in a fixed order, so that eager objects
// see what came before them), and the loading screen's own bindings. The referenced assets
// are filled when the app is assembled (MakeDefaultAssets) or by a test.

#include <memory>
#include <string>

#include "client/GameConfig.hpp"
#include "foundation/analytics/Analytics.hpp"
#include "foundation/audio/GameAudioManager.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/LocalizationFilesContainer.hpp"
#include "foundation/localization/LocalizationKeysContainer.hpp"
#include "foundation/multibuild/MultiBuildConfig.hpp"
#include "foundation/notice/UiNoticeCenter.hpp"
#include "foundation/rewards/RewardView.hpp"
#include "foundation/scenes/ScenesController.hpp"
#include "foundation/time/RemainTimeManager.hpp"
#include "foundation/time/TimeHandler.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "platform/audio/AudioManager.hpp"
#include "platform/di/Context.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/services/LocalNotifications.hpp"
#include "wire/config/NetworkConfig.hpp"

namespace Foundation::Wiring {

// The match table's character art and the tutorial's script data: held here for the screens
// that read them (the table and the tutorial fill them in).
class CharacterVisualContainer {};
class TutorialContainer {};

struct ProjectAssets {
    std::shared_ptr<Tavrosk::MultiBuild::MultiBuildConfig> multiBuildConfig;
    std::shared_ptr<Network::NetworkConfig> networkConfig;
    std::shared_ptr<ClientGame::GameConfig> gameConfig;
    std::shared_ptr<InitData::ClientInitDataContainer> initDataContainer;
    std::shared_ptr<UiKit::IdSpriteContainer> avatarSprites;
    std::shared_ptr<Localization::LocalizationFilesContainer> localizationContainer;
    std::shared_ptr<Localization::ChatBoxActionsLocalizationKeysContainer> chatBoxKeys;
    std::shared_ptr<UiKit::IdParticleContainer> particleContainer;
    std::shared_ptr<CharacterVisualContainer> characterVisuals;
    std::shared_ptr<TutorialContainer> tutorialContainer;
    std::shared_ptr<InitData::LeagueDataContainer> leagueContainer;
    Platform::Scene::Template blockerPanelTemplate;
    Platform::Scene::Template textToastTemplate;
    std::vector<Rewards::RewardViewTemplate> rewardViewTemplates;
    // Optional: a new RemainTimeManager is made (and kept here) when empty.
    std::shared_ptr<Time::IRemainTimeManager> remainTimeManager;
    // The server's time for TimeHandler: GameApi's time request, set by Application when it
    // installs the network services. Empty (offline, or a server given by the caller), a
    // measurement fails and the clock stays the device's.
    Time::TimeHandler::ServerTimeSource serverTime;
    std::shared_ptr<Platform::Audio::AudioManager> audio;
};

// The shipped assets: build configuration, network configuration, terms and templates, the
// avatar set, the table's particle effects, the chat-box key pools and the reward labels.
ProjectAssets MakeDefaultAssets();

// Binds the project context, eager objects created at once (TimeHandler, the blocker, the toast
// under the run's persistent objects), then the rewards' bindings.
void InstallProject(Platform::DI::Context& context, ProjectAssets& assets,
                    Platform::Scene::SceneManager& scenes);

// The loading screen's context: its dialog layer, the attribution provider for its controller
// and the local-notification service for the notification manager.
void InstallLoading(Platform::DI::Context& context);

} // namespace Foundation::Wiring
