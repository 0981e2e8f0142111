#pragma once
// The table's free-text chat: a side panel with the message rows, an input field and a send
// button, opened and closed by a side button, with a dot for unseen player messages. It sends
// through IChatSender and shows what IChatListener reports; the server's action lines go 5 s
// after they arrive. Without a room chat (the match has none) it switches itself off.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "contracts/rooms/IConnectionEvent.hpp"
#include "platform/scene/Injection.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/InputField.hpp"
#include "controls/chat/ChatInterfaces.hpp"
#include "controls/chat/MessageRow.hpp"

namespace Scenes::Environment {

// The text as sent: white space (and no-break spaces) taken off both ends.
std::string TrimChatText(const std::string& text);

class InGameChatView final : public Platform::Scene::Component,
                             public Platform::Scene::IInjectable {
public:
    void Init(std::shared_ptr<IMessageRowFactory> messageFactory,
              std::shared_ptr<IChatSender> chatSender, std::shared_ptr<IChatListener> chatListener,
              std::shared_ptr<Scenes::GameRoom::IConnectionEvent> connection = nullptr);
    void Inject(Platform::DI::Context& container) override;

    void OnMessageReceived(const MessagePtr& message);
    void OnMessageEdited(const std::string& messageId, const std::string& content);
    void DeleteMessage(const std::string& messageId);

    void OnSideButtonClicked();
    void OnSendMessageButtonClicked();
    void OnInputFiledValueChanged(const std::string& text);
    void OpenSidePanel(bool open);
    void HideNotice();
    void TryShowNotice();
    void SetSendMessageButtonInteractive(bool interactive);
    void HideMessageAfterGivenSeconds(const std::string& messageId, float seconds);

    bool SidePanelOpened() const { return _sidePanelOpened; }
    bool NoticeShown() const;
    bool SendButtonInteractable() const;
    // The rows by message id, in id order.
    const std::map<std::string, ComponentRef<MessageRow>>& Rows() const { return _messageRows; }

    void Start() override;
    void OnDestroy() override;

    NodeRef _sideButton;
    NodeRef _arrowTransform;
    NodeRef _notice;
    NodeRef _sidePanelTransform;
    float _posXOpenedSidePanel = 0;
    float _posXClosedSidePanel = 0;
    NodeRef _messagesContainer;
    ComponentRef<Platform::UI::Button> _sendMessageButton;
    ComponentRef<Platform::UI::InputField> _inputField;
    bool _sidePanelOpened = false;

private:
    void Subscribe();
    void Unsubscribe();
    void RefreshSendButton();

    std::shared_ptr<IMessageRowFactory> _messageFactory;
    std::shared_ptr<IChatSender> _chatSender;
    std::shared_ptr<IChatListener> _chatListener;
    std::shared_ptr<Scenes::GameRoom::IConnectionEvent> _connection;
    std::map<std::string, ComponentRef<MessageRow>> _messageRows;
    bool _shouldHideMessages = true;
    std::shared_ptr<const ChatSystem::PlayerMessage> _lastPlayerMessage;
    bool _hasText = false;
    bool _connected = true;
    uint64_t _received = 0, _edited = 0, _deleted = 0;
    uint64_t _disconnectedId = 0, _reconnectedId = 0, _connectedId = 0;
    uint64_t _sideClick = 0, _sendClick = 0, _valueChanged = 0;
};

// The panel at the table's top-left corner, closed.
Platform::Scene::Template MakeInGameChatViewTemplate();

} // namespace Scenes::Environment
