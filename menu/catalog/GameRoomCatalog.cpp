/*
 * Runs one room card: its texts and pictures, its lock, its poses in the carousel and its way into
 * the room. The factory makes the card from the template and fills it from the room's data, with
 * the lock applied last so that it covers everything on the card. The lock state then governs the
 * start button and the choice of poses. A press on start either raises the click event with the
 * room's id and mode or, the first time on a card with information, opens the info dialog, whose
 * button raises the same event. Absent services and widgets are skipped.
 */
#include "menu/catalog/GameRoomCatalog.hpp"

#include <cmath>

#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "foundation/uikit/CustomWidgets.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "platform/async/Log.hpp"
#include "platform/render/Art.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/Text.hpp"

namespace Scenes::MainMenu::Catalog {

using Foundation::Audio::AudioLibrarySounds;
using namespace Foundation::Dialogs;
using Foundation::Localization::NumbersLocalizationUtils;
using Foundation::Rewards::RewardType;
using Foundation::Settings::ClientOfflineDataContainer;
using Platform::Scene::Node;

void GameRoomCatalog::Inject(Platform::DI::Context& c) {
    auto toast = c.TryResolve<Foundation::UiKit::TextToast>();
    auto localization = c.TryResolve<Foundation::Localization::ILocalizationContainer>();
    // The localization is passed as a copy, not moved, because the toast button needs it too a few
    // lines down.
    Init(c.TryResolve<Foundation::Rewards::RewardView::Factory>(), localization,
         c.TryResolve<Foundation::Dialogs::IDialogsController>(),
         c.TryResolve<Foundation::Audio::IGameAudioPlayer>());
    if (auto* toastButton = _participantsToastButton.Get()) toastButton->Init(toast, localization);
}

void GameRoomCatalog::Init(
    std::shared_ptr<Foundation::Rewards::RewardView::Factory> rewardFactory,
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization,
    std::shared_ptr<Foundation::Dialogs::IDialogsController> dialogsController,
    std::shared_ptr<Foundation::Audio::IGameAudioPlayer> gameAudioPlayer) {
    _rewardFactory = std::move(rewardFactory);
    _localizationContainer = std::move(localization);
    _dialogsController = std::move(dialogsController);
    _gameAudioPlayer = std::move(gameAudioPlayer);
}

void GameRoomCatalog::Awake() {
    // Init has to run before this, or the card does not follow language changes.
    if (_localizationContainer)
        _languageListener = _localizationContainer->LanguageChanged().Subscribe(
            [this](auto) { OnLanguageChanged(); });
    if (auto* start = _startGameButton.Get())
        _startListener = start->OnClick().Add([this] { OnStartClicked(); });
    // The sound hangs on the lock's own event, so it plays when the chain reports that it is open
    // rather than when the unlocking starts.
    if (auto* lock = _gameRoomCatalogLock.Get())
        _unlockListener = lock->GameRoomCatalogUnlocked().Add([this] {
            if (_gameAudioPlayer)
                _gameAudioPlayer->PlaySound(AudioLibrarySounds::ChainBreaktSoundObject);
        });
}

// The info button's click is bound whether or not it shows yet: a card that gains its info
// after its unlock animation opens the same dialog.
void GameRoomCatalog::Start() {
    if (auto* info = _gameInfoButton.Get())
        _infoListener = info->OnClick().Add([this] { ShowInfoDialog(); });
}

void GameRoomCatalog::OnDestroy() {
    // The handlers capture this card, so they are taken off the buttons and the lock. A button
    // that was never bound, such as the info button of a card destroyed before Start, is passed
    // over.
    if (auto* start = _startGameButton.Get(); start && _startListener)
        start->OnClick().Remove(_startListener);
    if (auto* info = _gameInfoButton.Get(); info && _infoListener)
        info->OnClick().Remove(_infoListener);
    if (auto* lock = _gameRoomCatalogLock.Get(); lock && _unlockListener)
        lock->GameRoomCatalogUnlocked().Remove(_unlockListener);
}

void GameRoomCatalog::SetName(const std::string& name) {
    if (auto* text = _gameNameText.Get()) text->SetDynamicText(name, name);
}

void GameRoomCatalog::SetSkin(std::shared_ptr<Platform::Render::Sprite> entryButtonSprite,
                              std::shared_ptr<Platform::Render::Sprite> backgroundSprite,
                              std::shared_ptr<Platform::Render::Sprite> frameSprite) {
    if (auto* image = _entryButtonImage.Get()) image->SetSprite(std::move(entryButtonSprite));
    if (auto* image = _backgroundImage.Get()) image->SetSprite(std::move(backgroundSprite));
    if (auto* image = _frameImage.Get()) image->SetSprite(std::move(frameSprite));
}

void GameRoomCatalog::SetParticipantsCount(int32_t count) {
    // Kept as a number because the toast's message is built again from it when the language
    // changes.
    _participantsCount = count;
    if (auto* text = _participantsCountText.Get()) text->SetNumberText(std::to_string(count));
    SetParticipantsToast();
}

void GameRoomCatalog::SetParticipantsToast() {
    auto* toast = _participantsToastButton.Get();
    if (!toast) return;
    const auto count = std::to_string(_participantsCount);
    // The digits serve as both key and fallback, so a count without a translation, or a card
    // without localization, shows them unchanged.
    const auto shown =
        _localizationContainer ? _localizationContainer->GetLocalizedText(count, count) : count;
    toast->SetMessageKeyDynamically("GameParticipantsCountToast", std::vector<std::string>{shown});
}

void GameRoomCatalog::SetTime(int32_t seconds) {
    if (auto* text = _timeText.Get()) text->SetNumberText(std::to_string(seconds));
}

void GameRoomCatalog::SetEntry(int32_t entry) {
    if (auto* text = _entryText.Get()) text->SetNumberText(std::to_string(entry));
}

namespace {
// The card's amounts read at the body size, on a line of Persian's height.
Foundation::Rewards::RewardView& Readable(Foundation::Rewards::RewardView& view) {
    view.GetNode().Transform().SetSizeDelta({200, 96});
    if (auto* text = view._rewardAmountText.Get()) {
        text->SetFontSize(Foundation::UiKit::Look::Sizes::Body);
        // Only the vertical alignment changes; the horizontal one is handed back as it was.
        text->SetAlignment(text->Horizontal(), Platform::UI::VerticalAlignment::Middle);
    }
    return view;
}
} // namespace

void GameRoomCatalog::SetRewards(int32_t prize, int32_t, int32_t trophy) {
    auto* container = _rewardsContainer.Get();
    // Without a factory or a holder the card shows no rewards, and the two references stay empty,
    // which OnLanguageChanged allows for.
    if (!_rewardFactory || !container) return;
    // The views are remembered so that their amounts can be rewritten in another language. The
    // unnamed second amount is not shown.
    _coinReward =
        &Readable(_rewardFactory->Create(RewardType::Coin, std::to_string(prize), *container));
    _trophyReward =
        &Readable(_rewardFactory->Create(RewardType::Trophy, std::to_string(trophy), *container));
}

// Texts of the card that sleep (the start button of a card out of the centre) are redrawn too.
void GameRoomCatalog::OnLanguageChanged() {
    // Each number is read back from its own widget and set again, so the card does not have to
    // store the entry or the time.
    for (auto* text : {_participantsCountText.Get(), _entryText.Get(), _timeText.Get()})
        if (text) text->SetNumberText(text->Widget().GetText());
    for (auto* reward : {_coinReward.Get(), _trophyReward.Get()})
        if (reward) reward->ModifyRewardTextByLanguage();
    // The toast's message has the count built into it, so it must be composed again.
    SetParticipantsToast();
}

void GameRoomCatalog::SetLock(bool isLock, int32_t) {
    // Set first, because TrySetInteractable at the end reads it: with the old value a card being
    // unlocked would keep a dead start button.
    _isLocked = isLock;
    // The two lists are opposites: what belongs to an open card is hidden while it is locked, and
    // what belongs to the lock is shown.
    for (const auto& node : _disableOnLockObjects)
        if (auto* n = node.Get()) n->SetActive(!isLock);
    for (const auto& node : _enableOnLockObjects)
        if (auto* n = node.Get()) n->SetActive(isLock);
    for (auto* text : GetNode().GetComponentsInChildren<Platform::UI::Text>(true)) {
        auto& custom = text->GetNode().GetOrAddComponent<Foundation::UiKit::CustomText>();
        custom.Text(); // remembers the text's own colour before the first grey-out
        if (isLock)
            custom.SetColor(_grayoutColor);
        else
            custom.RevertToDefaultColor();
    }
    // Unlocking makes the button pressable wherever the card stands; the panel narrows this to the
    // centred card at the next centring.
    TrySetInteractable(!isLock);
}

void GameRoomCatalog::SetInfoButtonActive(bool active) {
    if (auto* info = _gameInfoButton.Get()) info->GetNode().SetActive(active);
}

bool GameRoomCatalog::IsInfoButtonActive() const {
    auto* info = _gameInfoButton.Get();
    // Looks at the button's own switch, not at whether its parents are active, so the answer holds
    // for a card that is itself hidden.
    return info && info->GetNode().ActiveSelf();
}

void GameRoomCatalog::TrySetInteractable(bool isActive) {
    // The lock wins over the request, so callers may ask for any card without checking it first.
    if (auto* start = _startGameButton.Get()) start->SetInteractable(isActive && !_isLocked);
}

Platform::Scene::Node* GameRoomCatalog::GetButtonTransform() const {
    auto* start = _startGameButton.Get();
    return start ? &start->GetNode() : nullptr;
}

void GameRoomCatalog::OnStartClicked() {
    // The first press on a card with information shows the dialog instead of entering. The dialog
    // marks the room as seen, so the next press goes on to raise the click.
    if (IsInfoButtonActive() && !ClientOfflineDataContainer::HasSeenCatalogInfo(_roomId)) {
        ShowInfoDialog();
        return;
    }
    _clicked.Raise(_roomId, _roomMode);
}

void GameRoomCatalog::ShowInfoDialog() {
    Platform::Log::Info("Info Clicked");
    // Without a dialog controller nothing is shown, and the room is not marked as seen.
    if (!_dialogsController) return;
    // Read once before the mark is set below, since it decides both whether the dialog gets its
    // button and whether the mark is needed.
    const bool seen = ClientOfflineDataContainer::HasSeenCatalogInfo(_roomId);
    auto text = [this](const char* key, const char* fallback) {
        return _localizationContainer ? _localizationContainer->GetLocalizedText(key, fallback)
                                      : std::string(fallback);
    };
    std::vector<ButtonSetPtr> buttons;
    // Only the first showing offers a way into the room. Opened again from the info button, the
    // dialog has no button of this kind and just informs.
    if (!seen) {
        // The dialog can outlast the card, so its button holds a reference that is tested on use
        // instead of a plain pointer; with the card gone, the press does nothing.
        Platform::Scene::ComponentRef<GameRoomCatalog> self(this);
        buttons.push_back(std::make_shared<PositiveButtonSet>(
            text("LetsTry", "Let's go"), true, false, false, [self] {
                if (auto* card = self.Get()) card->_clicked.Raise(card->_roomId, card->_roomMode);
            }));
    }
    _dialogsController->ShowDialog(
        std::make_shared<MessageDialogModel>(text("AnarchistCatalogInfoTile", "Anarchist"),
                                             text("AnarchistCatalogInfoDesc", "Anarchist"), buttons,
                                             DialogSetting::Identity()),
        false);
    // Set once the dialog has been requested, whether or not its button is pressed. A player who
    // closes it and presses start again enters directly.
    if (!seen) ClientOfflineDataContainer::SetHasSeenCatalogInfo(_roomId);
}

Platform::Async::Task<void> GameRoomCatalog::Unlock(Platform::Async::CancellationToken token) {
    // The chain opens first and the card changes afterwards. If the animation ends in an
    // exception, the lines below do not run and the card stays locked.
    if (auto* lock = _gameRoomCatalogLock.Get()) {
        auto chain = lock->Unlock(token);
        co_await chain;
    }
    // Must come before the pose, which picks its animation and greyness by the lock state.
    SetLock(false);
    DoActiveIdlePose();
    // The same rule as in the factory: only an open room of mode Plus has an info button. It is
    // applied again here because the panel hides the button while the card is chained.
    SetInfoButtonActive(_roomMode == RoomMode::Plus);
}

void GameRoomCatalog::DoSwipeRightAnimation() {
    if (_gameAudioPlayer) _gameAudioPlayer->PlaySound(AudioLibrarySounds::DragSoundObject);
    // The two swipe animations differ only in the sign of the first value, so the card hangs to
    // opposite sides.
    if (auto* a = Animator()) a->DoLooseHangAnimation(-10, 0.8f);
}

void GameRoomCatalog::DoSwipeLeftAnimation() {
    if (_gameAudioPlayer) _gameAudioPlayer->PlaySound(AudioLibrarySounds::DragSoundObject);
    if (auto* a = Animator()) a->DoLooseHangAnimation(10, 0.8f);
}

void GameRoomCatalog::DoOnCenterAnimation() {
    auto* a = Animator();
    if (!a) return;
    // A locked card at the centre just idles and keeps its greyness; only an open one is brought
    // back to full colour.
    if (_isLocked) {
        a->DoIdleStateAnimation();
        return;
    }
    a->DoCenterAnimation();
    a->SetGreynessState(false, 0.4f);
    a->SetFadedColor(false, 0.4f);
}

void GameRoomCatalog::DoOutOfCenterAnimation() {
    auto* a = Animator();
    // A locked card is left alone, since reaching the centre did not brighten it and there is
    // nothing to undo.
    if (!a || _isLocked) return;
    a->DoOutOfCenterAnimation();
    a->SetGreynessState(true, 0.4f);
    a->SetFadedColor(true, 0.4f);
}

void GameRoomCatalog::DoRestingIdlePose() {
    auto* a = Animator();
    if (!a) return;
    a->DoIdleStateAnimation();
    a->SetGreynessState(true, 0.1f);
    // Both kinds of card rest grey, but only the open one is faded as well.
    a->SetFadedColor(!_isLocked, 0.1f);
}

void GameRoomCatalog::DoActiveIdlePose() {
    auto* a = Animator();
    if (!a) return;
    // The counterpart of the resting pose: an open card gets its wings and its colour, a locked
    // one stays grey, and neither is faded.
    if (_isLocked) {
        a->DoIdleStateAnimation();
        a->SetGreynessState(true, 0.4f);
    } else {
        a->DoIdleWingsStateAnimation();
        a->SetGreynessState(false, 0.1f);
    }
    a->SetFadedColor(false, 0.1f);
}

GameRoomCatalog::Factory::Factory(Platform::Scene::Template gameRoomCatalogPrefab,
                                  std::shared_ptr<Foundation::InitData::ILeagueDataHandler> leagues,
                                  Platform::DI::Context& diContainer,
                                  std::shared_ptr<IIdSpriteGetter> entrySprites,
                                  std::shared_ptr<IIdSpriteGetter> backgroundSprites,
                                  std::shared_ptr<IIdSpriteGetter> frameSprites)
    : _gameRoomCatalogPrefab(std::move(gameRoomCatalogPrefab)),
      _leagueDataHandler(std::move(leagues)), _diContainer(diContainer),
      _entrySpriteContainer(std::move(entrySprites)),
      _backgroundSpriteContainer(std::move(backgroundSprites)),
      _frameSpriteContainer(std::move(frameSprites)) {}

// The league's amount already carries the weight of the first room of a mode; the base amount
// (mode None) times this room's own weight is what a win here brings.
int32_t
GameRoomCatalog::Factory::TrophyReward(const NetworkAdapter::Entities::RoomsDTO& room) const {
    // A room without settings, or a run without league data, shows a reward of 0.
    if (!room.casted_settings || !_leagueDataHandler) return 0;
    const double base = _leagueDataHandler->GetLeagueWinAmount(RoomMode::None);
    // The fraction is cut off, not rounded: a product of 37.5 gives 37.
    return static_cast<int32_t>(std::trunc(room.casted_settings->TrophyWeight * base));
}

GameRoomCatalog& GameRoomCatalog::Factory::Create(const NetworkAdapter::Entities::RoomsDTO& room,
                                                  Node& parent) {
    // The node is named after the room, so the room with id 7 becomes "Room7". Injection supplies
    // the reward factory that SetRewards needs below.
    Node& node = Platform::Scene::InstantiateInjected(
        _gameRoomCatalogPrefab, parent, "Room" + std::to_string(room.id), _diContainer);
    auto* card = node.GetComponent<GameRoomCatalog>();
    // A template without the card component is a mistake in assembly and stops here, before the
    // missing card is used.
    if (!card) throw std::logic_error("the room card template has no card");
    const auto mode = static_cast<RoomMode>(room.room_mode);
    // The id and mode come first because every click and the info dialog's seen mark depend on
    // them.
    card->SetRoom(room.id, mode);
    const std::string name = room.name.value_or("");
    auto sprite = [&](const std::shared_ptr<IIdSpriteGetter>& set) {
        // An absent sprite set gives no picture rather than an error.
        return set ? set->GetSprite(name) : nullptr;
    };
    card->SetSkin(sprite(_entrySpriteContainer), sprite(_backgroundSpriteContainer),
                  sprite(_frameSpriteContainer));
    card->SetName(name);
    card->SetParticipantsCount(room.max_user);
    card->SetEntry(room.entry);
    // A room that gives no time of its own shows how long it waits for its players.
    const int32_t time = room.room_time_sec.value_or(0);
    // A room time of 90 shows 90; a missing or zero one with a per_match_sec of 30 shows 30.
    card->SetTime(time > 0 ? time : room.per_match_sec);
    card->SetRewards(room.prize, 0, TrophyReward(room));
    // After the texts and rewards, because locking greys the texts it finds under the card at that
    // moment. Reward amounts created later would keep their own colour.
    card->SetLock(room.Lock);
    // The panel may still chain an open room after this, and then hides the info button itself.
    card->SetInfoButtonActive(!room.Lock && mode == RoomMode::Plus);
    return *card;
}

} // namespace Scenes::MainMenu::Catalog
