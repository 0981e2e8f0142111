#pragma once
// One room of the carousel: its artwork, name, players, time, entry fee and the coins and
// trophies a win brings; chained and greyed while locked. Its start button asks to enter the
// room; a room of the Plus mode first shows what the Anarchist is, once per device.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/audio/GameAudioManager.hpp"
#include "foundation/carousel/CircularScroll.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/rewards/RewardView.hpp"
#include "foundation/uikit/TextToastButton.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "menu/catalog/GameRoomCatalogAnimator.hpp"
#include "platform/di/Context.hpp"
#include "platform/scene/Injection.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/Button.hpp"
#include "rules/room/RoomMode.hpp"
#include "wire/records/InitDataRecords.hpp"

namespace Scenes::MainMenu::Catalog {

using GameRoom::RoomMode;

class GameRoomCatalog final
    : public Platform::Scene::Component,
      public Platform::Scene::IInjectable,
      public _3rd_party::Quenbrol::Scripts::CircularScrollComponent::IHangeable {
public:
    Platform::Scene::ComponentRef<Platform::UI::Image> _entryButtonImage;
    Platform::Scene::ComponentRef<Platform::UI::Image> _backgroundImage;
    Platform::Scene::ComponentRef<Platform::UI::Image> _frameImage;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _gameNameText;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _participantsCountText;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _timeText;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _entryText;
    Platform::Scene::ComponentRef<Platform::UI::Button> _startGameButton;
    Platform::Scene::NodeRef _rewardsContainer;
    Platform::Scene::ComponentRef<Foundation::UiKit::TextToastButton> _participantsToastButton;
    Platform::Scene::ComponentRef<Platform::UI::Button> _gameInfoButton;
    Platform::Scene::ComponentRef<GameRoomCatalogAnimator> gameRoomCatalogAnimator;
    Platform::Scene::ComponentRef<GameRoomCatalogLock> _gameRoomCatalogLock;
    std::vector<Platform::Scene::NodeRef> _disableOnLockObjects;
    std::vector<Platform::Scene::NodeRef> _enableOnLockObjects;
    Platform::Render::Color _grayoutColor{0.55f, 0.56f, 0.6f, 1};

    void Inject(Platform::DI::Context& container) override;
    void Init(std::shared_ptr<Foundation::Rewards::RewardView::Factory> rewardFactory,
              std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization,
              std::shared_ptr<Foundation::Dialogs::IDialogsController> dialogsController,
              std::shared_ptr<Foundation::Audio::IGameAudioPlayer> gameAudioPlayer);

    Platform::Core::Event<int32_t, RoomMode>& Clicked() { return _clicked; }

    void SetRoom(int32_t roomId, RoomMode roomMode) { _roomId = roomId, _roomMode = roomMode; }
    void SetName(const std::string& name);
    void SetSkin(std::shared_ptr<Platform::Render::Sprite> entryButtonSprite,
                 std::shared_ptr<Platform::Render::Sprite> backgroundSprite,
                 std::shared_ptr<Platform::Render::Sprite> frameSprite);
    void SetParticipantsCount(int32_t count);
    void SetTime(int32_t seconds);
    void SetEntry(int32_t entry);
    // The experience amount is not shown.
    void SetRewards(int32_t prize, int32_t xp, int32_t trophy);
    void SetLock(bool isLock, int32_t trophyToUnlock = 0);
    void SetInfoButtonActive(bool active);
    // The start button can be pressed exactly when asked for and the card is unlocked.
    void TrySetInteractable(bool isActive);
    // The chain breaks, then the card is unlocked; a card of the Plus mode gains its info.
    Platform::Async::Task<void> Unlock(Platform::Async::CancellationToken token);
    Platform::Scene::Node* GetButtonTransform() const;

    int32_t RoomId() const { return _roomId; }
    RoomMode GetRoomMode() const { return _roomMode; }
    bool IsLocked() const { return _isLocked; }
    bool IsInfoButtonActive() const;
    Foundation::Rewards::RewardView* CoinReward() const { return _coinReward.Get(); }
    Foundation::Rewards::RewardView* TrophyReward() const { return _trophyReward.Get(); }

    // IHangeable, as the carousel calls them.
    Platform::Scene::Node* GetTransform() override { return &GetNode(); }
    void DoSwipeRightAnimation() override;
    void DoSwipeLeftAnimation() override;
    void DoOnCenterAnimation() override;
    void DoOutOfCenterAnimation() override;
    void DoRestingIdlePose() override;
    void DoActiveIdlePose() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    class Factory;

    // The card: its body with the artwork, texts, rewards, start and info buttons, and the
    // chain over it.
    static Platform::Scene::Template MakeTemplate();

private:
    void OnStartClicked();
    void ShowInfoDialog();
    void OnLanguageChanged();
    void SetParticipantsToast();
    GameRoomCatalogAnimator* Animator() const { return gameRoomCatalogAnimator.Get(); }

    std::shared_ptr<Foundation::Rewards::RewardView::Factory> _rewardFactory;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
    std::shared_ptr<Foundation::Dialogs::IDialogsController> _dialogsController;
    std::shared_ptr<Foundation::Audio::IGameAudioPlayer> _gameAudioPlayer;
    Platform::Core::Event<int32_t, RoomMode> _clicked;
    int32_t _roomId = 0;
    RoomMode _roomMode = RoomMode::Classic;
    int32_t _participantsCount = 0;
    bool _isLocked = false;
    Platform::Scene::ComponentRef<Foundation::Rewards::RewardView> _coinReward;
    Platform::Scene::ComponentRef<Foundation::Rewards::RewardView> _trophyReward;
    uint64_t _startListener = 0, _infoListener = 0, _unlockListener = 0;
    Platform::Core::Subscription _languageListener;
};

// Makes a card for a room under a parent, with its skin looked up by the room's name.
class GameRoomCatalog::Factory {
public:
    using IIdSpriteGetter = Foundation::UiKit::IIdSpriteGetter;
    Factory(Platform::Scene::Template gameRoomCatalogPrefab,
            std::shared_ptr<Foundation::InitData::ILeagueDataHandler> leagueDataHandler,
            Platform::DI::Context& diContainer, std::shared_ptr<IIdSpriteGetter> entrySprites,
            std::shared_ptr<IIdSpriteGetter> backgroundSprites,
            std::shared_ptr<IIdSpriteGetter> frameSprites);

    GameRoomCatalog& Create(const NetworkAdapter::Entities::RoomsDTO& room,
                            Platform::Scene::Node& parent);
    // The trophies a win in the room brings: the league's amount weighted by the room's own
    // weight; 0 without settings.
    int32_t TrophyReward(const NetworkAdapter::Entities::RoomsDTO& room) const;

private:
    Platform::Scene::Template _gameRoomCatalogPrefab;
    std::shared_ptr<Foundation::InitData::ILeagueDataHandler> _leagueDataHandler;
    Platform::DI::Context& _diContainer;
    std::shared_ptr<IIdSpriteGetter> _entrySpriteContainer;
    std::shared_ptr<IIdSpriteGetter> _backgroundSpriteContainer;
    std::shared_ptr<IIdSpriteGetter> _frameSpriteContainer;
};

} // namespace Scenes::MainMenu::Catalog
