#pragma once
// The rows of the in-game chat: a player's line (name, avatar, a bubble coloured for the local
// player or another) and a server's action line, which collapses away. Rows are made by a
// factory; the online room's factory names the sender from the match's participants.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/chat/Message.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "platform/render/Color.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/tween/Tween.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/Text.hpp"
#include "realtime/commands/RoomDataModel.hpp"

namespace Scenes::Environment {

using Platform::Scene::ComponentRef;
using Platform::Scene::NodeRef;

class IMessageRow {
public:
    virtual ~IMessageRow() = default;
    virtual void SetMessage(const std::string& message) = 0;
};

class MessageRow : public Platform::Scene::Component, public IMessageRow {
public:
    // Messages are users' or server's texts: the row reads no markup in them, and shows at most
    // a chat message's length of them (names: a name's).
    void SetMessage(const std::string& message) override;
    std::string ShownMessage() const;

    ComponentRef<Platform::UI::Text> _messageText;
};

class PlayerMessageRow final : public MessageRow {
public:
    // Also fits the row's height to the message's lines.
    void SetMessage(const std::string& message) override;
    void SetUserName(const std::string& name);
    void SetAvatar(std::shared_ptr<Platform::Render::Sprite> avatar);
    void SetLocalPlayerStatus(bool isLocal);
    // The avatar panel and the bubble's pointer, together.
    void SetSenderDataActive(bool active);
    bool SenderDataActive() const;
    std::string ShownUserName() const;
    Platform::Render::Color BackgroundColor() const;
    Platform::Render::Color PointerColor() const;

    ComponentRef<Platform::UI::Image> _backgroundImage;
    Platform::Render::Color _localPlayerBackgroundColor = Platform::Render::Color::Hex(0x2E86C1);
    Platform::Render::Color _otherPlayerBackgroundColor = Platform::Render::Color::Hex(0x3B4252);
    NodeRef _arrow;
    ComponentRef<Platform::UI::Text> _userNameText;
    ComponentRef<Platform::UI::Image> _avatarImage;
    NodeRef _avatarPanel;
};

class ActionMessageRow final : public MessageRow {
public:
    // Tweens the row's preferred height over 0.5 s, then calls `onComplete` (may be empty).
    Platform::Tween::TweenPtr AnimateLayoutPreferredHeight(float preferredHeight,
                                                           std::function<void()> onComplete);

    ComponentRef<Platform::UI::LayoutElement> _layoutElement;
};

class IMessageRowFactory {
public:
    virtual ~IMessageRowFactory() = default;
    // The row of `message` made as the last child of `parent`; none for a kind it has no row
    // for.
    virtual MessageRow* Create(const ChatSystem::MessagePtr& message,
                               Platform::Scene::Node& parent) = 0;
};

class OnlineRoomMessageRowFactory final : public IMessageRowFactory {
public:
    using Participant = Network::Game::Room::Commands::DataModel::Participant;

    OnlineRoomMessageRowFactory(
        Platform::Scene::Template playerMessageRow, Platform::Scene::Template actionMessageRow,
        std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> idSpriteContainer,
        Participant localParticipant, std::vector<Participant> participants,
        std::shared_ptr<Foundation::Localization::ILocalizationContainer> localizationContainer);

    MessageRow* Create(const ChatSystem::MessagePtr& message,
                       Platform::Scene::Node& parent) override;

    // The action line: the key's text used as a format of the doer's and the receiver's names;
    // a format it cannot fill shows the text as it stands.
    std::string ActionText(const ChatSystem::ActionMessage& message) const;

private:
    Platform::Scene::Template _playerMessageRow;
    Platform::Scene::Template _actionMessageRow;
    std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> _idSpriteContainer;
    Participant _localParticipant;
    std::vector<Participant> _participants;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
};

Platform::Scene::Template MakePlayerMessageRowTemplate();
Platform::Scene::Template MakeActionMessageRowTemplate();

} // namespace Scenes::Environment
