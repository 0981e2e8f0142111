/*
 * Builds the chat panel's node tree and runs it: typed text goes trimmed to the sender, and rows
 * appear, change and vanish as the listener's events arrive. Init or Inject has to supply the
 * services before Start, which hooks up the controls and events. Rows live in a map keyed by
 * message id, and edits, deletions and the timed removal of action lines all look them up there.
 * The send button follows two flags, text present and socket connected, recomputed whenever either
 * is set. A sent message gets no row at the click; it shows once the listener reports it.
 */
#include "controls/chat/InGameChatView.hpp"

#include "foundation/uikit/ViewKit.hpp"
#include "platform/async/Log.hpp"
#include "platform/di/Context.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/tween/Tweens.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/ScrollRect.hpp"

namespace Scenes::Environment {

using namespace Platform;
using namespace Platform::Render;
using Platform::Scene::Node;
namespace Look = Foundation::UiKit::Look;

namespace {

// Tests the character that starts at byte `at` and, when it is white space, sets `width` to its
// length in bytes. On false `width` keeps its old value, so callers may read it only after true.
// `at` has to lie inside the text.
bool IsSpaceAt(const std::string& text, size_t at, size_t& width) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c == ' ' || (c >= '\t' && c <= '\r')) {
        width = 1;
        return true;
    }
    // U+00A0, the no-break space.
    if (c == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0xA0) {
        width = 2;
        return true;
    }
    return false;
}

} // namespace

