#pragma once
// Preset chat: short server-listed lines in up to six coloured categories. A side panel holds
// a tab per category with a button per line; a tap sends the line's id over the room socket,
// and a line the server relays shows as a short-lived bubble at the sender's seat. The three
// hubs are how the items, the panel and the online room reach each other.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "contracts/rooms/GameRoomConfigBase.hpp"
#include "contracts/rooms/IConnectionEvent.hpp"
#include "contracts/rooms/IMessageSender.hpp"
#include "contracts/rooms/IOnlineGameRoom.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/StaticEvent.hpp"
#include "platform/scene/Injection.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "realtime/commands/RoomDataModel.hpp"
#include "rules/agents/announcement/IGameAnnouncement.hpp"
#include "table/screen/GameViewPresenter.hpp"
#include "table/seats/PlayerView.hpp"

namespace Scenes::Environment::LocalPlayer {

using Platform::Scene::ComponentRef;
using Platform::Scene::NodeRef;

// The hubs: static, so they outlive the table; only enabled panels are registered.
struct OnPresetChatPanelClose : Platform::Core::StaticEvent<OnPresetChatPanelClose> {};
struct OnPresetChatMessageSend : Platform::Core::StaticEvent<OnPresetChatMessageSend, int32_t> {};
struct OnPresetChatMessageReceive
    : Platform::Core::StaticEvent<OnPresetChatMessageReceive, const std::string&, int32_t> {};

inline constexpr int kChatCategories = 6;
// Category 1 default, 2 blue, 3 green, 4 purple, 5 red, 6 yellow: the bubble's colour and its
// text's look.
struct ChatCategoryLook {
    Platform::Render::Color plate;
    Platform::Render::Color text;
    Platform::UI::FontStyle style;
};
const ChatCategoryLook& ChatLookOf(int32_t categoryId);
bool IsChatCategory(int32_t categoryId);

// A sendable line in the side panel, and the bubble at a seat.
class ChatContentItem final : public Platform::Scene::Component {
public:
    ComponentRef<Platform::UI::Button> _button;
    ComponentRef<Platform::UI::Text> _text;
    ComponentRef<Platform::UI::Text> _text2;
    ComponentRef<Platform::UI::Image> _plate;
    ComponentRef<Platform::UI::CanvasGroup> canvasGroup;
    ChatPackageDto _chatDto;

    // Keeps the line and its text; a bubble then starts going (3 s, then a 0.5 s fade). The
    // side panel's items stay (`disappears` false).
    void Setup(const ChatPackageDto& chatDto, const std::string& localizedText,
               bool disappears = true);
    void Disable();
    void DisableImmediately();
    void UpdateFontAsset(int32_t categoryId);
    void OnClick();
    void SetInteractable(bool interactable);
    std::string ShownText() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void FadeAndDestroy(float delay, float duration);
    Platform::Tween::TweenPtr _fade;
    uint64_t _click = 0;
};

// The bubble of one seat.
class ChatMessagePresenter final : public Platform::Scene::Component, public IChatMessagePresenter {
public:
    ComponentRef<Platform::UI::Graphic> text; // faded in with each bubble
    std::array<Platform::Scene::Template, kChatCategories> chatPrefabs;
    NodeRef itemPos;
    NodeRef itemsRoot;
    ComponentRef<ChatContentItem> previousItem;

    // A category outside 1..6 shows as the default one (logged).
    void ShowMessage(const ChatPackageDto& chatDto, const std::string& localizedText) override;
    void UpdateFontAsset(int32_t categoryId);
    void DisablePreviousItems();

private:
    Platform::Tween::TweenPtr _fadeOutTween;
};

class ChatTabView final : public Platform::Scene::Component {
public:
    Platform::Core::Event<ChatTabView*> OnTabSelected;
    ComponentRef<Platform::UI::Button> tabButton;
    NodeRef tabContent;
    ComponentRef<Platform::UI::Image> tabImage;
    Platform::Render::Color defaultColor = Platform::Render::Color::Hex(0x34495E);
    Platform::Render::Color activeColor = Platform::Render::Color::Hex(0x5D6D7E);
    Platform::Render::Vector2 originalPosition{0, 0};
    float moveDistance = 15;

    void SetActive(bool isActive);
    bool IsActiveTab() const { return _active; }
    void HandleTabClick();
    void AnimateTabClick();

