/*
 * Runs the waiting view: its seats, countdown, rotating tips, music and the coins taken when a
 * match is found. A seat in use is either in the free queue or in the map by user id, and adding
 * or removing a participant moves it between the two. Show refills the queue and empties the map,
 * so it must come before participants are added. The timer, the tips and the matched hide run as
 * detached coroutines that keep the view alive and take their tokens from one shared source, which
 * OnDestroy cancels.
 */
#include "rooms/waiting/MatchMakingViewBase.hpp"

#include <algorithm>

#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "foundation/time/CountdownFormat.hpp"
#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/Random.hpp"

namespace Scenes::GameRoom {

using Foundation::Audio::AudioLibraryMusic;
using namespace Platform::Async;
using Platform::Scene::ComponentRef;

// The view is injected while it is instantiated, so the caller gets it with its services in place.
// The node under the parent owns it, not the caller.
MatchMakingViewBase& MatchMakingViewBase::Factory::Create(Platform::Scene::Node& parent) {
    auto& node =
        Platform::Scene::InstantiateInjected(_template, parent, "MatchMakingView", _container);
    auto* view = node.GetComponent<MatchMakingViewBase>();
    if (!view) throw std::logic_error("the waiting view's template holds no waiting view");
    return *view;
}

// Data, sprites and room type are required; the blocker panel, audio and localization may be
// absent and are checked before use. The subclass's configuration comes last, when the shared
// members are already set.
void MatchMakingViewBase::Inject(Platform::DI::Context& container) {
    DataContainer = container.Resolve<Foundation::InitData::ClientInitDataContainer>();
    _idSpriteGetter = container.Resolve<Foundation::UiKit::IIdSpriteGetter>();
    _blockerPanel = container.TryResolve<Foundation::UiKit::BlockerPanel>();
    _roomType = *container.Resolve<RoomType>();
    _gameAudioManager = container.TryResolve<Foundation::Audio::IGameAudioPlayer>();
    _localization = container.TryResolve<Foundation::Localization::ILocalizationContainer>();
    if (auto* bar = _w.topBar.Get()) {
        bar->Init(_gameAudioManager, DataContainer, _localization);
        if (auto* collector = bar->coinCollector.Get())
            if (auto* fx = collector->collectorParticleFx.Get()) fx->Init(_gameAudioManager);
    }
    InjectConfig(container);
}

void MatchMakingViewBase::Awake() {
    if (auto* close = _w.closeButton.Get())
        _closeListener = close->OnClick().Add([this] { _canceled.Raise(); });
    if (_blockerPanel) _blockerPanel->Hide();
    if (_gameAudioManager) {
        _gameAudioManager->FadeOutMusic(AudioLibraryMusic::ZelkMenuSoundtrack, 1);
        _gameAudioManager->PlayMusic(AudioLibraryMusic::MatchmakingSoundtrack);
    }
    if (auto* panel = _w.waitingToReturnToGamePanel.Get()) panel->SetActive(false);
}

// Hiding deactivates the node, so the music stops then too and not only on destruction.
void MatchMakingViewBase::OnDisable() {
    if (_gameAudioManager)
        _gameAudioManager->TryStopMusic(AudioLibraryMusic::MatchmakingSoundtrack);
}

void MatchMakingViewBase::OnDestroy() {
    // This wakes the coroutines that are waiting on a token, so they end instead of running on for
    // a view that is gone.
    if (_cancellationTokenSource && !_cancellationTokenSource->IsCancellationRequested())
        _cancellationTokenSource->Cancel();
    if (auto* close = _w.closeButton.Get()) close->OnClick().Remove(_closeListener);
}

// A cancelled source is replaced, so a routine started later gets a live token. Routines started
// between two cancels share one source and end together.
std::shared_ptr<CancellationTokenSource> MatchMakingViewBase::TokenSource() {
    if (!_cancellationTokenSource || _cancellationTokenSource->IsCancellationRequested())
        _cancellationTokenSource = std::make_shared<CancellationTokenSource>();
    return _cancellationTokenSource;
}

void MatchMakingViewBase::Show(int32_t participantsCount) {
    _freeMatchMakingTokenViews.clear();
    std::vector<Platform::Scene::Node*> free;
    // Negative counts become 0 before the cast, which would otherwise turn -1 into a huge number.
    // With 4 seat widgets, a count of 6 gives 4.
    const auto count = std::min<size_t>(static_cast<size_t>(std::max(participantsCount, 0)),
                                        _w.unknownTokenViews.size());
    for (size_t i = 0; i < count; ++i)
        if (auto* token = _w.unknownTokenViews[i].Get()) {
            _freeMatchMakingTokenViews.push_back(_w.unknownTokenViews[i]);
            free.push_back(&token->GetNode());
        }
    // Only the seats in use are laid out; the others are not passed on.
    if (auto* decorator = _w.transformDecorator.Get()) decorator->Decorate(free);
    for (auto& ref : _freeMatchMakingTokenViews) {
        ref->GetNode().SetActive(true);
        ref->ShowLoading();
    }
    _matchMakingTokenByUser.clear();
    GetNode().SetActive(true);
    SetClosingButtonActive(true);

    // The local user takes the first seat right away. When matchmaking later reports the same id,
    // AddParticipantView ignores it as a duplicate.
    if (DataContainer && DataContainer->User()) {
        const auto& user = *DataContainer->User();
        AddParticipantView(user.user_id.value_or(""), user.name.value_or(""),
                           user.avatar_enum.value_or(0));
        if (auto* bar = _w.topBar.Get()) bar->SetCoins(user.coins, false);
    }
    Platform::Async::Forget(ShowTips());
}

void MatchMakingViewBase::AddParticipantView(const std::string& userId, const std::string& username,
                                             int32_t avatarId) {
    if (_matchMakingTokenByUser.count(userId)) return;
    // Seats whose component has been destroyed are dropped until a live one is at the front.
    while (!_freeMatchMakingTokenViews.empty() && !_freeMatchMakingTokenViews.front())
        _freeMatchMakingTokenViews.pop_front();
    if (_freeMatchMakingTokenViews.empty()) {
        // More players than the room's seats: a server fault that must not stop the wait.
        Platform::Log::Error("waiting view: no free seat for {}", userId);
        return;
    }
    auto token = _freeMatchMakingTokenViews.front();
    _freeMatchMakingTokenViews.pop_front();
    token->ShowUser(username, _idSpriteGetter ? _idSpriteGetter->GetSprite(avatarId) : nullptr);
    _matchMakingTokenByUser[userId] = token;
}

// Missing metadata gives an empty name and avatar 0. RemoveParticipant treats a missing id the
// same way, so both look up the same key.
void MatchMakingViewBase::AddParticipant(const NetworkAdapter::Entities::MatchParticipant& p) {
    const auto& meta = p.metaData;
    AddParticipantView(p.userId.value_or(""), meta ? meta->name.value_or("") : std::string(),
                       meta ? meta->avatar_enum.value_or(0) : 0);
}

void MatchMakingViewBase::RemoveParticipant(const NetworkAdapter::Entities::MatchParticipant& p) {
    auto it = _matchMakingTokenByUser.find(p.userId.value_or(""));
    if (it == _matchMakingTokenByUser.end()) return;
    if (auto* token = it->second.Get()) {
        token->ShowLoading();
        // A freed seat goes to the front, so the next player fills the gap: if seat 1 of 0 to 3 is
        // left while 3 is free, the queue becomes 1, 3.
        _freeMatchMakingTokenViews.push_front(it->second);
    }
    _matchMakingTokenByUser.erase(it);
}

// Null means either an unknown user or a seat that no longer exists.
MatchMakingTokenView* MatchMakingViewBase::TokenOf(const std::string& userId) const {
    auto it = _matchMakingTokenByUser.find(userId);
    return it == _matchMakingTokenByUser.end() ? nullptr : it->second.Get();
}

void MatchMakingViewBase::ShowCount(int32_t count) {
    if (auto* text = _w.participantsCountText.Get())
        text->SetNumberText(std::to_string(count));
}

// Counts in one-second steps of game time: 3 seconds shows 3, 2 and 1, and the loop ends at zero
// without drawing it.
Platform::Async::Task<void> MatchMakingViewBase::ShowTimer(Platform::Async::Duration timeSpan) {
    auto keep = shared_from_this();
    const auto token = TokenSource()->Token();
    auto remaining = timeSpan;
    try {
        while (remaining > Platform::Async::Duration::zero() && !token.IsCancellationRequested()) {
            if (auto* text = _w.timerText.Get())
                Foundation::Time::ShowCountdown(*text,
                                                Foundation::Time::FormatExpiryTime(remaining));
            co_await Platform::Async::DelayGameTime(1, token);
            remaining -= std::chrono::seconds(1);
        }
    } catch (const OperationCanceledException&) {
        // The view went: the last text shown stays.
    }
}

Platform::Async::Task<void> MatchMakingViewBase::ShowTips() {
    auto keep = shared_from_this();
    auto* tips = _w.tipKeysContainer.get();
    if (!tips || tips->GetAllKeys().empty()) co_return;
    const std::string defaultText =
        _localization ? _localization->GetLocalizedText(tips->GetDefaultKey(), "") : std::string();
    const auto token = TokenSource()->Token();
    try {
        while (!token.IsCancellationRequested()) {
            // Tips are drawn without putting them back, so each key appears once before the set is
            // refilled. From A, B, C, index 1 shows B and leaves A, C.
            if (_cachedTipKeys.empty()) _cachedTipKeys = tips->GetAllKeys();
            const auto index = static_cast<size_t>(Platform::Async::Random::Global().Range(
                0, static_cast<int>(_cachedTipKeys.size())));
            // The key is copied because the erase below destroys the element.
            const auto key = _cachedTipKeys[index];
            _cachedTipKeys.erase(_cachedTipKeys.begin() + static_cast<std::ptrdiff_t>(index));
            auto* text = _w.tipText.Get();
            if (!text) co_return;
            text->SetDynamicText(key, defaultText);
            auto fadeIn = text->FadeIn(0.5f);
            co_await fadeIn->AwaitCompletion(token);
            // The interval is cut to whole milliseconds: 1.2345 seconds becomes 1234 ms.
            const auto ms = static_cast<int64_t>(_w.tipsIntervalInSeconds * 1000);
            co_await Platform::Async::DelayGameTime(static_cast<double>(ms) / 1000.0, token);
            // The text may have been destroyed during the waits, so the pointer is fetched again.
            text = _w.tipText.Get();
            if (!text) co_return;
            auto fadeOut = text->FadeOut(0.5f);
            co_await fadeOut->AwaitCompletion(token);
        }
    } catch (const OperationCanceledException&) {
    }
}

void MatchMakingViewBase::Hide(bool matched) { Platform::Async::Forget(HideRoutine(matched)); }

Platform::Async::Task<void> MatchMakingViewBase::HideRoutine(bool matched) {
    auto keep = shared_from_this();
    if (matched) {
        const auto token = TokenSource()->Token();
        // The coins are taken before the wait, so a cancelled wait does not undo the payment. The
        // view stays up for that second while the coin animation plays.
        DecreaseEntryCoinOfPlayer(1);
        try {
            co_await Platform::Async::DelayGameTime(1, token);
        } catch (const OperationCanceledException&) {
            co_return;
        }
    }
    // The coroutine keeps the object alive, but the view may have been destroyed during the wait.
    if (!IsDestroyed()) GetNode().SetActive(false);
}

// With 500 coins and an entry of 100, the bar animates from 500 to 400 and the stored balance
// becomes 400 at once. An entry of 0 leaves the balance as it was.
void MatchMakingViewBase::DecreaseEntryCoinOfPlayer(float duration) {
    if (!DataContainer || !DataContainer->User()) return;
    const int32_t initial = DataContainer->User()->coins;
    const int32_t entry = GetRoomEntry();
    if (auto* bar = _w.topBar.Get()) {
        // Without a destination widget the coins fly to the view's own position.
        const auto at = _w.coinsDestination ? _w.coinsDestination->Transform().Position()
                                            : GetNode().Transform().Position();
        bar->ShowCoinAnimation({at.x, at.y, 0}, initial, initial - entry, &GetNode(),
                               Foundation::TopBar::RenderMode::ScreenSpaceOverlay, duration);
    }
    // The balance is updated even when there is no top bar to animate.
    DataContainer->UpdateUserCoins(initial, initial - entry);
    Foundation::Settings::ClientOfflineDataContainer::TopBarCoins = initial - entry;
}

void MatchMakingViewBase::SetWaitingToReturnGamePanelActive(bool active) {
    if (auto* panel = _w.waitingToReturnToGamePanel.Get()) panel->SetActive(active);
    // The panel and the close button take turns: showing one hides the other.
    SetClosingButtonActive(!active);
}

// The countdown text and the seats are not cleared here.
void MatchMakingViewBase::ClearTexts() {
    for (auto* text : {_w.gameNameText.Get(), _w.participantsCountText.Get(), _w.tipText.Get(),
                       _w.waitingTitle.Get()})
        if (text) text->ClearText();
}

void MatchMakingViewBase::SetClosingButtonActive(bool status) {
    if (auto* close = _w.closeButton.Get()) close->GetNode().SetActive(status);
}

// Unlike SetClosingButtonActive, this leaves the button visible and only changes whether it can be
// pressed.
void MatchMakingViewBase::SetLeaveButtonInteraction(bool interactable) {
    if (auto* close = _w.closeButton.Get()) close->SetInteractable(interactable);
}

// Reports the button's own flag, whether or not its node is active; a missing button gives false.
bool MatchMakingViewBase::IsLeaveButtonInteractable() const {
    auto* close = _w.closeButton.Get();
    return close && close->Interactable();
}

} // namespace Scenes::GameRoom
