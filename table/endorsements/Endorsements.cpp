/*
 * Fills a row of end-of-match user cards from the room's tag actions, reveals them one after
 * another and sends a like to the server when a card's button is pressed. The handler owns the
 * flow: Start spawns and fills the cards while they are still transparent, a short wait lets the
 * layout place them, and a later sequence switches them on again, which makes each card play its
 * pop. A press travels from the card through the action given to it back to the handler, and the
 * server's answer then updates the cards of that user. Likes that went through are kept in
 * ClientOfflineDataContainer, which the cards consult to choose between the button and the liked
 * mark. The builders at the end create the node tree and wire the references that these components
 * use.
 */
#include "table/endorsements/Endorsements.hpp"

#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/di/Context.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/tween/Tweens.hpp"
#include "table/cards/Shown.hpp"

namespace Scenes::Environment {

using namespace Platform;
using Foundation::Settings::ClientOfflineDataContainer;
using namespace Platform::Render;
using Platform::Scene::Node;
namespace Look = Foundation::UiKit::Look;

namespace {

// A reference that points at nothing is skipped, so a card built without one of its groups still
// works.
void SetAlpha(const ComponentRef<UI::CanvasGroup>& ref, float alpha) {
    if (auto* group = ref.Get()) group->SetAlpha(alpha);
}

} // namespace

// EndorsementView

void EndorsementView::Init(
    std::string localUserId,
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization,
    std::shared_ptr<Foundation::Audio::IGameAudioPlayer> audio) {
    // Must run before Initialize, which needs the localization for its texts and the local user id
    // to recognise the player's own card.
    _localUserId = std::move(localUserId);
    _localization = std::move(localization);
    _audio = std::move(audio);
}

void EndorsementView::Awake() {
    if (auto* button = likeButton.Get()) button->OnClick().Add([this] { Like_OnClick(); });
}

void EndorsementView::OnEnable() {
    // The first activation only lets the layout place the card; later ones pop it in.
    if (!canRunOnEnable) {
        // Set once and not cleared here, so the activation made by SpawnCards is used up silently
        // and the one made by the reveal reaches DoPopSequence.
        canRunOnEnable = true;
        return;
    }
    DoPopSequence();
}

// Fills the card and picks its state for the given user. The avatar may be null, as the handler
// passes null when it has no sprite getter.
void EndorsementView::Initialize(std::shared_ptr<Render::Sprite> avatar,
                                 const std::string& playerName, const std::string& reason,
                                 int32_t score, const std::string& cardUserId,
                                 std::function<void()> likeAction) {
    if (auto* image = avatarImage.Get()) image->SetSprite(std::move(avatar));
    if (auto* text = playerNameText.Get()) text->SetText(playerName);
    if (auto* text = reasonText.Get())
        text->SetText(_localization ? _localization->GetLocalizedText(reason, reason) : reason);
    if (auto* text = scoreCountText.Get()) {
        // Without a localization container this is false, and the digits are handled as for a
        // language other than Persian.
        const bool persian =
            _localization && _localization->GetLanguage() == Tavrosk::MultiBuild::LanguageType::Fa;
        text->SetText(
            Foundation::Localization::NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(
                std::to_string(score), persian));
    }
    _likeAction = std::move(likeAction);
    // The handler finds a user's cards by this id when the answer to a like arrives.
    userId = cardUserId;
    UpdateAllCards(cardUserId);
}

// Picks one of three states in order of priority: the player's own card, a user already in the
// stored liked list, or a card that offers the button. The own card is tested first, so it shows
// no like button whatever the list holds. LikeFailed calls this again to undo the liked look set
// by a press.
void EndorsementView::UpdateAllCards(const std::string& cardUserId) {
    if (IsMyCard(cardUserId)) {
        SetShown(myCardGo, true);
        SetShown(likeButtonGo, false);
        SetShown(likedGo, false);
    } else if (IsAlreadyLiked(cardUserId)) {
        SetShown(likedGo, true);
        SetShown(likeButtonGo, false);
    } else {
        SetShown(likedGo, false);
        SetShown(likeButtonGo, true);
    }
}

// Reads the stored list afresh on each call, so a like saved since the card was filled is seen.
bool EndorsementView::IsAlreadyLiked(const std::string& cardUserId) {
    const auto liked = ClientOfflineDataContainer::EndMatchTagDto();
    return std::find(liked.users.begin(), liked.users.end(), cardUserId) != liked.users.end();
}

bool EndorsementView::IsMyCard(const std::string& cardUserId) const {
    // The empty check matters because both ids can be empty: Inject passes an empty one when no
    // participant is bound, and SpawnCards uses an empty one for a tag without a user id. Without
    // it those two would match and the card would count as the player's own.
    return !_localUserId.empty() && cardUserId == _localUserId;
}

// Shows the like as done before the server has answered. Hiding the button at once also keeps a
// second press from sending another request while the first is pending.
void EndorsementView::Like_OnClick() {
    SetShown(likeButtonGo, false);
    SetShown(likedGo, true);
    DoClickSequence();
    if (_audio) _audio->PlaySound(Foundation::Audio::AudioLibrarySounds::MvpClickSoundObject);
    // Comes last because the action can fail at once: with no server services, OnLikeUser calls
    // LikeFailed within this call, and that brings the button back. Run earlier, its result would
    // be overwritten by the liked look above.
    if (_likeAction) _likeAction();
}

// Keeps the button and the liked mark opposite to each other; the own-card mark is left as it is.
void EndorsementView::SetLikeButtonStatus(bool status) {
    SetShown(likeButtonGo, status);
    SetShown(likedGo, !status);
}

// Marks the card liked without the click animation or sound, and without reading the stored list.
void EndorsementView::ActiveSameUserLikeView() {
    SetShown(likedGo, true);
    SetShown(likeButtonGo, false);
}

// Sets the alpha of the whole card, while HideViews and the pop work on the frame and content
// groups inside it. The two levels combine, so the pop can be seen only once this one is 1.
void EndorsementView::SetCanvasGroup(int value) {
    SetAlpha(mainCanvasGroup, static_cast<float>(value));
}

void EndorsementView::SetVfxGoActivation(bool value) { SetShown(vfxGo, value); }

void EndorsementView::HideViews() {
    SetAlpha(canvasGroup, 0);
    SetAlpha(contentCanvasGroup, 0);
}

bool EndorsementView::LikeButtonShown() const { return Shown(likeButtonGo); }
bool EndorsementView::LikedShown() const { return Shown(likedGo); }
bool EndorsementView::MyCardShown() const { return Shown(myCardGo); }

// Plays the card's entrance: the frame squashes and settles while the frame and then the content
// fade in. A pop still running is killed first, so two sequences never drive the same scale and
// alpha.
Tween::SequencePtr EndorsementView::DoPopSequence() {
    if (_sequence) _sequence->Kill();
    Node* frame = frameTransform.Get();
    if (!frame) frame = &GetNode();
    HideViews();
    // The start value for both axes: X then goes 0.9, 1.2, 1.0, 1.1, 1.0, while Y goes straight to
    // 1.0.
    frame->Transform().SetLocalScale(0.9f);
    if (_audio) _audio->PlaySound(Foundation::Audio::AudioLibrarySounds::MvpPopSoundObject);
    _sequence = Tween::Sequence::Create();
    // Ties the sequence to this component's lifetime, since its tweens work on nodes of the card.
    _sequence->SetLink(std::weak_ptr<const void>(weak_from_this()));
    _sequence->AppendInterval(0.6);
    // X and Y start together at 0.6; Y ends at 0.8 and X at 0.85, so the frame is briefly wider
    // than it is tall in proportion.
    _sequence->Append(Tween::DOScaleX(*frame, 1.2f, 0.25f));
    _sequence->Join(Tween::DOScaleY(*frame, 1.0f, 0.2f));
    _sequence->Append(Tween::DOScaleX(*frame, 1.0f, 0.25f));
    _sequence->Append(Tween::DOScaleX(*frame, 1.1f, 0.15f));
    _sequence->Append(Tween::DOScale(*frame, 1.0f, 0.2f)->SetEase(Tween::Ease::OutBack));
    // Placed by absolute time, so the fades overlap the scaling: the frame fades from 0.5 to 1.1
    // and the content from 0.7 to 1.2, both inside the 1.45 the scale steps take.
    if (auto* group = canvasGroup.Get()) _sequence->Insert(0.5, Tween::DOFade(*group, 1.0f, 0.6f));
    if (auto* group = contentCanvasGroup.Get())
        _sequence->Insert(0.7, Tween::DOFade(*group, 1.0f, 0.5f));
    // Doubles the speed of everything above: the 1.45 s laid out here play in about 0.73 s, and
    // the opening wait of 0.6 s lasts 0.3 s.
    _sequence->SetTimeScale(2);
    SetShown(glowGo, false);
    SetShown(likeGlowGo, false);
    return _sequence;
}

// Plays the feedback for a press: a glow that shrinks while it fades in, a second one that grows
// while it fades out, and a bounce of the whole card. The start values are set directly before the
// tweens, so a repeated press after a failed like starts from the same look.
Tween::SequencePtr EndorsementView::DoClickSequence() {
    Node* root = rootTransform.Get();
    if (!root) root = &GetNode();
    root->Transform().SetLocalScale(1);
    auto sequence = Tween::Sequence::Create();
    sequence->SetLink(std::weak_ptr<const void>(weak_from_this()));
    if (auto* glow = glowImage.Get()) {
        SetShown(glowGo, true);
        glow->SetColor(Color(1, 1, 1, 0));
        glow->GetNode().Transform().SetLocalScale(2);
        sequence->Insert(0.2, Tween::DOColor(*glow, Color(1, 1, 1, 1), 0.5f));
        sequence->Insert(0.2, Tween::DOScale(glow->GetNode(), 0.2f, 0.5f));
    }
    if (auto* glow = likeGlowImage.Get()) {
        // In the card template this node sits under the liked mark, so it can be seen only because
        // Like_OnClick shows that mark before calling here.
        SetShown(likeGlowGo, true);
        glow->SetColor(Color(1, 1, 1, 1));
        glow->GetNode().Transform().SetLocalScale(1);
        sequence->Insert(0, Tween::DOColor(*glow, Color(1, 1, 1, 0), 0.5f));
        sequence->Insert(0, Tween::DOScale(glow->GetNode(), 2.0f, 0.5f));
    }
    sequence->AppendInterval(0.1);
    sequence->Append(Tween::DOScale(*root, 0.8f, 0.2f));
    sequence->Append(Tween::DOScale(*root, 1.1f, 0.1f));
    sequence->Append(Tween::DOScale(*root, 1.0f, 0.1f)->SetEase(Tween::Ease::OutBack));
    return sequence;
}

// EndMatchUserFeedbackHandler

void EndMatchUserFeedbackHandler::Init(
    std::shared_ptr<Scenes::GameRoom::IOnlineGameRoom> onlineGameRoom,
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization,
    std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> idSpriteGetter,
    std::shared_ptr<Network::Socket::IServerServices> serverServices,
    Scenes::GameRoom::RoomType roomType, std::string localUserId,
    std::shared_ptr<Foundation::UiKit::TextToast> toast,
    std::shared_ptr<Foundation::Audio::IGameAudioPlayer> audio) {
    _onlineGameRoom = std::move(onlineGameRoom);
    _localizationContainer = std::move(localization);
    _idSpriteGetter = std::move(idSpriteGetter);
    _serverServices = std::move(serverServices);
    _roomType = roomType;
    _localUserId = std::move(localUserId);
    _toast = std::move(toast);
    _audio = std::move(audio);
    // Hands the cards the members, not the parameters, because the parameters have been moved from
    // by now.
    for (auto& ref : cards)
        if (auto* card = ref.Get()) card->Init(_localUserId, _localizationContainer, _audio);
}

// Resolves everything as optional. With no room type bound the room counts as offline, so Start
// hides the group; with no participant bound the local id is empty and no card is taken as the
// player's own.
void EndMatchUserFeedbackHandler::Inject(DI::Context& c) {
    using Network::Game::Room::Commands::DataModel::Participant;
    auto roomType = c.TryResolve<Scenes::GameRoom::RoomType>();
    auto local = c.TryResolve<Participant>();
    Init(c.TryResolve<Scenes::GameRoom::IOnlineGameRoom>(),
         c.TryResolve<Foundation::Localization::ILocalizationContainer>(),
         c.TryResolve<Foundation::UiKit::IIdSpriteGetter>(),
         c.TryResolve<Network::Socket::IServerServices>(),
         roomType ? *roomType : Scenes::GameRoom::RoomType::Offline,
         local ? local->UserId : std::string(), c.TryResolve<Foundation::UiKit::TextToast>(),
         c.TryResolve<Foundation::Audio::IGameAudioPlayer>());
}

// Runs the feedback only for an online room that has at least one tag action; otherwise the whole
// group is hidden and no step is scheduled.
void EndMatchUserFeedbackHandler::Start() {
    std::optional<std::vector<EndMatchTagActionDto>> tags;
    if (_onlineGameRoom) tags = _onlineGameRoom->GetEndMatchTagActions();
    if (!tags || tags->empty() || _roomType != Scenes::GameRoom::RoomType::Online) {
        SetShown(userFeedbackUserGroup, false);
        return;
    }
    SpawnCards(*tags);
    // The reveal has to follow SetCardsPosition, which SpawnCards has queued at 0.15 s. That step
    // switches the cards off, and a card that was still active would get no new OnEnable and so no
    // pop.
    After(2, &EndMatchUserFeedbackHandler::InitCards);
}

// Stops the waits and the reveal, whose callbacks work on this handler and its cards.
void EndMatchUserFeedbackHandler::OnDestroy() {
    for (auto& step : _steps)
        if (step) step->Kill();
    _steps.clear();
}

// Passes the key as its own fallback, so a text without a translation, such as a user's name,
// comes out unchanged.
std::string EndMatchUserFeedbackHandler::Localizer(const std::string& key) const {
    return _localizationContainer ? _localizationContainer->GetLocalizedText(key, key) : key;
}

// Pairs tags with card slots by index and stops at the shorter list: five tags and three slots
// fill three cards. An empty slot drops its tag rather than passing it to the next card.
void EndMatchUserFeedbackHandler::SpawnCards(const std::vector<EndMatchTagActionDto>& data) {
    for (size_t i = 0; i < data.size() && i < cards.size(); ++i) {
        auto* card = cards[i].Get();
        if (!card) continue;
        const auto& entry = data[i];
        card->GetNode().SetActive(true);
        // Copied into the like action below, because the entry belongs to the caller's list and a
        // press comes long after Start has returned.
        const std::string userId = entry.UserId.value_or(std::string());
        // A user's name and a server's title key: both shown through the text lookup, the
        // name never read as markup (the card's texts read none).
        card->Initialize(_idSpriteGetter ? _idSpriteGetter->GetSprite(entry.AvatarId) : nullptr,
                         Localizer(entry.Username.value_or(std::string())),
                         Localizer(entry.TitleKey.value_or(std::string())), entry.ActionCount,
                         userId, [this, userId] { OnLikeUser(userId); });
        // The later steps and the like answers go through this list, so unfilled slots stay hidden
        // and untouched.
        activeUserFeedbackCards.push_back(cards[i]);
    }
    After(0.15f, &EndMatchUserFeedbackHandler::SetCardsPosition);
}

// Calls a member function after a delay. The wait is linked to the handler and also checks that it
// still exists before the call, and it is kept in _steps so that OnDestroy can kill it.
void EndMatchUserFeedbackHandler::After(float seconds,
                                        void (EndMatchUserFeedbackHandler::*step)()) {
    std::weak_ptr<Component> self = weak_from_this();
    auto wait = Tween::Tweens::Interval(seconds);
    wait->SetLink(std::weak_ptr<const void>(self));
    wait->OnComplete([this, self, step] {
        if (!self.expired()) (this->*step)();
    });
    _steps.push_back(wait);
}

void EndMatchUserFeedbackHandler::SetCardsPosition() {
    for (auto& ref : activeUserFeedbackCards)
        if (auto* card = ref.Get()) {
            // Switched off before the alpha goes to 1, so the card does not flash at its place
            // ahead of its pop.
            card->GetNode().SetActive(false);
            card->SetVfxGoActivation(true);
            card->SetCanvasGroup(1);
        }
    // With the layout off, the cards keep the places they got while all of them were active. Left
    // on, it would arrange the row anew as the reveal switches them on one at a time.
    if (auto* group = userFeedbackUserGroup.Get())
        if (auto* layout = group->GetComponent<UI::HorizontalLayoutGroup>())
            layout->SetEnabled(false);
}

void EndMatchUserFeedbackHandler::InitCards() {
    // The reveal: a card every 0.5 s of game time, owned by the handler.
    auto reveal = Tween::Sequence::Create();
    reveal->SetLink(std::weak_ptr<const void>(weak_from_this()));
    for (size_t i = 0; i < activeUserFeedbackCards.size(); ++i) {
        auto ref = activeUserFeedbackCards[i];
        // Activating the card is what starts its pop, through OnEnable. With three cards this
        // happens at 0, 0.5 and 1.0 s. The reference is copied and checked, so a card that has
        // gone by then is skipped.
        reveal->InsertCallback(0.5 * static_cast<double>(i), [ref] {
            if (auto* card = ref.Get()) card->GetNode().SetActive(true);
        });
    }
    reveal->AppendInterval(0.5);
    _steps.push_back(reveal);
}

// Sends the like and settles the cards by the answer. An error result and a thrown exception end
// the same way, in LikeFailed; success stores the id first and then marks the cards.
void EndMatchUserFeedbackHandler::OnLikeUser(const std::string& userId) {
    if (!_serverServices) {
        LikeFailed(userId);
        return;
    }
    // The answer can arrive after the handler is gone, so both callbacks test this before they
    // touch any member. The log and the stored list need no handler and are used without the test.
    std::weak_ptr<Component> weak = weak_from_this();
    auto request = _serverServices->LikeEndMatchUser(userId, 10000);
    Async::ForgetAndCallBack<Network::Socket::Result<int32_t>>(
        std::move(request),
        [this, weak, userId](const Network::Socket::Result<int32_t>& result) {
            if (result.HasError()) {
                Async::Log::Error("Failed to send like for user: {}, Error: {}", userId,
                                  result.Error.value_or(std::string()));
                if (!weak.expired()) LikeFailed(userId);
                return;
            }
            Async::Log::Info("Like sent successfully for user: {}", userId);
            // Stored even when the table went meanwhile: the server took the like.
            ClientOfflineDataContainer::AddUserIdToEndMatch(userId);
            if (!weak.expired()) UpdateCardTags(userId);
        },
        [this, weak, userId](std::exception_ptr error) {
            Async::Log::Error("Failed to send like for user: {}, Error: {}", userId,
                              Async::DescribeException(error));
            if (!weak.expired()) LikeFailed(userId);
        });
}

// Rechecks the user's cards against the stored list rather than forcing the button on, so a user
// whose like was stored earlier stays marked as liked. The toast appears at the handler's own
// position.
void EndMatchUserFeedbackHandler::LikeFailed(const std::string& userId) {
    // Not liked: the user's cards offer the like again.
    for (auto& ref : activeUserFeedbackCards)
        if (auto* card = ref.Get(); card && card->userId == userId) card->UpdateAllCards(userId);
    if (_toast && !IsDestroyed()) {
        const auto position = GetNode().Transform().Position();
        _toast->Show(Foundation::UiKit::TextToastModel({position.x, position.y, 0},
                                                       Localizer("LikeFailed"), 1.5f));
    }
}

void EndMatchUserFeedbackHandler::SaveLikedUserId(const std::string& userId) {
    ClientOfflineDataContainer::AddUserIdToEndMatch(userId);
}

// One user can have several cards, one per tag action. Liking any of them marks them all, so the
// others stop offering a like for the same user.
void EndMatchUserFeedbackHandler::UpdateCardTags(const std::string& userId) {
    for (auto& ref : activeUserFeedbackCards)
        if (auto* card = ref.Get(); card && card->userId == userId) card->ActiveSameUserLikeView();
}

// Hides three items and shows them again at 0, 0.35 and 0.7 s. The hiding happens at once, before
// the sequence starts to play.
Tween::SequencePtr EndorsementsPresenter::DoAnimation() {
    SetShown(item1, false);
    SetShown(item2, false);
    SetShown(item3, false);
    auto sequence = Tween::Sequence::Create();
    sequence->SetLink(std::weak_ptr<const void>(weak_from_this()));
    // Builds one callback per item; the reference is captured by value because the callbacks run
    // after this function has returned.
    auto show = [](NodeRef ref) { return [ref] { SetShown(ref, true); }; };
    sequence->InsertCallback(0, show(item1));
    sequence->InsertCallback(0.35, show(item2));
    sequence->InsertCallback(0.7, show(item3));
    return sequence;
}

// The template

namespace {

// Adds one centred text row to a card. Half the font size goes to the auto sizing, for example 15
// for the name's 30. Rich text is off because user names are shown here and must appear as typed.
UI::Text& CardText(Node& parent, const std::string& name, float y, float height, float size,
                   Color color) {
    Node& node = parent.CreateChild(name);
    Look::PlaceTopWide(node, y, height, 10);
    auto& text = node.AddComponent<UI::Text>();
    text.SetFontSize(size);
    text.SetColor(color);
    text.SetAlignment(UI::HorizontalAlignment::Center);
    text.SetAutoSize(true, size * 0.5f);
    text.SetRichText(false);
    return text;
}

// Centred on the card's bottom edge, `y` above it.
Node& BottomBox(Node& parent, const char* name, float y, Vector2 size) {
    Node& node = parent.CreateChild(name);
    Look::PlaceBottom(node, y);
    node.Transform().SetSizeDelta(size);
    return node;
}

// Builds one card and wires its view. The rows follow one another from the top: the name takes 160
// to 204, the reason 208 to 278 and the score 282 to 338, which leaves the bottom of the 440 high
// card for the button or a mark.
Node& MakeCard(Node& parent, int index) {
    Node& root = parent.CreateChild("Card" + std::to_string(index + 1));
    root.Transform().SetSizeDelta({300, 440});
    auto& element = root.AddComponent<UI::LayoutElement>();
    // Same as the size set above; the row does not force its children to expand, so this is the
    // size it works with.
    element.SetPreferredWidth(300);
    element.SetPreferredHeight(440);
    auto& main = root.AddComponent<UI::CanvasGroup>();
    // Keeps the whole card invisible while it is active for the layout; SetCardsPosition raises it
    // to 1.
    main.SetAlpha(0);

    Node& vfx = root.CreateChild("Vfx");
    vfx.Transform().Stretch();
    Node& glow = vfx.CreateChild("Glow");
    glow.Transform().SetSizeDelta({300, 300});
    auto& glowImage = Look::Disc(glow, Color(1, 1, 1, 0));
    glow.SetActive(false);

    Node& frame = root.CreateChild("Frame");
    frame.Transform().Stretch();
    auto& frameGroup = frame.AddComponent<UI::CanvasGroup>();
    Look::SlicedPanel(frame, Color::Hex(0x1F2A44), 30);

    Node& content = frame.CreateChild("Content");
    content.Transform().Stretch();
    auto& contentGroup = content.AddComponent<UI::CanvasGroup>();
    Node& avatar = Look::Box(content, "Avatar", {0.5f, 1}, {0, -90}, {120, 120});
    auto& avatarImage = avatar.AddComponent<UI::Image>();
    avatarImage.SetShape(UI::ShapeKind::Circle);
    auto& name = CardText(content, "Name", 160, 44, 30, Color::White());
    auto& reason = CardText(content, "Reason", 208, 70, 28, Color::Hex(0xF7DC6F));
    reason.SetWordWrap(true);
    auto& score = CardText(content, "Score", 282, 56, 44, Color::White());

    // The button, the liked mark and the own-card mark share the same spot at the bottom. The
    // button starts active and the other two hidden, and UpdateAllCards then chooses which one is
    // seen.
    Node& like = BottomBox(content, "Like", 20, {200, 76});
    auto& likeButton = Look::PlateButton(like, Color::Hex(0xE74C3C), 26).button;
    Node& likeLabel = like.CreateChild("Label");
    likeLabel.Transform().Stretch();
    Look::Sign(likeLabel, "+1", 40);

    Node& liked = BottomBox(content, "Liked", 26, {64, 64});
    auto& heart = liked.AddComponent<UI::Image>();
    heart.SetShape(UI::ShapeKind::Circle);
    heart.SetColor(Color::Hex(0xE74C3C));
    Node& likeGlow = liked.CreateChild("LikeGlow");
    likeGlow.Transform().SetSizeDelta({90, 90});
    auto& likeGlowImage = likeGlow.AddComponent<UI::Image>();
    likeGlowImage.SetShape(UI::ShapeKind::Ring);
    likeGlowImage.SetColor(Color(1, 1, 1, 0));
    // The ring is wider than the mark it sits on, 90 against 64, and must not catch presses meant
    // for what lies around it.
    likeGlowImage.SetRaycastTarget(false);
    likeGlow.SetActive(false);
    liked.SetActive(false);

    Node& mine = BottomBox(content, "MyCard", 26, {180, 64});
    Look::SlicedPanel(mine, Color::Hex(0x2E86C1), 22);
    Node& mineLabel = mine.CreateChild("Label");
    mineLabel.Transform().Stretch();
    auto& mineText = mineLabel.AddComponent<UI::Text>();
    mineText.SetText("*");
    mineText.SetFontSize(44);
    mineText.SetAlignment(UI::HorizontalAlignment::Center);
    mine.SetActive(false);

    auto& view = root.AddComponent<EndorsementView>();
    view.avatarImage = ComponentRef<UI::Image>(avatarImage);
    view.playerNameText = ComponentRef<UI::Text>(name);
    view.reasonText = ComponentRef<UI::Text>(reason);
    view.scoreCountText = ComponentRef<UI::Text>(score);
    view.likeButtonGo = NodeRef(like);
    view.likeButton = ComponentRef<UI::Button>(likeButton);
    view.likedGo = NodeRef(liked);
    view.myCardGo = NodeRef(mine);
    view.canvasGroup = ComponentRef<UI::CanvasGroup>(frameGroup);
    view.contentCanvasGroup = ComponentRef<UI::CanvasGroup>(contentGroup);
    view.mainCanvasGroup = ComponentRef<UI::CanvasGroup>(main);
    view.frameTransform = NodeRef(frame);
    view.rootTransform = NodeRef(root);
    view.glowGo = NodeRef(glow);
    view.glowImage = ComponentRef<UI::Image>(glowImage);
    view.likeGlowGo = NodeRef(likeGlow);
    view.likeGlowImage = ComponentRef<UI::Image>(likeGlowImage);
    view.vfxGo = NodeRef(vfx);
    // A slot without a tag stays in this state, so it takes no part in the row.
    root.SetActive(false);
    return root;
}

} // namespace

// Builds the row and its handler with the given number of card slots, which is also the most tags
// that can be shown. Three slots need 3 × 300 + 2 × 30 = 960 units of width.
Scene::Template MakeEndorsementsTemplate(int slots) {
    return [slots](Node& root) {
        Look::PlaceBottomWide(root, 80, 460, 0);
        Node& group = root.CreateChild("Cards");
        group.Transform().Stretch();
        auto& layout = group.AddComponent<UI::HorizontalLayoutGroup>();
        layout.SetSpacing(30);
        layout.SetChildAlignment(UI::TextAnchor::MiddleCenter);
        layout.SetChildForceExpand(false, false);
        auto& handler = root.AddComponent<EndMatchUserFeedbackHandler>();
        // This must be the node that carries the layout group, since SetCardsPosition looks for
        // the layout on it.
        handler.userFeedbackUserGroup = NodeRef(group);
        for (int i = 0; i < slots; ++i)
            handler.cards.emplace_back(*MakeCard(group, i).GetComponent<EndorsementView>());
    };
}

} // namespace Scenes::Environment
