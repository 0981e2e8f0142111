/*
 * Turns likes reported by the room into a stack of animated notifications. The handler listens
 * while enabled, drops the local user's own likes and words the text; the group queues that text
 * and creates one notification per delay, each in a slot of its own; the notification slides in,
 * glows, fades and reports its end, on which the group removes the oldest entry. The layout
 * arranges the slots, not the notifications, so the stack can change at once while the visible
 * plates glide after it. Initialize has to run before Start, which slides the plate back from the
 * offset set there.
 */
#include "table/endorsements/LikeNotifications.hpp"

#include "foundation/localization/LocalizeArg.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "platform/di/Context.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/tween/Tweens.hpp"
#include "platform/ui/Layout.hpp"
#include "realtime/commands/RoomDataModel.hpp"

namespace Scenes::Environment {

using namespace Platform;
using namespace Platform::Render;
using Platform::Scene::Node;
using namespace Foundation::Localization;

// EndorsementNotification

void EndorsementNotification::Initialize(Node& container, const std::string& notificationText,
                                         std::function<void()> onComplete) {
    // Kept so that the notification can find its slot again after AnimatePosition has taken it
    // out.
    _containerTransform = NodeRef(container);
    // Invisible at first; Start fades it in while it slides.
    if (auto* group = canvasGroup.Get()) group->SetAlpha(0);
    Node& self = GetNode();
    // False drops the old world placement; position and scale are then set relative to the slot.
    self.SetParent(&container, false);
    self.Transform().SetLocalPosition({0, 0});
    self.Transform().SetLocalScale(1);
    const Vector2 at = self.Transform().Position();
    // Shifted in world space from the slot's centre. Start tweens the local position back to 0, so
    // this offset is the whole length of the slide.
    self.Transform().SetPosition({at.x + slideInFrom, at.y});
    if (auto* text = notificationTextComponent.Get()) {
        // Laid out in the reading direction of the language the line is worded in.
        if (auto* localizer = text->GetNode().GetComponent<RtlTmpLocalizer>())
            localizer->SetTextWithoutLocalization(notificationText);
        else
            text->SetText(notificationText);
    }
    _life = Tween::Sequence::Create();
    // The link is a weak pointer, so the sequence does not keep the component alive.
    _life->SetLink(std::weak_ptr<const void>(weak_from_this()));
    // The 3 s count from here, not from the end of the slide: with the fade the life lasts about 4
    // s, of which the first 0.5 s are the slide.
    _life->AppendInterval(3);
    if (auto* group = canvasGroup.Get()) _life->Append(Tween::DOFade(*group, 0.0f, 1.0f));
    std::weak_ptr<Component> weak = weak_from_this();
    _life->OnComplete([this, weak, onComplete = std::move(onComplete)] {
        // Stops a move still under way before the owner is told. The weak pointer is tested first
        // because _tween is a member and the component may be gone.
        if (!weak.expired() && _tween) _tween->Kill();
        if (onComplete) onComplete();
    });
}

void EndorsementNotification::Start() {
    if (auto* group = canvasGroup.Get()) Tween::DOFade(*group, 1.0f, 0.5f);
    std::weak_ptr<Component> weak = weak_from_this();
    _tween = Tween::DOLocalMove(GetNode(), {0, 0}, 0.5f)->SetEase(Tween::Ease::OutBack).Self();
    // The glow waits for the slide to arrive; if the move is killed earlier to make room for
    // another, its end is not what leads on to the glow.
    _tween->OnComplete([this, weak] {
        if (!weak.expired()) DoGlowSequence();
    });
}

// Gives the glow the same rectangle as the content. Copying the values is enough because the
// template makes both children of one root; under different parents the same numbers would mean
// different places.
void EndorsementNotification::FixGlowRect() {
    auto* glow = glowTransform.Get();
    auto* content = contentRectTransform.Get();
    if (!glow || !content) return;
    auto& to = glow->Transform();
    const auto& from = content->Transform();
    to.SetAnchors(from.AnchorMin(), from.AnchorMax());
    to.SetPivot(from.Pivot());
    to.SetAnchoredPosition(from.AnchoredPosition());
    to.SetSizeDelta(from.SizeDelta());
}

// Plays once after the slide and takes 0.9 s: shine from 0 to 0.5, glow in from 0 to 0.3, plate up
// to 1.05 by 0.2 and down to 0.95 by 0.5, a pause, then back to 1 from 0.7 to 0.9. All parts are
// inserted at absolute times, so changing one duration does not shift the others.
void EndorsementNotification::DoGlowSequence() {
    // Start values are set before the tweens are built: the glow begins transparent and at double
    // size, then shrinks to 0.7 as it appears.
    if (auto* image = glowImage.Get()) image->SetColor(Color(1, 1, 1, 0));
    if (auto* glow = glowObject.Get()) glow->SetActive(true);
    if (auto* glow = glowTransform.Get()) glow->Transform().SetLocalScale(2);
    if (auto* shine = shineTransform.Get())
        shine->Transform().SetLocalPosition({shineStartOffset, 0});
    FixGlowRect();
    auto sequence = Tween::Sequence::Create();
    sequence->SetLink(std::weak_ptr<const void>(weak_from_this()));
    if (auto* shine = shineTransform.Get())
        sequence->Insert(0, Tween::DOLocalMove(*shine, {shineEndOffset, 0}, 0.5f));
    if (auto* image = glowImage.Get()) sequence->Insert(0, Tween::DOFade(*image, 1.0f, 0.3f));
    if (auto* glow = glowTransform.Get()) sequence->Insert(0, Tween::DOScale(*glow, 0.7f, 0.3f));
    sequence->Insert(0, Tween::DOScale(GetNode(), 1.05f, 0.2f));
    sequence->Insert(0.2, Tween::DOScale(GetNode(), 0.95f, 0.3f));
    // A copy of the reference goes into the callback, which therefore needs no access to this
    // component.
    NodeRef glow = glowObject;
    sequence->InsertCallback(0.5, [glow] {
        if (auto* node = glow.Get()) node->SetActive(false);
    });
    // Ends on exactly 1, the scale Initialize set, so the pulse leaves no lasting change.
    sequence->Insert(0.7,
                     Tween::DOScale(GetNode(), 1.0f, 0.2f)->SetEase(Tween::Ease::OutBounce).Self());
}

void EndorsementNotification::AnimatePosition() {
    auto* slot = _containerTransform.Get();
    if (!slot) return;
    // Out of the slot while the stack lays itself out again, so the change does not move it.
    Node* stack = slot->Parent();
    // In the template this is the root above the layout group. A stack without a parent has to
    // hold the notification itself.
    Node* holder = stack && stack->Parent() ? stack->Parent() : stack;
    // True keeps the place on screen while the parent changes, so nothing jumps.
    if (holder) GetNode().SetParent(holder, true);
    // Two updates give the layout time to place the slots. A further call during the wait starts
    // the count again.
    _framesToReturn = 2;
}

void EndorsementNotification::Update(const Scene::FrameInfo&) {
    if (_framesToReturn < 0) return;
    // Counts 2, 1, 0: the first update after AnimatePosition only waits, the second one goes on to
    // the return. -1 means no return is pending.
    if (--_framesToReturn > 0) return;
    _framesToReturn = -1;
    auto* slot = _containerTransform.Get();
    if (!slot) return;
    GetNode().SetParent(slot, true);
    // The earlier move must stop first, or two tweens would pull at the same position.
    if (_tween) _tween->Kill();
    // Aims at the slot's world position as it is now, after the layout has moved it.
    _tween = Tween::DOMove(GetNode(), slot->Transform().Position(), 0.5f)
                 ->SetEase(Tween::Ease::OutBack)
                 .Self();
}

std::string EndorsementNotification::ShownText() const {
    auto* text = notificationTextComponent.Get();
    return text ? text->GetText() : std::string();
}

// AnimatedVerticalGroup

void AnimatedVerticalGroup::AddNotification(const std::string& notificationText, bool isOwner) {
    _tasks.push_back({notificationText, isOwner});
}

// Spaces out the creations. With a delay of 0.5 s, three likes arriving together on an idle group
// appear at about 0, 0.5 and 1 s.
void AnimatedVerticalGroup::Update(const Scene::FrameInfo& frame) {
    _creationTimer -= frame.deltaTime;
    if (_creationTimer > 0) return;
    // Idle time is not saved up: without this reset a long quiet spell would leave the timer far
    // below 0 and let the next likes appear in a burst.
    _creationTimer = 0;
    if (_tasks.empty()) return;
    auto next = std::move(_tasks.front());
    // Taken off the queue before the creation, so an entry that yields no notification is not
    // tried again.
    _tasks.pop_front();
    CreateItem(next.text, next.isOwner);
    _creationTimer += creationDelay;
}

// Makes a slot and a notification inside it, and returns null when a template or the parent is
// absent.
EndorsementNotification* AnimatedVerticalGroup::CreateItem(const std::string& text, bool isOwner) {
    if (audio) audio->PlaySound(Foundation::Audio::AudioLibrarySounds::LikeOtherNotifSoundObject);
    // Must come before the new slot is made: the older notifications leave their slots first, so
    // the layout change does not drag them along.
    for (auto& ref : _items)
        if (auto* item = ref.Get()) item->AnimatePosition();
    Node* parent = parentTransform.Get();
    if (!parent || !notificationContainerPrefab) return nullptr;
    Node& slot = Scene::Instantiate(notificationContainerPrefab, *parent, "Slot");
    const auto& prefab = isOwner ? selfNotificationContainerPrefab : notificationPrefab;
    if (!prefab) return nullptr;
    Node& node = Scene::Instantiate(prefab, slot, "Notification");
    auto* notification = node.GetComponent<EndorsementNotification>();
    if (!notification) return nullptr;
    std::weak_ptr<Component> weak = weak_from_this();
    // The callback runs seconds later, so it checks that the group still exists before using it.
    notification->Initialize(slot, text, [this, weak] {
        if (!weak.expired()) RemoveLastItem();
    });
    // Added at the back, which keeps the oldest at the front for RemoveLastItem.
    _items.emplace_back(*notification);
    return notification;
}

// Removes the front entry, the oldest one. That is the one whose life has ended, because
// notifications are created in order and all run the same timeline; giving them different
// durations would remove the wrong one.
void AnimatedVerticalGroup::RemoveLastItem() {
    if (_items.empty()) return;
    auto oldest = _items.front();
    _items.pop_front();
    if (auto* item = oldest.Get()) {
        // The slot goes first and normally takes the notification with it. One that is outside its
        // slot at this moment survives that, hence the second look through the reference.
        if (auto* slot = item->GetParent()) slot->Destroy();
        if (auto* still = oldest.Get()) still->GetNode().Destroy();
    }
}

void AnimatedVerticalGroup::ClearItems() {
    if (auto* parent = parentTransform.Get()) {
        // A copy of the list, since destroying children can change the parent's own list during
        // the loop.
        const auto children = parent->Children();
        for (auto& child : children)
            child->Destroy();
    }
    _items.clear();
}

// ToastNotificationHandler

void ToastNotificationHandler::Init(
    std::shared_ptr<Scenes::GameRoom::IOnlineGameRoom> onlineGameRoom,
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization,
    std::string localUserId, std::shared_ptr<GameLogic::Agents::IGameManagerMediator> mediator) {
    _onlineGameRoom = std::move(onlineGameRoom);
    _localizationContainer = std::move(localization);
    _localUserId = std::move(localUserId);
    _gameManagerMediator = std::move(mediator);
}

void ToastNotificationHandler::Inject(DI::Context& c) {
    using Network::Game::Room::Commands::DataModel::Participant;
    // Without a local participant the id stays empty, and IsOwner then matches nobody.
    auto local = c.TryResolve<Participant>();
    Init(c.TryResolve<Scenes::GameRoom::IOnlineGameRoom>(),
         c.TryResolve<Foundation::Localization::ILocalizationContainer>(),
         local ? local->UserId : std::string(),
         c.TryResolve<GameLogic::Agents::IGameManagerMediator>());
    // A player that was already set on the group is kept.
    if (auto* group = notificationContainer.Get(); group && !group->audio)
        group->audio = c.TryResolve<Foundation::Audio::IGameAudioPlayer>();
}

// Needs the room to be set by now, as Init itself does not subscribe.
void ToastNotificationHandler::OnEnable() {
    if (!_onlineGameRoom) return;
    // The lambda holds a bare this, so OnDisable has to remove it before the handler goes away.
    _listener = _onlineGameRoom->OnServerLikeRecievedAction().Add(
        [this](std::string liker, std::string likee) { OnServerLikeRecieved(liker, likee); });
}

void ToastNotificationHandler::OnDisable() {
    if (_onlineGameRoom && _listener)
        _onlineGameRoom->OnServerLikeRecievedAction().Remove(_listener);
    // 0 stands for no subscription, which makes a second disable harmless.
    _listener = 0;
}

void ToastNotificationHandler::OnServerLikeRecieved(const std::string& liker,
                                                    const std::string& likee) {
    if (!_onlineGameRoom || liker.empty() || liker == _localUserId) return;
    ShowNotification(GenerateLocalizedText(likee), IsOwner(likee));
}

void ToastNotificationHandler::ShowNotification(const std::string& notificationText, bool isOwner) {
    if (auto* group = notificationContainer.Get())
        group->AddNotification(notificationText, isOwner);
}

// Words the line. The translation key doubles as the text when there is no localization container.
std::string ToastNotificationHandler::GenerateLocalizedText(const std::string& likee) const {
    auto text = [this](const char* key) {
        return _localizationContainer ? _localizationContainer->GetLocalizedText(key, key)
                                      : std::string(key);
    };
    if (IsOwner(likee)) return text("YouLikedTitle");
    const std::string format = text("OtherUserLikedTitle");
    try {
        return Foundation::Localization::FormatComposite(format, {GetUsername(likee)});
    } catch (const std::exception&) {
        // A translated format that cannot be filled in is shown as it stands rather than losing
        // the notification.
        return format;
    }
}

// Goes from user id to participant, from there to the seat index, and asks the mediator for the
// player at that seat. The first participant with the id decides; without a match or a player the
// name is empty.
std::string ToastNotificationHandler::GetUsername(const std::string& userId) const {
    if (!_onlineGameRoom || !_gameManagerMediator) return {};
    for (const auto& participant : _onlineGameRoom->GetMatchParticipants()) {
        if (participant.userId.value_or(std::string()) != userId) continue;
        auto player = _gameManagerMediator->GetIZelkPlayer(participant.playerIndex);
        return player ? player->Name() : std::string();
    }
    return {};
}

bool ToastNotificationHandler::IsOwner(const std::string& likeeId) const {
    // The empty check matters: otherwise an unknown local user would equal an empty likee id.
    return !_localUserId.empty() && likeeId == _localUserId;
}

// The template

namespace {

// The notification's rounded plate, 620 x 90, in `color`.
UI::Image& Plate(Node& node, Color color) {
    node.Transform().SetSizeDelta({620, 90});
    return Foundation::UiKit::Look::SlicedPanel(node, color, 30);
}

// Builds a root of zero size with two plates: the content, whose mask clips shine and text, and
// the glow beside it, which the mask therefore does not cut.
Scene::Template NotificationTemplate(Color plateColor) {
    return [plateColor](Node& root) {
        root.Transform().SetSizeDelta({0, 0});
        auto& group = root.AddComponent<UI::CanvasGroup>();
        // Lets touches through to the table underneath.
        group.SetBlocksRaycasts(false);
        Node& content = root.CreateChild("Content");
        Plate(content, plateColor);
        auto& mask = content.AddComponent<UI::Mask>();
        mask.SetShowMaskGraphic(true);
        Node& shine = content.CreateChild("Shine");
        // The tilted bar reaches about 49 units to each side, so at its offsets of -420 and 420 it
        // lies wholly outside the plate's half width of 310 and the mask hides it.
        shine.Transform().SetSizeDelta({60, 120});
        shine.Transform().SetLocalRotationZ(20);
        auto& shineImage = shine.AddComponent<UI::Image>();
        shineImage.SetColor(Color(1, 1, 1, 0.25f));
        shineImage.SetRaycastTarget(false);
        Node& label = content.CreateChild("Text");
        label.Transform().Stretch();
        // With stretched anchors a negative size is a margin: 620 - 36 leaves 584 for the width,
        // 90 - 10 leaves 80 for the height.
        label.Transform().SetSizeDelta({-36, -10});
        auto& text = label.AddComponent<UI::Text>();
        text.SetFontSize(32);
        text.SetStyle(UI::FontStyle::Bold);
        text.SetAlignment(UI::HorizontalAlignment::Center);
        text.SetAutoSize(true, 18);
        // Names are users' texts.
        text.SetRichText(false);
        // Initialize looks for this component on the text's own node and sets the line through it.
        label.AddComponent<RtlTmpLocalizer>(LocalizeTextMode::Dynamic);
        Node& glow = root.CreateChild("Glow");
        auto& glowImage = Plate(glow, Color(1, 1, 1, 0));
        glowImage.SetRaycastTarget(false);
        glow.SetActive(false);
        auto& view = root.AddComponent<EndorsementNotification>();
        view.contentRectTransform = NodeRef(content);
        view.canvasGroup = ComponentRef<UI::CanvasGroup>(group);
        view.glowObject = NodeRef(glow);
        view.glowTransform = NodeRef(glow);
        view.glowImage = ComponentRef<UI::Image>(glowImage);
        view.shineTransform = NodeRef(shine);
        view.notificationTextComponent = ComponentRef<UI::Text>(text);
    };
}

} // namespace

Scene::Template MakeLikeNotificationsTemplate() {
    return [](Node& root) {
        Foundation::UiKit::Look::PlaceTop(root, 560, {640, 420});
        Node& stack = root.CreateChild("Stack");
        stack.Transform().Stretch();
        auto& layout = stack.AddComponent<UI::VerticalLayoutGroup>();
        layout.SetSpacing(12);
        layout.SetChildAlignment(UI::TextAnchor::UpperCenter);
        // Slots keep their preferred size instead of spreading over the stack, so neighbours stand
        // 90 + 12 = 102 units apart.
        layout.SetChildForceExpand(false, false);
        auto& group = root.AddComponent<AnimatedVerticalGroup>();
        group.parentTransform = NodeRef(stack);
        // The slot is an empty box of fixed size. The layout measures this box, so the
        // notification can slide and scale without disturbing the others.
        group.notificationContainerPrefab = [](Node& slot) {
            slot.Transform().SetSizeDelta({620, 90});
            auto& element = slot.AddComponent<UI::LayoutElement>();
            element.SetPreferredWidth(620);
            element.SetPreferredHeight(90);
        };
        group.notificationPrefab = NotificationTemplate(Color::Hex(0x884EA0));
        // Makes the notification for the local user, not a slot: CreateItem puts it into the same
        // kind of slot as the other one.
        group.selfNotificationContainerPrefab = NotificationTemplate(Color::Hex(0xD4AC0D));
        auto& handler = root.AddComponent<ToastNotificationHandler>();
        handler.notificationContainer = ComponentRef<AnimatedVerticalGroup>(group);
    };
}

} // namespace Scenes::Environment