    void Awake() override;

private:
    bool _active = false;
};

class ChatTabManager final : public Platform::Scene::Component {
public:
    std::vector<ComponentRef<ChatTabView>> chatTabs;
    ChatTabView* activeTab = nullptr;

    void HandleTabSelected(ChatTabView* tab);
    void Start() override;
};

class InGameChatSidePanelController final : public Platform::Scene::Component,
                                            public Platform::Scene::IInjectable {
public:
    using Participant = Network::Game::Room::Commands::DataModel::Participant;

    NodeRef panel;
    ComponentRef<Platform::UI::Button> sideButton;
    ComponentRef<Platform::UI::Button> bgButton;
    ComponentRef<Platform::UI::Image> bgImage;
    ComponentRef<Platform::UI::Text> sideImage;
    std::string sideOpenSprite = "<", sideCloseSprite = ">";
    Platform::Render::Vector2 hiddenPos{0, 0}, visiblePos{0, 0};
    ComponentRef<ChatTabManager> chatTabManager;
    Platform::Scene::Template contentItemPrefab;
    std::vector<NodeRef> tabContentRoots;
    bool isVisible = false;
    float openAndCloseDuration = 0.5f;

    void Init(std::shared_ptr<GameLogic::Announcement::IGameAnnouncement> gameAnnouncement,
              std::shared_ptr<Participant> localParticipant,
              std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization,
              std::shared_ptr<Scenes::GameRoom::IMessageSender> messageSender,
              std::shared_ptr<IGameViewMediator> gameViewPresenter,
              std::shared_ptr<Scenes::GameRoom::GameRoomConfigBase> roomConfig,
              std::shared_ptr<Foundation::InitData::ClientInitDataContainer> dataContainer,
              std::shared_ptr<Scenes::GameRoom::IOnlineGameRoom> onlineGameRoom,
              std::shared_ptr<Scenes::GameRoom::IConnectionEvent> connection);
    void Inject(Platform::DI::Context& container) override;

    void TogglePanel();
    void OnOpen();
    void Close();
    void OnChatMessageSend(int32_t chatId);
    void OnChatMessageReceive(const std::string& userId, int32_t chatId);
    void OnTurnHolderChanged(int32_t turnHolder, float seconds);
    void GenerateContentItems();
    std::optional<NetworkAdapter::Entities::RoomsDTO> GetRoomDto() const;
    void DimBg(float targetValue);

    // The items made, in stored order.
    const std::vector<ComponentRef<ChatContentItem>>& Items() const { return _items; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Slides the panel in or out, the backdrop dimmed and taking taps only while it is open.
    void Slide(bool open);
    void ChangeSideButtonSprite(bool isOpen);
    void SetItemsInteractable(bool interactable);
    void Deactivate();
    ChatMessagePresenter* PresenterOf(IPlayerView& seat);

    std::shared_ptr<GameLogic::Announcement::IGameAnnouncement> _gameAnnouncement;
    std::shared_ptr<Participant> _localParticipant;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
    std::shared_ptr<Scenes::GameRoom::IMessageSender> _messageSender;
    std::shared_ptr<IGameViewMediator> _gameViewPresenter;
    std::shared_ptr<Scenes::GameRoom::GameRoomConfigBase> _roomConfig;
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> _dataContainer;
    std::shared_ptr<Scenes::GameRoom::IOnlineGameRoom> _onlineGameRoom;
    std::shared_ptr<Scenes::GameRoom::IConnectionEvent> _connection;
    std::vector<ChatPackageDto> _chatPackages;
    std::vector<ComponentRef<ChatContentItem>> _items;
    bool _checked = false;
    bool _connected = true;
    std::vector<std::function<void()>> _unsubscribe;
};

// A seat that takes its bubble from the preset chat (the local controls' seat).
class IPresetChatSeat {
public:
    virtual ~IPresetChatSeat() = default;
    virtual void SetChatMessagePresenter(std::shared_ptr<IChatMessagePresenter> presenter) = 0;
};

Platform::Scene::Template MakeChatBubbleTemplate(int32_t categoryId);
Platform::Scene::Template MakeChatContentItemTemplate();
Platform::Scene::Template MakePresetChatPanelTemplate();
// Gives `seat` a bubble of its own (a child of its object), once.
ChatMessagePresenter& AddChatMessagePresenter(Platform::Scene::Node& seat,
                                              Platform::Render::Vector2 bubbleAt);

} // namespace Scenes::Environment::LocalPlayer
