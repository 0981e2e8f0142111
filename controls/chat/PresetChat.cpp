/*
 * Lets players exchange ready-made chat lines: a side panel lists the lines under category tabs,
 * and a line received from the room pops up as a bubble at its sender's seat. A tapped line raises
 * static events; the panel's controller answers them by closing and by sending a command that
 * holds the line's id. On the way in, the controller finds the id in the same list the panel was
 * filled from and hands the seat a presenter that makes the bubble. Category ids count from 1
 * throughout, so arrays are indexed with the id minus one. The templates at the end build the
 * nodes and fill in the references the components work through.
 */
#include "controls/chat/PresetChat.hpp"

#include "foundation/localization/LanguageBaseRect.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "platform/async/Log.hpp"
#include "platform/di/Context.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/tween/Tweens.hpp"
#include "platform/ui/Layout.hpp"
#include "realtime/commands/ChatCommands.hpp"
#include "realtime/commands/GameSerializer.hpp"
#include "controls/chat/ChatBubbleEffects.hpp"

namespace Scenes::Environment::LocalPlayer {

using namespace Platform;
using namespace Platform::Render;
using Platform::Scene::Node;
namespace Look = Foundation::UiKit::Look;

// Ids start at 1, so 0 and negative ids are out of range just as those above kChatCategories are.
bool IsChatCategory(int32_t categoryId) { return categoryId >= 1 && categoryId <= kChatCategories; }

// An id out of range gets the first row instead of failing: 3 reads index 2, the green plate,
// while 0 reads index 0, the pale one.
const ChatCategoryLook& ChatLookOf(int32_t categoryId) {
    // Rows stand in category order. The array is static, so the returned reference outlives the
    // call and may be held.
    static const std::array<ChatCategoryLook, kChatCategories> looks{{
        {Color::Hex(0xECF0F1), Color::Hex(0x1C2833), UI::FontStyle::Regular},
        {Color::Hex(0x2E86C1), Color::White(), UI::FontStyle::Bold},
        {Color::Hex(0x28B463), Color::White(), UI::FontStyle::Bold},
        {Color::Hex(0x8E44AD), Color::White(), UI::FontStyle::Bold},
        {Color::Hex(0xCB4335), Color::White(), UI::FontStyle::Bold},
        {Color::Hex(0xF4D03F), Color::Hex(0x1C2833), UI::FontStyle::Bold},
    }};
    return looks[IsChatCategory(categoryId) ? categoryId - 1 : 0];
}

// ChatContentItem

void ChatContentItem::OnEnable() {
    // The handler's id is kept so that OnDisable can take it off again. Without that, an item
    // disabled and enabled once would send its line twice for one tap.
    if (auto* button = _button.Get()) _click = button->OnClick().Add([this] { OnClick(); });
}

void ChatContentItem::OnDisable() {
    if (auto* button = _button.Get()) button->OnClick().Remove(_click);
    _click = 0;
}

// The id in the stored dto is what a later tap sends. With `disappears` true the countdown to
// removal starts here; the panel passes false because its lines have to stay.
void ChatContentItem::Setup(const ChatPackageDto& chatDto, const std::string& localizedText,
                            bool disappears) {
    _chatDto = chatDto;
    if (auto* text = _text.Get()) text->SetText(localizedText);
    if (auto* text = _text2.Get()) text->SetText(localizedText);
    if (disappears) Disable();
}

// A later call replaces an earlier one: a bubble 1 s into its 3 s wait that is told to go
// immediately is gone 0.1 s later. The old fade is killed first so that two fades don't work on
// one group.
void ChatContentItem::FadeAndDestroy(float delay, float duration) {
    if (_fade) _fade->Kill();
    auto* group = canvasGroup.Get();
    NodeRef node(GetNode());
    // With no canvas group there is nothing to fade, so the node is destroyed without waiting for
    // the delay.
    if (!group) {
        node->Destroy();
        return;
    }
    _fade = Tween::DOFade(*group, 0.0f, duration);
    _fade->SetDelay(delay);
    // The callback holds a node reference instead of `this` and checks it again, because the node
    // may have been destroyed while the fade was waiting.
    _fade->OnComplete([node] {
        if (auto* n = node.Get()) n->Destroy();
    });
}

// A bubble's normal life: 3 s in full view and half a second of fading, 3.5 s in all.
void ChatContentItem::Disable() { FadeAndDestroy(3, 0.5f); }

// Used when a newer bubble takes this one's place: no wait, and a fade just long enough to avoid a
// hard cut.
void ChatContentItem::DisableImmediately() { FadeAndDestroy(0, 0.1f); }

void ChatContentItem::UpdateFontAsset(int32_t categoryId) {
    // An id out of range leaves the present look alone, whereas ChatLookOf would have returned the
    // first category's.
    if (!IsChatCategory(categoryId)) return;
    const auto& look = ChatLookOf(categoryId);
    if (auto* text = _text.Get()) {
        text->SetStyle(look.style);
        text->SetColor(look.text);
    }
    if (auto* plate = _plate.Get()) plate->SetColor(look.plate);
}

// The item knows nothing of the panel or the network. Both calls go to static events that
// InGameChatSidePanelController registers for while it is enabled; the panel starts to close
// before the line is sent.
void ChatContentItem::OnClick() {
    OnPresetChatPanelClose::Invoke();
    OnPresetChatMessageSend::Invoke(_chatDto.Id);
}

void ChatContentItem::SetInteractable(bool interactable) {
    if (auto* button = _button.Get()) button->SetInteractable(interactable);
}

std::string ChatContentItem::ShownText() const {
    auto* text = _text.Get();
    return text ? text->GetText() : std::string();
}

// ChatMessagePresenter

void ChatMessagePresenter::ShowMessage(const ChatPackageDto& chatDto,
                                       const std::string& localizedText) {
    // Seats are given a shared pointer to the presenter, so a call can still reach it after it has
    // been destroyed.
    if (IsDestroyed()) return;
    // A local copy, because an id out of range is replaced by 1 for the template and the look
    // while the dto keeps the id it came with.
    int32_t category = chatDto.CategoryId;
    if (!IsChatCategory(category)) {
        Async::Log::Warning("Preset chat category {} is out of range; shown as the default.",
                            category);
        category = 1;
    }
    // The old bubble goes quickly as the new one comes, so two lines from one seat don't stay on
    // top of each other.
    if (auto* previous = previousItem.Get()) previous->DisableImmediately();
    if (_fadeOutTween) _fadeOutTween->Kill();
    // Without a root of its own for bubbles, the presenter's node takes them.
    Node* root = itemsRoot.Get();
    if (!root) root = &GetNode();
    Node& bubble = Scene::Instantiate(chatPrefabs[category - 1], *root, "ChatBubble");
    if (auto* at = itemPos.Get()) bubble.Transform().SetPosition(at->Transform().Position());
    auto* item = bubble.GetComponent<ChatContentItem>();
    // Also clears the reference when the new bubble has no ChatContentItem, so that later calls
    // don't act on the bubble before it.
    previousItem = item ? ComponentRef<ChatContentItem>(*item) : ComponentRef<ChatContentItem>();
    if (item) {
        item->Setup(chatDto, localizedText);
        item->UpdateFontAsset(category);
    }
    // The optional text fades in over 0.5 s and starts to fade out at 3 s, the same times Disable
    // uses. Tweens left from the last message are stopped first: for a line that came 2 s after
    // it, the old fade-out would otherwise begin 1 s in.
    if (auto* graphic = text.Get()) {
        Tween::KillTweens(*graphic);
        Tween::DOFade(*graphic, 1.0f, 0.5f);
        _fadeOutTween = Tween::DOFade(*graphic, 0.0f, 0.5f);
        _fadeOutTween->SetDelay(3);
    }
}

void ChatMessagePresenter::UpdateFontAsset(int32_t categoryId) {
    if (auto* item = previousItem.Get()) item->UpdateFontAsset(categoryId);
}

// Reaches just the latest bubble; those before it were already told to go when ShowMessage
// replaced them.
void ChatMessagePresenter::DisablePreviousItems() {
    if (auto* item = previousItem.Get()) item->DisableImmediately();
}

// May be called again for the same seat: a presenter found under the name "PresetChat" is returned
// as it is, and `bubbleAt` is then ignored.
ChatMessagePresenter& AddChatMessagePresenter(Node& seat, Vector2 bubbleAt) {
    if (auto* existing = seat.FindDeep("PresetChat"))
        if (auto* presenter = existing->GetComponent<ChatMessagePresenter>()) return *presenter;
    Node& node = seat.CreateChild("PresetChat");
    node.Transform().Stretch();
    Node& at = node.CreateChild("ItemPos");
    at.Transform().SetAnchoredPosition(bubbleAt);
    auto& presenter = node.AddComponent<ChatMessagePresenter>();
    // ShowMessage indexes these with the category minus one, so there has to be a template for
    // each id from 1 to kChatCategories.
    for (int category = 1; category <= kChatCategories; ++category)
        presenter.chatPrefabs[category - 1] = MakeChatBubbleTemplate(category);
    presenter.itemPos = NodeRef(at);
    presenter.itemsRoot = NodeRef(node);
    return presenter;
}

// Tabs

void ChatTabView::Awake() {
    // The resting place is noted before SetActive first moves the tab. Both of its targets are
    // worked out from this value, so repeated selection can't make the tab drift.
    originalPosition = GetNode().Transform().AnchoredPosition();
    if (auto* button = tabButton.Get()) button->OnClick().Add([this] { HandleTabClick(); });
}

void ChatTabView::HandleTabClick() {
    AnimateTabClick();
    // The tab doesn't switch itself on: it reports the tap, and ChatTabManager decides which tab
    // goes off and which comes on.
    OnTabSelected.Raise(this);
}

// A short pulse, up to 1.1 and back to 1.0 in 0.2 s altogether. The two tweens are appended to a
// sequence because run together they would pull the scale both ways.
void ChatTabView::AnimateTabClick() {
    auto* node = tabButton ? &tabButton->GetNode() : &GetNode();
    auto sequence = Tween::Sequence::Create();
    sequence->Append(Tween::DOScale(*node, 1.1f, 0.1f)->SetEase(Tween::Ease::OutQuad).Self());
    sequence->Append(Tween::DOScale(*node, 1.0f, 0.1f)->SetEase(Tween::Ease::OutQuad).Self());
}

void ChatTabView::SetActive(bool isActive) {
    _active = isActive;
    // Stops a slide still under way, so that quick changes between tabs don't leave two tweens
    // moving the same node.
    Tween::KillTweens(GetNode());
    if (auto* image = tabImage.Get()) image->SetColor(isActive ? activeColor : defaultColor);
    if (auto* content = tabContent.Get()) content->SetActive(isActive);
    // A selected tab sticks out to the left: one resting at x 165 with a moveDistance of 10 slides
    // to 155, and back to 165 when another is chosen.
    Tween::DOAnchorPosX(GetNode(),
                        isActive ? originalPosition.x - moveDistance : originalPosition.x, 0.2f)
        ->SetEase(Tween::Ease::OutQuad);
}

void ChatTabManager::Start() {
    for (auto& ref : chatTabs)
        if (auto* tab = ref.Get())
            tab->OnTabSelected.Add([this](ChatTabView* selected) { HandleTabSelected(selected); });
    // The first tab is opened without a tap. The others aren't switched off here, so their
    // contents must start inactive, as the panel's template leaves them.
    if (!chatTabs.empty())
        if (auto* first = chatTabs.front().Get()) HandleTabSelected(first);
}

// Choosing the active tab again skips the switch-off and just sets it active once more. A null tab
// closes the current one and leaves none active.
void ChatTabManager::HandleTabSelected(ChatTabView* tab) {
    if (activeTab && activeTab != tab) activeTab->SetActive(false);
    activeTab = tab;
    if (tab) tab->SetActive(true);
}

// The side panel

void InGameChatSidePanelController::Init(
    std::shared_ptr<GameLogic::Announcement::IGameAnnouncement> gameAnnouncement,
    std::shared_ptr<Participant> localParticipant,
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization,
    std::shared_ptr<Scenes::GameRoom::IMessageSender> messageSender,
    std::shared_ptr<IGameViewMediator> gameViewPresenter,
    std::shared_ptr<Scenes::GameRoom::GameRoomConfigBase> roomConfig,
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> dataContainer,
    std::shared_ptr<Scenes::GameRoom::IOnlineGameRoom> onlineGameRoom,
    std::shared_ptr<Scenes::GameRoom::IConnectionEvent> connection) {
    // Any of these may be null; the methods below check before use and do without. The
    // announcement and the connection must be set before OnEnable, which subscribes to them just
    // if they are there at that moment.
    _gameAnnouncement = std::move(gameAnnouncement);
    _localParticipant = std::move(localParticipant);
    _localizationContainer = std::move(localization);
    _messageSender = std::move(messageSender);
    _gameViewPresenter = std::move(gameViewPresenter);
    _roomConfig = std::move(roomConfig);
    _dataContainer = std::move(dataContainer);
    _onlineGameRoom = std::move(onlineGameRoom);
    _connection = std::move(connection);
}

void InGameChatSidePanelController::Inject(DI::Context& c) {
    Init(c.TryResolve<GameLogic::Announcement::IGameAnnouncement>(), c.TryResolve<Participant>(),
         c.TryResolve<Foundation::Localization::ILocalizationContainer>(),
         c.TryResolve<Scenes::GameRoom::IMessageSender>(), c.TryResolve<IGameViewMediator>(),
         c.TryResolve<Scenes::GameRoom::GameRoomConfigBase>(),
         c.TryResolve<Foundation::InitData::ClientInitDataContainer>(),
         c.TryResolve<Scenes::GameRoom::IOnlineGameRoom>(),
         c.TryResolve<Scenes::GameRoom::IConnectionEvent>());
}

// Empty when the room or the data is absent, or when the room's id isn't in the list. Start takes
// an empty result as no restriction.
std::optional<NetworkAdapter::Entities::RoomsDTO>
InGameChatSidePanelController::GetRoomDto() const {
    if (!_onlineGameRoom || !_dataContainer) return std::nullopt;
    const int32_t id = _onlineGameRoom->GetRoomId();
    for (const auto& room : _dataContainer->Rooms())
        if (room.id == id) return room;
    return std::nullopt;
}

void InGameChatSidePanelController::Deactivate() { GetNode().SetActive(false); }

void InGameChatSidePanelController::Start() {
    _checked = true;
    const auto room = GetRoomDto();
    // A known room needs sticker chat open and text chat closed for this panel to stay. An unknown
    // room passes, but without a message sender the panel goes in either case, since a tap could
    // send nothing.
    if ((room && !room->sticker_chat_open) || (room && room->text_chat_open) || !_messageSender) {
        Deactivate();
        return;
    }
    GenerateContentItems();
}

void InGameChatSidePanelController::GenerateContentItems() {
    // OnChatMessageReceive looks up received ids in this list too, so it serves the bubbles as
    // well as the panel.
    _chatPackages = Foundation::Settings::ClientOfflineDataContainer::PresetChatData<
                        Network::Socket::ChatPackages>()
                        .Packages;
    const bool friendly = _roomConfig && _roomConfig->RoomType == Scenes::GameRoom::RoomType::Pwf;
    // With nowhere to put lines, nothing to build them from, no lines at all, or a room of type
    // Pwf, the whole panel is switched off instead of showing empty tabs.
    if (tabContentRoots.empty() || !contentItemPrefab || _chatPackages.empty() || friendly) {
        Deactivate();
        return;
    }
    for (const auto& package : _chatPackages) {
        // Category 1 goes to root 0. A line outside the roots is skipped with a warning, unlike a
        // bubble, which falls back to category 1.
        const int32_t index = package.CategoryId - 1;
        if (index < 0 || index >= static_cast<int32_t>(tabContentRoots.size())) {
            Async::Log::Warning("CategoryId {} is out of range.", package.CategoryId);
            continue;
        }
        Node* root = tabContentRoots[index].Get();
        if (!root) continue;
        Node& node = Scene::Instantiate(contentItemPrefab, *root, "ChatContentItem");
        auto* item = node.GetComponent<ChatContentItem>();
        if (!item) continue;
        // A line without a key gives an empty string, and without a localization container the key
        // itself is shown.
        const std::string key = package.ContentKey.value_or(std::string());
        const std::string text =
            _localizationContainer ? _localizationContainer->GetLocalizedText(key, key) : key;
        item->Setup(package, text, false);
        item->UpdateFontAsset(package.CategoryId);
        // Lines made while the connection is down must start disabled too, so they take the last
        // state SetItemsInteractable recorded.
        item->SetInteractable(_connected);
        _items.emplace_back(*item);
    }
}

// Each subscription made here puts its own removal into `_unsubscribe`, which OnDisable runs.
// Something subscribed without one would be called twice per event after the panel is disabled and
// enabled again.
void InGameChatSidePanelController::OnEnable() {
    if (auto* button = sideButton.Get()) {
        auto id = button->OnClick().Add([this] { TogglePanel(); });
        _unsubscribe.push_back([ref = sideButton, id] {
            if (auto* b = ref.Get()) b->OnClick().Remove(id);
        });
    }
    if (auto* button = bgButton.Get()) {
        auto id = button->OnClick().Add([this] { Close(); });
        _unsubscribe.push_back([ref = bgButton, id] {
            if (auto* b = ref.Get()) b->OnClick().Remove(id);
        });
    }
    auto close = OnPresetChatPanelClose::Register([this] { Close(); });
    _unsubscribe.push_back([close] { OnPresetChatPanelClose::UnRegister(close); });
    if (_gameAnnouncement) {
        // The removal keeps its own shared pointer, so it acts on the very object subscribed to
        // even if Init has since set another.
        auto announcement = _gameAnnouncement;
        auto id = announcement->TurnHolderChanged().Add([this](int32_t turnHolder, float seconds) {
            OnTurnHolderChanged(turnHolder, seconds);
        });
        _unsubscribe.push_back(
            [announcement, id] { announcement->TurnHolderChanged().Remove(id); });
    }
    auto send =
        OnPresetChatMessageSend::Register([this](int32_t chatId) { OnChatMessageSend(chatId); });
    _unsubscribe.push_back([send] { OnPresetChatMessageSend::UnRegister(send); });
    auto receive =
        OnPresetChatMessageReceive::Register([this](const std::string& userId, int32_t chatId) {
            OnChatMessageReceive(userId, chatId);
        });
    _unsubscribe.push_back([receive] { OnPresetChatMessageReceive::UnRegister(receive); });
    // A send while the room socket is down goes nowhere: the lines wait for it.
    if (_connection) {
        auto connection = _connection;
        auto down = connection->Disconnected().Add([this] { SetItemsInteractable(false); });
        // One handler serves both the first connection and a reconnection, but each event gives
        // its own id and has to be removed with it.
        auto up = [this] { SetItemsInteractable(true); };
        auto back = connection->Reconnected().Add(up);
        auto first = connection->Connected().Add(up);
        _unsubscribe.push_back([connection, down, back, first] {
            connection->Disconnected().Remove(down);
            connection->Reconnected().Remove(back);
            connection->Connected().Remove(first);
        });
    }
}

void InGameChatSidePanelController::OnDisable() {
    // The list is moved out before it is run, so a removal that touched `_unsubscribe` couldn't
    // upset the loop.
    auto unsubscribe = std::move(_unsubscribe);
    _unsubscribe.clear();
    for (auto& remove : unsubscribe)
        remove();
}

void InGameChatSidePanelController::SetItemsInteractable(bool interactable) {
    // Recorded even when there are no items yet, because GenerateContentItems reads it for those
    // it makes later.
    _connected = interactable;
    for (auto& ref : _items)
        if (auto* item = ref.Get()) item->SetInteractable(interactable);
}

// Slide sets isVisible at once and not when the motion ends, so a tap halfway through turns the
// panel back.
void InGameChatSidePanelController::TogglePanel() {
    if (isVisible)
        Close();
    else
        OnOpen();
}

void InGameChatSidePanelController::OnOpen() { Slide(true); }

void InGameChatSidePanelController::Close() { Slide(false); }

void InGameChatSidePanelController::Slide(bool open) {
    // The backdrop takes taps just while the panel is open; left as a raycast target it would
    // cover the table. On closing its node stays active, so that the dimming can be seen to fade.
    if (auto* bg = bgImage.Get()) {
        bg->SetRaycastTarget(open);
        if (open) bg->GetNode().SetActive(true);
    }
    if (auto* bg = bgButton.Get()) bg->SetInteractable(open);
    ChangeSideButtonSprite(open);
    if (auto* node = panel.Get()) {
        // Ends a slide in progress before starting the opposite one, which would otherwise compete
        // with it for the panel's x.
        Tween::KillTweens(*node);
        Tween::DOAnchorPosX(*node, open ? visiblePos.x : hiddenPos.x, openAndCloseDuration)
            ->SetEase(Tween::Ease::OutQuad);
    }
    DimBg(open ? 0.8f : 0);
    isVisible = open;
}

void InGameChatSidePanelController::DimBg(float targetValue) {
    if (auto* bg = bgImage.Get()) {
        Tween::KillTweens(*bg);
        Tween::DOFade(*bg, targetValue, 0.5f);
    }
}

// Flips the sign like a card: a quarter turn in 0.25 s leaves it edge-on, the text changes while
// it can't be seen, and another 0.25 s turns it back.
void InGameChatSidePanelController::ChangeSideButtonSprite(bool isOpen) {
    auto* image = sideImage.Get();
    if (!image) return;
    NodeRef node(image->GetNode());
    Tween::KillTweens(image->GetNode());
    auto sequence = Tween::Sequence::Create();
    sequence->Append(Tween::DOLocalRotate(image->GetNode(), {0, 90, 0}, 0.25f));
    const std::string shown = isOpen ? sideCloseSprite : sideOpenSprite;
    ComponentRef<UI::Text> ref = sideImage;
    // Runs a quarter of a second later, so it holds copies of the reference and the text and
    // checks that the sign still exists.
    sequence->AppendCallback([ref, shown] {
        if (auto* text = ref.Get()) text->SetText(shown);
    });
    sequence->Append(Tween::DOLocalRotate(image->GetNode(), {0, 0, 0}, 0.25f));
}

// Clears the table when the local player's turn comes. The isVisible test keeps a closed panel
// from flipping its sign and restarting its tweens.
void InGameChatSidePanelController::OnTurnHolderChanged(int32_t turnHolder, float) {
    if (_localParticipant && turnHolder == _localParticipant->Index && isVisible) Close();
}

// Sends the line's id and not its text; a receiver finds the words in its own list and language.
// No bubble is made here: bubbles come from OnChatMessageReceive.
void InGameChatSidePanelController::OnChatMessageSend(int32_t chatId) {
    if (!_messageSender || !_localParticipant) return;
    using Network::Game::Room::Commands::Chat::ClientCommands::DefaultChatCommand;
    using Network::Game::Room::Commands::Serializer::GameSerializer;
    _messageSender->MessageSender(
        GameSerializer::Serialize(DefaultChatCommand(_localParticipant->UserId, chatId)), true);
}

ChatMessagePresenter* InGameChatSidePanelController::PresenterOf(IPlayerView& seat) {
    Node& node = seat.ViewNode();
    if (auto* existing = node.FindDeep("PresetChat"))
        if (auto* presenter = existing->GetComponent<ChatMessagePresenter>()) return presenter;
    // The bubble's height follows the seat's: a seat 200 high gives y = 50.
    const float top = node.Transform().Size().y * 0.25f;
    auto& presenter = AddChatMessagePresenter(node, {0, top});
    // shared_from_this gives a pointer to a base type; the static cast is sound because the object
    // was just obtained as a ChatMessagePresenter.
    auto shared = std::static_pointer_cast<ChatMessagePresenter>(presenter.shared_from_this());
    // The two kinds of seat take the presenter through different types, so each is tried in turn.
    // A seat of neither kind still gets the node but isn't told of it.
    if (auto* remote = dynamic_cast<PlayerView*>(&seat))
        remote->SetChatMessagePresenter(shared);
    else if (auto* local = dynamic_cast<IPresetChatSeat*>(&seat))
        local->SetChatMessagePresenter(shared);
    return &presenter;
}

// A line is dropped quietly when its id isn't in the list, its sender has no seat, or the seat's
// view is no longer alive.
void InGameChatSidePanelController::OnChatMessageReceive(const std::string& userId,
                                                         int32_t chatId) {
    // Points into `_chatPackages`, so it holds just as long as that list isn't refilled; it is
    // used within this call.
    const ChatPackageDto* package = nullptr;
    for (const auto& candidate : _chatPackages)
        if (candidate.Id == chatId) {
            package = &candidate;
            break;
        }
    if (!package || !_gameViewPresenter) return;
    const auto& seats = _gameViewPresenter->UserIdBasePlayerViews();
    auto it = seats.find(userId);
    if (it == seats.end() || !it->second || !it->second->IsViewAlive()) return;
    const std::string key = package->ContentKey.value_or(std::string());
    const std::string text =
        _localizationContainer ? _localizationContainer->GetLocalizedText(key, key) : key;
    // Called for its effect, with the result unused: a seat's first line creates the presenter and
    // hands it over before the seat is asked to show anything.
    PresenterOf(*it->second);
    it->second->ShowPresetMessage(*package, text);
}

// Templates

namespace {

UI::Text& LineText(Node& node, float size) {
    auto& text = node.AddComponent<UI::Text>();
    text.SetFontSize(size);
    text.SetAlignment(UI::HorizontalAlignment::Center);
    text.SetWordWrap(true);
    // Sets how far a long line may shrink: 44 goes down to 24.2.
    text.SetAutoSize(true, size * 0.55f);
    // Server-listed lines, shown as they stand.
    text.SetRichText(false);
    return text;
}

} // namespace

Scene::Template MakeChatBubbleTemplate(int32_t categoryId) {
    return [categoryId](Node& root) {
        root.Transform().SetSizeDelta({300, 110});
        auto& group = root.AddComponent<UI::CanvasGroup>();
        // Neither the group nor the plate takes raycasts, so a bubble lying over a seat lets taps
        // through to what is beneath.
        group.SetBlocksRaycasts(false);
        auto& plate = Look::SlicedPanel(root, ChatLookOf(categoryId).plate, 36);
        plate.SetRaycastTarget(false);
        Node& label = root.CreateChild("Text");
        label.Transform().Stretch();
        // Insets the stretched label: 300 by 110 less 28 and 16 leaves 272 by 94 for the text.
        label.Transform().SetSizeDelta({-28, -16});
        // The table's smallest readable size; a long line shrinks to fit.
        auto& text = LineText(label, 44);
        // `_button` stays unset, since a bubble isn't tapped; ChatContentItem's methods check for
        // that.
        auto& item = root.AddComponent<ChatContentItem>();
        item._text = ComponentRef<UI::Text>(text);
        item._plate = ComponentRef<UI::Image>(plate);
        item.canvasGroup = ComponentRef<UI::CanvasGroup>(group);
        auto& pop = root.AddComponent<ChatPop>();
        pop.chatTransform = NodeRef(root);
    };
}

Scene::Template MakeChatContentItemTemplate() {
    return [](Node& root) {
        root.Transform().SetSizeDelta({280, 100});
        // White is a start value; GenerateContentItems gives the plate its category's colour
        // through UpdateFontAsset.
        auto [plate, button] = Look::PlateButton(root, Color::White(), 26);
        Node& label = root.CreateChild("Text");
        label.Transform().Stretch();
        label.Transform().SetSizeDelta({-20, -12});
        auto& text = LineText(label, 44);
        auto& item = root.AddComponent<ChatContentItem>();
        item._button = ComponentRef<UI::Button>(button);
        item._text = ComponentRef<UI::Text>(text);
        item._plate = ComponentRef<UI::Image>(plate);
    };
}

Scene::Template MakePresetChatPanelTemplate() {
    return [](Node& root) {
        root.Transform().Stretch();
        constexpr float width = 640, height = 860;

        Node& bg = root.CreateChild("Background");
        bg.Transform().Stretch();
        auto& bgImage = bg.AddComponent<UI::Image>();
        // The backdrop starts as Slide(false) would leave it: clear, and deaf to taps until the
        // panel opens.
        bgImage.SetColor(Color(0, 0, 0, 0));
        bgImage.SetRaycastTarget(false);
        auto& bgButton = bg.AddComponent<UI::Button>();
        bgButton.SetInteractable(false);

        // Mirrors the free-text chat's panel: it hangs from the top-right corner, its tab in
        // that corner when closed, clear of the right column's seats and speech boxes.
        constexpr float tabCorner = 36;
        Node& panel = root.CreateChild("Panel");
        panel.Transform().SetAnchors({1, 1}, {1, 1});
        // The pivot is the panel's top-left corner, anchored to the screen's top-right one, so at
        // x = 0 the whole panel lies just past the right edge.
        panel.Transform().SetPivot({0, 1});
        panel.Transform().SetSizeDelta({width, height});
        panel.Transform().SetAnchoredPosition({0, 0});
        Look::SlicedPanel(panel, Color(0.08f, 0.1f, 0.14f, 0.95f), 30);

        Node& side = panel.CreateChild("SideButton");
        side.Transform().SetAnchors({0, 1}, {0, 1});
        // The button's right edge meets the panel's left edge from outside, which keeps it on
        // screen while the panel is hidden.
        side.Transform().SetPivot({1, 1});
        side.Transform().SetSizeDelta({Look::SmallestTap, Look::SmallestTap});
        auto& sideButton = Look::PlateButton(side, Color::Hex(0xF39C12), tabCorner).button;
        Node& sideMark = side.CreateChild("Image");
        sideMark.Transform().Stretch();
        auto& sideText = Look::Sign(sideMark, "<", 56);

        Node& tabs = panel.CreateChild("Tabs");
        auto& manager = tabs.AddComponent<ChatTabManager>();
        Node& contents = panel.CreateChild("Contents");
        contents.Transform().Stretch();
        contents.Transform().SetOffsetMin({20, 20});
        // Leaves 130 at the top for the row of tabs. With 20 on the other sides, the lines get 600
        // by 710 of the panel's 640 by 860.
        contents.Transform().SetOffsetMax({-20, -130});

        auto& controller = root.AddComponent<InGameChatSidePanelController>();
        for (int category = 1; category <= kChatCategories; ++category) {
            // A margin of 20, a step of 100 per tab and half a tab's width: category 1 lands at 65
            // and category 2 at 165. Tabs 90 wide thus stand 10 apart.
            const float x = 20 + (category - 1) * 100.0f + 45;
            Node& tab =
                Look::Box(panel, "Tab" + std::to_string(category), {0, 1}, {x, -62}, {90, 90});
            auto [tabImage, tabButton] = Look::PlateButton(tab, Color::White(), 20);
            // The category's colour goes on a disc because ChatTabView recolours the plate to show
            // which tab is active.
            Node& dot = tab.CreateChild("Colour");
            dot.Transform().SetSizeDelta({44, 44});
            Look::Disc(dot, ChatLookOf(category).plate);

            Node& content = contents.CreateChild("Content" + std::to_string(category));
            content.Transform().Stretch();
            auto& grid = content.AddComponent<UI::GridLayoutGroup>();
            // Two columns of 280 and a gap of 20 take 580 of the 600 available, so a third
            // wouldn't fit.
            grid.SetCellSize({280, 100});
            grid.SetSpacing({20, 18});
            grid.SetConstraint(UI::GridLayoutGroup::Constraint::FixedColumnCount, 2);
            // The lines fill their rows from the reading side (drawn for Persian).
            grid.SetChildAlignment(UI::TextAnchor::UpperRight);
            content.AddComponent<Foundation::Localization::LanguageBaseRect>();
            content.SetActive(false);

            auto& view = tab.AddComponent<ChatTabView>();
            view.tabButton = ComponentRef<UI::Button>(tabButton);
            view.tabContent = NodeRef(content);
            view.tabImage = ComponentRef<UI::Image>(tabImage);
            // Tabs and content roots must be added in category order: the first tab is the one
            // opened at the start, and lines find their root by category id minus one.
            manager.chatTabs.emplace_back(view);
            controller.tabContentRoots.emplace_back(content);
        }
        controller.panel = NodeRef(panel);
        controller.sideButton = ComponentRef<UI::Button>(sideButton);
        controller.bgButton = ComponentRef<UI::Button>(bgButton);
        controller.bgImage = ComponentRef<UI::Image>(bgImage);
        controller.sideImage = ComponentRef<UI::Text>(sideText);
        controller.hiddenPos = {0, 0};
        // Moving left by exactly the panel's width brings its right edge flush with the screen's.
        controller.visiblePos = {-width, 0};
        controller.chatTabManager = ComponentRef<ChatTabManager>(manager);
        controller.contentItemPrefab = MakeChatContentItemTemplate();
    };
}

} // namespace Scenes::Environment::LocalPlayer