// Works on UTF-8 bytes without splitting a character. For a space, "hi" and a no-break space (5
// bytes), begin moves to 1. From the end, start steps from byte 4 back to 3, a space of width 2 is
// found there, and end drops to 3, leaving "hi". Text of nothing but white space brings begin to
// the end and gives an empty string.
std::string TrimChatText(const std::string& text) {
    size_t begin = 0, width = 0;
    while (begin < text.size() && IsSpaceAt(text, begin, width))
        begin += width;
    size_t end = text.size();
    while (end > begin) {
        // Step back over one character and test it.
        size_t start = end - 1;
        // Bytes of the form 10xxxxxx continue a character, so step back to its first byte, but
        // never past begin.
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        // The space has to reach exactly to end. In malformed text a stray continuation byte may
        // follow it, as in C2 A0 80, where the width is 2 but 3 bytes remain; trimming stops there
        // rather than cutting bytes that are not white space. The width is read only after
        // IsSpaceAt has set it.
        if (!IsSpaceAt(text, start, width) || start + width != end) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

// The connection may be null: Subscribe then skips its events, _connected stays true, and the send
// button depends on the text alone.
void InGameChatView::Init(std::shared_ptr<IMessageRowFactory> messageFactory,
                          std::shared_ptr<IChatSender> chatSender,
                          std::shared_ptr<IChatListener> chatListener,
                          std::shared_ptr<Scenes::GameRoom::IConnectionEvent> connection) {
    _messageFactory = std::move(messageFactory);
    _chatSender = std::move(chatSender);
    _chatListener = std::move(chatListener);
    _connection = std::move(connection);
}

void InGameChatView::Inject(DI::Context& container) {
    Init(container.TryResolve<IMessageRowFactory>(), container.TryResolve<IChatSender>(),
         container.TryResolve<IChatListener>(),
         container.TryResolve<Scenes::GameRoom::IConnectionEvent>());
}

void InGameChatView::Start() {
    // Sender, listener and row factory are all required; the connection is not. Returning here
    // leaves the controls without handlers and the events without subscriptions.
    if (!_chatListener || !_chatSender || !_messageFactory) {
        GetNode().SetActive(false);
        return;
    }
    if (auto* side = _sideButton.Get())
        if (auto* button = side->GetComponent<UI::Button>())
            _sideClick = button->OnClick().Add([this] { OnSideButtonClicked(); });
    if (auto* send = _sendMessageButton.Get())
        _sendClick = send->OnClick().Add([this] { OnSendMessageButtonClicked(); });
    if (auto* field = _inputField.Get())
        _valueChanged = field->OnValueChanged().Add(
            [this](const std::string& text) { OnInputFiledValueChanged(text); });
    // Puts arrow and panel in the state of _sidePanelOpened along the same path as a click, so the
    // flag may be preset before Start.
    OpenSidePanel(_sidePanelOpened);
    HideNotice();
    SetSendMessageButtonInteractive(false);
    // Comes last, so that an event finds the panel, notice and button already in their starting
    // state.
    Subscribe();
}

void InGameChatView::Subscribe() {
    // The handlers capture a bare `this`. The ids are kept so that Unsubscribe can take them off
    // before the view goes away, since the listener may outlive it.
    _received = _chatListener->MessageReceived().Add(
        [this](const MessagePtr& message) { OnMessageReceived(message); });
    _edited = _chatListener->MessageEdited().Add(
        [this](const std::string& id, const std::string& content) {
            OnMessageEdited(id, content);
        });
    _deleted =
        _chatListener->MessageDeleted().Add([this](const std::string& id) { DeleteMessage(id); });
    // Sending while the room socket is down would go nowhere: the button waits for it.
    if (_connection) {
        _disconnectedId = _connection->Disconnected().Add([this] {
            _connected = false;
            RefreshSendButton();
        });
        // A first connection and a reconnection are treated alike: both only lift the block that a
        // disconnection set.
        auto back = [this] {
            _connected = true;
            RefreshSendButton();
        };
        _reconnectedId = _connection->Reconnected().Add(back);
        _connectedId = _connection->Connected().Add(back);
    }
}

void InGameChatView::Unsubscribe() {
    // OnDestroy also runs for a view that Start switched off for want of a listener, hence the
    // test.
    if (_chatListener) {
        _chatListener->MessageReceived().Remove(_received);
        _chatListener->MessageEdited().Remove(_edited);
        _chatListener->MessageDeleted().Remove(_deleted);
    }
    if (_connection) {
        _connection->Disconnected().Remove(_disconnectedId);
        _connection->Reconnected().Remove(_reconnectedId);
        _connection->Connected().Remove(_connectedId);
    }
    _received = _edited = _deleted = 0;
}

void InGameChatView::OnDestroy() {
    // Stops hide timers that finish from here on while the component object itself still exists;
    // the expired test in the timer covers the time after that.
    _shouldHideMessages = false;
    Unsubscribe();
}

void InGameChatView::OnSideButtonClicked() {
    _sidePanelOpened = !_sidePanelOpened;
    OpenSidePanel(_sidePanelOpened);
}

// Moves the arrow and panel but leaves _sidePanelOpened alone. Whoever calls this sets the flag,
// which TryShowNotice relies on to tell whether a new message is already in view.
void InGameChatView::OpenSidePanel(bool open) {
    if (open) HideNotice();
    if (auto* arrow = _arrowTransform.Get()) {
        // A second click within the half second would otherwise leave two tweens pulling the same
        // node towards different ends. The new one starts from wherever the old one stopped.
        Tween::KillTweens(*arrow);
        Tween::DOScaleY(*arrow, open ? -1.0f : 1.0f, 0.5f);
    }
    if (auto* panel = _sidePanelTransform.Get()) {
        Tween::KillTweens(*panel);
        Tween::DOAnchorPosX(*panel, open ? _posXOpenedSidePanel : _posXClosedSidePanel, 0.5f);
    }
}

void InGameChatView::HideNotice() {
    if (auto* notice = _notice.Get()) notice->SetActive(false);
}

void InGameChatView::TryShowNotice() {
    if (_sidePanelOpened) return;
    if (auto* notice = _notice.Get()) notice->SetActive(true);
}

bool InGameChatView::NoticeShown() const {
    auto* notice = _notice.Get();
    return notice && notice->ActiveSelf();
}

void InGameChatView::SetSendMessageButtonInteractive(bool interactive) {
    if (auto* button = _sendMessageButton.Get()) button->SetInteractable(interactive);
}

bool InGameChatView::SendButtonInteractable() const {
    auto* button = _sendMessageButton.Get();
    return button && button->Interactable();
}

// Keeping two flags lets the button recover by itself: with text typed, a disconnection turns it
// off and the reconnection turns it on again without another key press.
void InGameChatView::RefreshSendButton() {
    SetSendMessageButtonInteractive(_hasText && _connected);
}

void InGameChatView::OnInputFiledValueChanged(const std::string& text) {
    // Judged on the trimmed text, so a field holding only spaces counts as empty, just as the
    // click handler sees it.
    _hasText = !TrimChatText(text).empty();
    RefreshSendButton();
}

void InGameChatView::OnSendMessageButtonClicked() {
    auto* field = _inputField.Get();
    if (!field || !_chatSender) return;
    // Trimmed again because the field still holds the text as typed.
    const std::string text = TrimChatText(field->GetText());
    if (text.empty()) return;
    _chatSender->PushMessage(text);
    field->SetText("");
}

void InGameChatView::OnMessageReceived(const MessagePtr& message) {
    if (!message || !_messageFactory) return;
    // One row per id, whatever the store let through.
    if (_messageRows.count(message->MessageId)) return;
    auto* container = _messagesContainer.Get();
    if (!container) return;
    auto* row = _messageFactory->Create(message, *container);
    // The id is recorded even when the factory made no row. The empty reference keeps a repeat of
    // the message from calling the factory again, and later edits of that id do nothing.
    _messageRows[message->MessageId] =
        row ? ComponentRef<MessageRow>(*row) : ComponentRef<MessageRow>();
    // A new line brings the list back to its foot, where it shows.
    if (row)
        if (Node* list = container->Parent())
            if (auto* scroll = list->GetComponent<UI::ScrollRect>()) {
                // Remaining scroll speed would carry the list away again after the jump, so it is
                // stopped first. Position 0 is the foot because the content is anchored and
                // pivoted at the bottom.
                scroll->StopMovement();
                container->Transform().SetAnchoredPosition({0, 0});
            }
    // Action lines leave before the code below, so they neither light the notice nor break a run
    // of messages from one sender: two messages from the same player with an action line between
    // them still count as consecutive.
    if (std::dynamic_pointer_cast<const ChatSystem::ActionMessage>(message)) {
        HideMessageAfterGivenSeconds(message->MessageId, 5);
        return;
    }
    auto player = std::dynamic_pointer_cast<const ChatSystem::PlayerMessage>(message);
    if (!player) return;
    // In a run from one sender only the first row carries avatar and pointer. For senders A, A, B
    // the rows show, hide and show them. A null row fails the cast and is skipped.
    if (_lastPlayerMessage && _lastPlayerMessage->SenderId == player->SenderId)
        if (auto* playerRow = dynamic_cast<PlayerMessageRow*>(row))
            playerRow->SetSenderDataActive(false);
    _lastPlayerMessage = player;
    TryShowNotice();
}

void InGameChatView::HideMessageAfterGivenSeconds(const std::string& messageId, float seconds) {
    // Owned by the view: a view that is gone hides nothing.
    std::weak_ptr<Component> self = weak_from_this();
    auto wait = Tween::Tweens::Interval(seconds);
    wait->SetLink(std::weak_ptr<const void>(self));
    // The timer keeps the id instead of the row: if the server deletes the message within the
    // wait, DeleteMessage finds no entry and does nothing.
    wait->OnComplete([this, self, messageId] {
        // The expired test has to come first, since reading _shouldHideMessages already touches
        // the view.
        if (self.expired() || !_shouldHideMessages) return;
        DeleteMessage(messageId);
    });
}

void InGameChatView::OnMessageEdited(const std::string& messageId, const std::string& content) {
    auto it = _messageRows.find(messageId);
    if (it == _messageRows.end()) return;
    if (auto* row = it->second.Get()) row->SetMessage(content);
}

void InGameChatView::DeleteMessage(const std::string& messageId) {
    auto it = _messageRows.find(messageId);
    if (it == _messageRows.end()) return;
    // Copied before the erase, which destroys the map's own reference. The entry goes at once,
    // before any animation, so a second delete of the same id, from server or timer, stops at the
    // lookup and cannot start another closing.
    auto ref = it->second;
    _messageRows.erase(it);
    auto* row = ref.Get();
    if (!row) return;
    if (auto* action = dynamic_cast<ActionMessageRow*>(row)) {
        // The closing takes half a second, in which the whole panel may go. The callback therefore
        // holds a node reference and looks the node up again instead of keeping a pointer.
        NodeRef node(action->GetNode());
        action->AnimateLayoutPreferredHeight(0, [node] {
            if (auto* n = node.Get()) n->Destroy();
        });
        return;
    }
    // A deleted player message leaves the list too.
    row->GetNode().Destroy();
}

Scene::Template MakeInGameChatViewTemplate() {
    return [](Node& root) {
        root.Transform().Stretch();
        constexpr float width = 620, height = 1000;
        // The panel hangs from the screen's top-left corner, its tab in that corner when
        // closed: the one place at the left edge that no seat or speech box reaches at any seat
        // count (the side columns fill the edge down to the raised lower panel). The tab's
        // inner corner is well rounded: an upper-left seat's turn ring passes just below it.
        constexpr float top = 0, tabCorner = 36;
        Node& panel = root.CreateChild("SidePanel");
        panel.Transform().SetAnchors({0, 1}, {0, 1});
        panel.Transform().SetPivot({0, 1});
        panel.Transform().SetSizeDelta({width, height});
        // With the pivot on its left edge, x = -620 puts the 620 wide panel just outside the
        // screen. The side button starts at the panel's right edge, so it then stands at x = 0 and
        // stays visible.
        panel.Transform().SetAnchoredPosition({-width, -top});
        Look::SlicedPanel(panel, Color(0.08f, 0.1f, 0.14f, 0.92f), 28);

        Node& list = panel.CreateChild("Messages");
        list.Transform().Stretch();
        // The 130 below clears the input field, which ends at 20 + 96 = 116. The side margins of
        // 16 leave 620 - 32 = 588, which has to match kRowWidth in MessageRow.cpp, because player
        // rows measure their lines at that width.
        list.Transform().SetOffsetMin({16, 130});
        list.Transform().SetOffsetMax({-16, -16});
        list.AddComponent<UI::Image>().SetColor(Color(0, 0, 0, 0));
        list.AddComponent<UI::Mask>().SetShowMaskGraphic(false);
        // The rows stand on the list's foot and grow upwards: past the top they scroll away.
        Node& content = list.CreateChild("Content");
        content.Transform().SetAnchors({0, 0}, {1, 0});
        content.Transform().SetPivot({0.5f, 0});
        content.Transform().SetAnchoredPosition({0, 0});
        content.Transform().SetSizeDelta({0, 0});
        // The height follows what the layout group below asks for, the sum of the rows and gaps.
        // This is why shrinking an action row's preferred height to 0 closes its gap smoothly.
        content.AddComponent<UI::ContentSizeFitter>().SetVerticalFit(
            UI::ContentSizeFitter::FitMode::PreferredSize);
        auto& scroll = list.AddComponent<UI::ScrollRect>();
        scroll.SetHorizontal(false);
        scroll.SetContent(&content);
        scroll.SetViewport(&list);
        auto& layout = content.AddComponent<UI::VerticalLayoutGroup>();
        layout.SetChildAlignment(UI::TextAnchor::LowerCenter);
        layout.SetChildControl(true, true);
        layout.SetChildForceExpand(true, false);
        layout.SetSpacing(6);

        Node& input = panel.CreateChild("Input");
        input.Transform().SetAnchors({0, 0}, {1, 0});
        input.Transform().SetPivot({0.5f, 0});
        input.Transform().SetAnchoredPosition({-70, 20});
        // Stretched across the panel less 172, the field is 448 wide. Centred at 310 - 70 = 240 it
        // runs from 16 to 464, 20 short of the send button, which takes 484 to 604.
        input.Transform().SetSizeDelta({-172, 96});
        Look::SlicedPanel(input, Color(1, 1, 1, 0.12f), 22);
        Node& inputText = input.CreateChild("Text");
        inputText.Transform().Stretch();
        inputText.Transform().SetSizeDelta({-28, -8});
        auto& typed = inputText.AddComponent<UI::Text>();
        typed.SetFontSize(44);
        typed.SetAlignment(UI::HorizontalAlignment::Left);
        auto& field = input.AddComponent<UI::InputField>();
        field.SetTextComponent(&typed);
        field.SetCharacterLimit(200);

        Node& send = panel.CreateChild("Send");
        send.Transform().SetAnchors({1, 0}, {1, 0});
        send.Transform().SetPivot({1, 0});
        send.Transform().SetAnchoredPosition({-16, 20});
        send.Transform().SetSizeDelta({120, 96});
        auto& sendButton = Look::PlateButton(send, Color::Hex(0x27AE60), 22).button;
        Node& sendMark = send.CreateChild("Mark");
        sendMark.Transform().Stretch();
        Look::Sign(sendMark, ">", 48);

        // The side button sticks out of the panel's top-right corner.
        Node& side = panel.CreateChild("SideButton");
        side.Transform().SetAnchors({1, 1}, {1, 1});
        side.Transform().SetPivot({0, 1});
        side.Transform().SetSizeDelta({Look::SmallestTap, Look::SmallestTap});
        // The button is not stored in the view; Start fetches it from the side node.
        Look::PlateButton(side, Color::Hex(0x2E86C1), tabCorner);
        Node& arrow = side.CreateChild("Arrow");
        arrow.Transform().SetSizeDelta({60, 60});
        Look::Sign(arrow, "...", 44);
        Node& notice = Look::Box(side, "Notice", {1, 1}, {-8, -8}, {28, 28});
        Look::Disc(notice, Color::Hex(0xE74C3C));

        auto& view = root.AddComponent<InGameChatView>();
        view._sideButton = NodeRef(side);
        view._arrowTransform = NodeRef(arrow);
        view._notice = NodeRef(notice);
        view._sidePanelTransform = NodeRef(panel);
        view._posXOpenedSidePanel = 0;
        // Equal to the x the panel was placed at above, so the tween that Start runs on a closed
        // panel has no distance to cover. Change the two together.
        view._posXClosedSidePanel = -width;
        view._messagesContainer = NodeRef(content);
        view._sendMessageButton = ComponentRef<UI::Button>(sendButton);
        view._inputField = ComponentRef<UI::InputField>(field);
    };
}

} // namespace Scenes::Environment
