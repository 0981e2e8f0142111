/*
 * Makes the chat rows and fills them. The templates lay out a row's nodes and store references to
 * its parts in the row component. The factory picks the template by message type, then sets a
 * player's name, avatar, colours and text, or the wording of an action line. Player rows measure
 * their text and grow with it, while action rows keep one height until they are animated shut.
 * Setters pass over parts whose reference is empty.
 */
#include "controls/chat/MessageRow.hpp"

#include "foundation/localization/LocalizeArg.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "platform/text/TextLayout.hpp"
#include "platform/tween/Tweens.hpp"
#include "wire/records/TextLimits.hpp"

namespace Scenes::Environment {

using namespace Platform::Render;
using Platform::Scene::Node;
using namespace Platform;
namespace Look = Foundation::UiKit::Look;

void MessageRow::SetMessage(const std::string& message) {
    auto* text = _messageText.Get();
    if (!text) return;
    // Cut before the direction is chosen, so the choice rests on the text that is really shown.
    const std::string shown =
        Core::CutText(message, NetworkAdapter::Entities::TextLimits::ChatMessage);
    // A message reads in the direction of the script its writer typed it in, and a message set
    // to one side starts at its reading side.
    if (const auto rtl = Platform::Text::FirstLetterRightToLeft(shown)) {
        // Both ways are handled because a row can be edited: a Hebrew message moves a left-aligned
        // text to the right, and a later edit to Latin script moves it back. Centred text keeps
        // its place, and the vertical alignment is passed through unchanged. When no direction is
        // found, the previous one stays.
        text->SetRightToLeft(*rtl);
        const auto side = text->Horizontal();
        if (side == UI::HorizontalAlignment::Left || side == UI::HorizontalAlignment::Right)
            text->SetAlignment(*rtl ? UI::HorizontalAlignment::Right : UI::HorizontalAlignment::Left,
                               text->Vertical());
    }
    text->SetText(shown);
}

std::string MessageRow::ShownMessage() const {
    auto* text = _messageText.Get();
    return text ? text->GetText() : std::string();
}

namespace {
// A player's row: the bubble's margins and the name's line around the message, and the height of
// a row of one line.
constexpr float kRowChrome = 12 + 66 + 8;
// The chrome above adds up from the player template's offsets: 6 + 6 around the bubble, 66 above
// the message and 8 below it, 86 in all. A row of 150 thus has 64 left for text. Change these
// numbers and the offsets together.
constexpr float kRowHeight = 150;
// The chat list's width (its panel less its margins): a row measures its lines at the width the
// list gives it.
constexpr float kRowWidth = 588;
} // namespace

void PlayerMessageRow::SetMessage(const std::string& message) {
    // The text has to be in place first, since the layout measured below is that of the new text.
    MessageRow::SetMessage(message);
    auto* text = _messageText.Get();
    auto* element = GetNode().GetComponent<UI::LayoutElement>();
    if (!text || !element) return;
    // The letters keep their size; a longer message takes more lines and a taller row.
    const float height = std::max(kRowHeight, text->Layout().contentHeight + kRowChrome);
    // The list's layout group goes by the preferred height; the transform gets the same value so
    // that the two agree, and its width is kept.
    element->SetPreferredHeight(height);
    auto& t = GetNode().Transform();
    t.SetSizeDelta({t.SizeDelta().x, height});
}

void PlayerMessageRow::SetUserName(const std::string& name) {
    if (auto* text = _userNameText.Get())
        text->SetText(Core::CutText(name, NetworkAdapter::Entities::TextLimits::Name));
}

void PlayerMessageRow::SetAvatar(std::shared_ptr<Render::Sprite> avatar) {
    if (auto* image = _avatarImage.Get()) image->SetSprite(std::move(avatar));
}

void PlayerMessageRow::SetLocalPlayerStatus(bool isLocal) {
    const Color colour = isLocal ? _localPlayerBackgroundColor : _otherPlayerBackgroundColor;
    if (auto* image = _backgroundImage.Get()) image->SetColor(colour);
    // The pointer is part of the bubble: a pointer of the other colour shows as a stray patch.
    if (auto* arrow = _arrow.Get())
        if (auto* pointer = arrow->GetComponent<UI::Image>()) pointer->SetColor(colour);
}

// White is also the answer when the arrow or its image is missing.
Color PlayerMessageRow::PointerColor() const {
    auto* arrow = _arrow.Get();
    auto* pointer = arrow ? arrow->GetComponent<UI::Image>() : nullptr;
    return pointer ? pointer->GetColor() : Color::White();
}

// Hides the avatar and the pointer only. The name stays, and the bubble does not move, because its
// left offset is fixed in the template.
void PlayerMessageRow::SetSenderDataActive(bool active) {
    if (auto* panel = _avatarPanel.Get()) panel->SetActive(active);
    if (auto* arrow = _arrow.Get()) arrow->SetActive(active);
}

bool PlayerMessageRow::SenderDataActive() const {
    auto* panel = _avatarPanel.Get();
    return panel && panel->ActiveSelf();
}

std::string PlayerMessageRow::ShownUserName() const {
    auto* text = _userNameText.Get();
    return text ? text->GetText() : std::string();
}

Color PlayerMessageRow::BackgroundColor() const {
    auto* image = _backgroundImage.Get();
    return image ? image->GetColor() : Color::White();
}

Tween::TweenPtr ActionMessageRow::AnimateLayoutPreferredHeight(float preferredHeight,
                                                               std::function<void()> onComplete) {
    auto* element = _layoutElement.Get();
    if (!element) {
        // With nothing to animate the callback runs at once, so a caller that destroys the node in
        // it still gets its row removed. Nothing of the row is touched afterwards, and the caller
        // has to expect a null tween.
        if (onComplete) onComplete();
        return nullptr;
    }
    // The tween's functions hold a bare pointer to the layout element, which the template puts on
    // the same node as the row. Each asks whether the row still lives before using it.
    std::weak_ptr<Component> self = weak_from_this();
    auto tween = Tween::Tweens::To<float>(
        [self, element] { return self.expired() ? 0.0f : element->PreferredHeight(); },
        [self, element](const float& h) {
            if (!self.expired()) element->SetPreferredHeight(h);
        },
        preferredHeight, 0.5f);
    tween->SetLink(std::weak_ptr<const void>(self));
    if (onComplete) tween->OnComplete(std::move(onComplete));
    return tween;
}

OnlineRoomMessageRowFactory::OnlineRoomMessageRowFactory(
    Scene::Template playerMessageRow, Scene::Template actionMessageRow,
    std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> idSpriteContainer,
    Participant localParticipant, std::vector<Participant> participants,
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> localizationContainer)
    : _playerMessageRow(std::move(playerMessageRow)),
      _actionMessageRow(std::move(actionMessageRow)),
      _idSpriteContainer(std::move(idSpriteContainer)),
      _localParticipant(std::move(localParticipant)), _participants(std::move(participants)),
      _localizationContainer(std::move(localizationContainer)) {}

std::string
OnlineRoomMessageRowFactory::ActionText(const ChatSystem::ActionMessage& message) const {
    // The message content serves as the key for the localized format. Without a localization
    // container the content is itself the format.
    const std::string format =
        _localizationContainer
            ? _localizationContainer->GetLocalizedText(message.Content, "Action Happened")
            : message.Content;
    // A server's format that does not fit its arguments must not end the network handler.
    try {
        // The doer is the first argument and the receiver the second; a localized format has to
        // count on that order. Either may be an empty string, which is what the chat manager fills
        // in for a missing name.
        return Foundation::Localization::FormatComposite(
            format, {message.ActionDoerName, message.ActionReceiverName});
    } catch (const std::exception&) {
        // The line then appears with its format unfilled, which still leaves a row to show.
        return format;
    }
}

MessageRow* OnlineRoomMessageRowFactory::Create(const ChatSystem::MessagePtr& message,
                                                Node& parent) {
    if (auto* action = dynamic_cast<const ChatSystem::ActionMessage*>(message.get())) {
        Node& node = Scene::Instantiate(_actionMessageRow, parent, "ActionMessageRow");
        auto* row = node.GetComponent<ActionMessageRow>();
        if (!row) return nullptr;
        // Has to come before the direction is set below. SetMessage chooses one by the first
        // letter, so a line that starts with a Hebrew player name would otherwise turn
        // right-to-left in an English app.
        row->SetMessage(ActionText(*action));
        // The app words it: it reads in the direction of the app's language.
        if (auto* text = row->_messageText.Get())
            text->SetRightToLeft(_localizationContainer && _localizationContainer->IsRtl());
        return row;
    }
    if (auto* player = dynamic_cast<const ChatSystem::PlayerMessage*>(message.get())) {
        Node& node = Scene::Instantiate(_playerMessageRow, parent, "PlayerMessageRow");
        auto* row = node.GetComponent<PlayerMessageRow>();
        if (!row) return nullptr;
        // A sender who is not among the participants is shown by the raw id, with avatar 0.
        std::string name = player->SenderId;
        int32_t avatarId = 0;
        for (const auto& participant : _participants)
            if (participant.UserId == player->SenderId) {
                name = participant.Username;
                avatarId = participant.AvatarId;
                break;
            }
        row->SetUserName(name);
        if (_idSpriteContainer) row->SetAvatar(_idSpriteContainer->GetSprite(avatarId));
        // Compared by user id, so another player with the same user name does not get the local
        // player's colour.
        row->SetLocalPlayerStatus(_localParticipant.UserId == player->SenderId);
        // The height is worked out here as well, before the list has laid the row out, so it
        // depends on the width the template gave the row.
        row->SetMessage(player->Content);
        return row;
    }
    // Reached for another message type and for a null message, which fails both casts. The view
    // copes with a null row.
    return nullptr;
}

namespace {

// Rich text is off, so markup typed by a player appears as plain characters. Auto size may shrink
// the letters to 60 per cent, from 44 down to 26.4; callers that want a fixed size turn it off
// afterwards.
UI::Text& PlainText(Node& node, float size, Color color, UI::HorizontalAlignment alignment) {
    auto& text = node.AddComponent<UI::Text>();
    text.SetFontSize(size);
    text.SetColor(color);
    text.SetAlignment(alignment);
    text.SetRichText(false);
    text.SetWordWrap(true);
    text.SetAutoSize(true, size * 0.6f);
    return text;
}

} // namespace

// The row is built at its final width of 588 from the start, because SetMessage measures line
// breaks before any layout pass. The pieces hang from the top or stretch, so a taller row only
// lengthens the bubble and its message area.
Scene::Template MakePlayerMessageRowTemplate() {
    return [](Node& root) {
        root.Transform().SetSizeDelta({kRowWidth, kRowHeight});
        auto& element = root.AddComponent<UI::LayoutElement>();
        element.SetPreferredHeight(kRowHeight);
        element.SetPreferredWidth(kRowWidth);

        Node& avatarPanel = root.CreateChild("AvatarPanel");
        avatarPanel.Transform().SetAnchors({0, 1}, {0, 1});
        avatarPanel.Transform().SetPivot({0, 1});
        avatarPanel.Transform().SetAnchoredPosition({8, -8});
        avatarPanel.Transform().SetSizeDelta({84, 84});
        auto& avatar = avatarPanel.AddComponent<UI::Image>();
        avatar.SetShape(UI::ShapeKind::Circle);

        Node& bubble = root.CreateChild("Bubble");
        bubble.Transform().Stretch();
        // The avatar ends at 8 + 84 = 92, so the bubble starts 12 further right. The message
        // inside is 588 - 104 - 8 - 28 = 448 wide.
        bubble.Transform().SetOffsetMin({104, 6});
        bubble.Transform().SetOffsetMax({-8, -6});
        auto& background = Look::SlicedPanel(bubble, Color::White(), 22);

        Node& arrow = Look::Box(bubble, "Arrow", {0, 1}, {-6, -30}, {20, 20});
        // Turned by 45 degrees, the small square at the bubble's left edge becomes a point towards
        // the avatar.
        arrow.Transform().SetLocalRotationZ(45);
        auto& pointer = arrow.AddComponent<UI::Image>();
        pointer.SetRaycastTarget(false);

        // The texts at the table's smallest readable size.
        Node& name = bubble.CreateChild("UserName");
        Look::PlaceTopWide(name, 4, 62, 14);
        auto& nameText = PlainText(name, 44, Color::Hex(0xF7DC6F), UI::HorizontalAlignment::Left);
        // A long name stays on one line and shrinks instead, since the message begins at a fixed
        // distance below the top.
        nameText.SetWordWrap(false);

        Node& message = bubble.CreateChild("Message");
        message.Transform().Stretch();
        message.Transform().SetOffsetMin({14, 8});
        // The 66 above and 8 below are both counted in kRowChrome.
        message.Transform().SetOffsetMax({-14, -66});
        auto& messageText = PlainText(message, 44, Color::White(), UI::HorizontalAlignment::Left);
        // The row grows with the message (SetMessage) rather than the letters shrinking.
        messageText.SetAutoSize(false, 44);

        auto& row = root.AddComponent<PlayerMessageRow>();
        row._messageText = ComponentRef<UI::Text>(messageText);
        row._backgroundImage = ComponentRef<UI::Image>(background);
        row._arrow = NodeRef(arrow);
        row._userNameText = ComponentRef<UI::Text>(nameText);
        row._avatarImage = ComponentRef<UI::Image>(avatar);
        row._avatarPanel = NodeRef(avatarPanel);
        // The pointer takes the bubble's colour.
        pointer.SetColor(row._otherPlayerBackgroundColor);
    };
}

Scene::Template MakeActionMessageRowTemplate() {
    return [](Node& root) {
        root.Transform().SetSizeDelta({kRowWidth, 84});
        auto& element = root.AddComponent<UI::LayoutElement>();
        element.SetPreferredHeight(84);
        element.SetPreferredWidth(kRowWidth);
        auto& mask = root.AddComponent<UI::Mask>();
        (void)mask;
        Node& plate = root.CreateChild("Plate");
        plate.Transform().Stretch();
        plate.Transform().SetOffsetMin({8, 4});
        plate.Transform().SetOffsetMax({-8, -4});
        Look::SlicedPanel(plate, Color(0, 0, 0, 0.35f), 18);
        Node& message = plate.CreateChild("Message");
        message.Transform().Stretch();
        message.Transform().SetSizeDelta({-20, -4});
        // This row does not grow with its text: 84 less the plate's 8 and the inner 4 leaves 72. A
        // long line wraps and shrinks by PlainText's auto size, which is left on here.
        auto& text = PlainText(message, 44, Color::Hex(0xD5DBDB), UI::HorizontalAlignment::Center);
        auto& row = root.AddComponent<ActionMessageRow>();
        row._messageText = ComponentRef<UI::Text>(text);
        // Needed by AnimateLayoutPreferredHeight: without this reference the row would go at once
        // instead of closing. Player rows store none and look their element up on the node.
        row._layoutElement = ComponentRef<UI::LayoutElement>(element);
    };
}

} // namespace Scenes::Environment
