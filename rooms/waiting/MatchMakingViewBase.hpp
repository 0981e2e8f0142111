#pragma once
// The waiting view of the game room, shown until the match starts: one token per seat (the
// local user first, then each player the server's tracker reports, unknown seats spinning),
// the room's name and size, a countdown of the matchmaking time, rotating tips, the user's
// coins in a top bar and a close button that cancels matchmaking. When the match starts the
// view hides itself; for a made match it first takes the room's entry fee out of the coins.
//
// The rooms drive it: they receive it from MatchMakingParent. Its countdown, tips and hiding
// run on the view's own cancellation source, cancelled when the view is destroyed, so nothing
// touches it after the screen has gone.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/audio/GameAudioManager.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/rewards/RewardWidgets.hpp"
#include "foundation/topbar/MenuTopBar.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "platform/async/CancellationToken.hpp"
#include "platform/async/GameClock.hpp"
#include "platform/async/Task.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Injection.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/Button.hpp"
#include "rooms/waiting/MatchMakingTipsContainer.hpp"
#include "rooms/waiting/MatchMakingTokenView.hpp"
#include "rules/room/RoomMode.hpp"
#include "wire/records/MatchRecords.hpp"

namespace Scenes::GameRoom {

class MatchMakingViewBase : public Platform::Scene::Component, public Platform::Scene::IInjectable {
public:
    struct Widgets {
        Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> gameNameText;
        Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer>
            participantsCountText;
        Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> waitingTitle;
        Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> timerText;
        // The seats, in seat order.
        std::vector<Platform::Scene::ComponentRef<MatchMakingTokenView>> unknownTokenViews;
        Platform::Scene::ComponentRef<Foundation::Rewards::TransformDecorator> transformDecorator;
        Platform::Scene::ComponentRef<Platform::UI::Button> closeButton;
        Platform::Scene::ComponentRef<Foundation::TopBar::MenuTopBar> topBar;
        // Where the entry fee's coins fly to.
        Platform::Scene::NodeRef coinsDestination;
        // Shown while a resumption is being checked.
        Platform::Scene::NodeRef waitingToReturnToGamePanel;
        Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> tipText;
        std::shared_ptr<MatchMakingTipsContainer> tipKeysContainer;
        float tipsIntervalInSeconds = 4;
    };

    // Makes the view from the template the installer chose, through the screen's context so
    // that its injection runs.
    class Factory {
    public:
        Factory(Platform::DI::Context& container, Platform::Scene::Template viewTemplate)
            : _container(container), _template(std::move(viewTemplate)) {}
        MatchMakingViewBase& Create(Platform::Scene::Node& parent);

    private:
        Platform::DI::Context& _container;
        Platform::Scene::Template _template;
    };

    void SetWidgets(Widgets widgets) { _w = std::move(widgets); }
    const Widgets& GetWidgets() const { return _w; }

    void Inject(Platform::DI::Context& container) override;

    // Fills the first `participantsCount` seats with unknown faces and the local user's token,
    // shows the coins at once and starts the tips.
    virtual void Show(int32_t participantsCount);
    virtual int32_t GetRoomEntry() const = 0;
    virtual void AUserJoined() = 0;
    virtual void AllUsersLeft() = 0;

    // Matched: the entry fee leaves the coins (1 s), a second's pause, then the view goes;
    // otherwise it goes at once. Nothing waits for it.
    void Hide(bool matched);
    void AddParticipant(const NetworkAdapter::Entities::MatchParticipant& participant);
    void RemoveParticipant(const NetworkAdapter::Entities::MatchParticipant& participant);
    void SetWaitingToReturnGamePanelActive(bool active);
    void ClearTexts();
    void SetClosingButtonActive(bool status);
    void SetLeaveButtonInteraction(bool interactable);
    bool IsLeaveButtonInteractable() const;

    // The close button was pressed.
    Platform::Core::Event<>& Canceled() { return _canceled; }

    // Counts `timeSpan` down once a second of game time on the timer text: two days or more as
    // days, one hour or more as hours, else minutes and seconds. Callers do not await it.
    Platform::Async::Task<void> ShowTimer(Platform::Async::Duration timeSpan);
    // Each tip once per round, in random order, faded in and out. Callers do not await it.
    Platform::Async::Task<void> ShowTips();
    // The room's entry fee out of the user's coins, animated on the top bar over `duration`.
    void DecreaseEntryCoinOfPlayer(float duration);

    size_t FreeTokenCount() const { return _freeMatchMakingTokenViews.size(); }
    // The token showing `userId`, or null.
    MatchMakingTokenView* TokenOf(const std::string& userId) const;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // The derived views' own injections (their room configuration).
    virtual void InjectConfig(Platform::DI::Context&) {}
    void AddParticipantView(const std::string& userId, const std::string& username,
                            int32_t avatarId);
    // The view's running work ends with this source; a new one once it was cancelled.
    std::shared_ptr<Platform::Async::CancellationTokenSource> TokenSource();
    void ShowCount(int32_t count);

    Widgets _w;
    std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> _idSpriteGetter;
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> DataContainer;
    std::shared_ptr<Foundation::UiKit::BlockerPanel> _blockerPanel;
    std::shared_ptr<Foundation::Audio::IGameAudioPlayer> _gameAudioManager;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localization;
    RoomType _roomType = RoomType::Offline;

private:
    Platform::Async::Task<void> HideRoutine(bool matched);

    std::map<std::string, Platform::Scene::ComponentRef<MatchMakingTokenView>>
        _matchMakingTokenByUser;
    std::deque<Platform::Scene::ComponentRef<MatchMakingTokenView>> _freeMatchMakingTokenViews;
    std::vector<std::string> _cachedTipKeys;
    std::shared_ptr<Platform::Async::CancellationTokenSource> _cancellationTokenSource;
    Platform::Core::Event<> _canceled;
    Platform::Core::Event<>::ListenerId _closeListener = 0;
};

} // namespace Scenes::GameRoom
