/*
 * Fills the shared waiting view from one room's match config and adds two controls for the
 * creator: a button carrying the match token and a quick-start button. InjectConfig takes the
 * config, Show copies it again and writes the name, size and countdown from it, and AUserJoined
 * and AllUsersLeft switch quick start through ShowQuickStart. Clicks leave as events with the
 * match token, so acting on them is up to whoever listens.
 */
#include "rooms/waiting/PwfMatchMakingView.hpp"

#include "foundation/localization/TermStore.hpp"
#include "platform/async/Forget.hpp"

namespace Scenes::GameRoom {

// A config of another kind casts to null: _matchConfig then keeps its defaults and IsCreator
// answers false, which hides the creator's controls.
void PwfMatchMakingView::InjectConfig(Platform::DI::Context& container) {
    _roomConfig = std::dynamic_pointer_cast<PwfRoomConfig>(container.Resolve<GameRoomConfigBase>());
    if (_roomConfig) _matchConfig = _roomConfig->MatchConfig;
}

std::string PwfMatchMakingView::UserName() const {
    if (!DataContainer || !DataContainer->User()) return {};
    return DataContainer->User()->name.value_or("");
}

void PwfMatchMakingView::Awake() {
    MatchMakingViewBase::Awake();
    // Only the creator sees these buttons, so their clicks are the creator's.
    if (auto* share = _pw.shareTokenButton.Get())
        _shareListener = share->Clicked().Add([this] { ShareTokenButtonOnClicked(UserName()); });
    if (auto* quick = _pw.quickStartButton.Get())
        _quickStartListener =
            quick->OnClick().Add([this] { _quickStartClicked.Raise(_matchConfig.MatchToken); });
}

void PwfMatchMakingView::OnDestroy() {
    // Both callbacks capture this, so they must be taken off while the view still exists.
    if (auto* share = _pw.shareTokenButton.Get()) share->Clicked().Remove(_shareListener);
    if (auto* quick = _pw.quickStartButton.Get()) quick->OnClick().Remove(_quickStartListener);
    MatchMakingViewBase::OnDestroy();
}

void PwfMatchMakingView::Show(int32_t participantsCount) {
    MatchMakingViewBase::Show(participantsCount);
    // Copied again so that changes made to the shared config since injection reach the texts, the
    // token and the countdown.
    if (_roomConfig) _matchConfig = _roomConfig->MatchConfig;
    if (auto* name = _w.gameNameText.Get()) {
        const auto text = _matchConfig.RoomDto.name.value_or("");
        name->SetDynamicText(text, text);
    }
    ShowCount(_matchConfig.RoomDto.max_user);
    if (auto* panel = _pw.shareTokenPanel.Get()) panel->SetActive(IsCreator());
    // Also puts the close button back in the middle, not only hides quick start.
    ShowQuickStart(false);
    if (IsCreator())
        if (auto* share = _pw.shareTokenButton.Get())
            share->SetText(_matchConfig.MatchToken, false);
    Platform::Async::Forget(ShowTimer(_matchConfig.TimeoutDuration));
}

int32_t PwfMatchMakingView::GetRoomEntry() const { return _matchConfig.RoomDto.entry; }

void PwfMatchMakingView::AUserJoined() {
    if (!IsCreator()) return;
    ShowQuickStart(true);
}

void PwfMatchMakingView::AllUsersLeft() {
    if (!IsCreator()) return;
    ShowQuickStart(false);
}

void PwfMatchMakingView::ShowQuickStart(bool shown) {
    auto* quick = _pw.quickStartButton.Get();
    if (quick) quick->GetNode().SetActive(shown);
    auto* close = _w.closeButton.Get();
    if (!close) return;
    // Alone, the close button stands in the middle; beside the quick start the two read in the
    // language's order, the close button first.
    const auto store = Foundation::Localization::TermStore::Current();
    const bool rtl = _localization ? _localization->IsRtl() : store && store->IsRtl();
    // Left to right with quick start shown, closeX is 0.28 and quick start gets 1 - 0.28 = 0.72;
    // right to left swaps the two. Hidden or absent quick start gives 0.5.
    const float closeX = !(shown && quick) ? 0.5f : rtl ? 0.72f : 0.28f;
    auto& t = close->GetNode().Transform();
    // Only x moves; the y anchors are read back so that the button keeps its row.
    t.SetAnchors({closeX, t.AnchorMin().y}, {closeX, t.AnchorMax().y});
    if (quick && shown) {
        auto& q = quick->GetNode().Transform();
        q.SetAnchors({1 - closeX, q.AnchorMin().y}, {1 - closeX, q.AnchorMax().y});
    }
}

void PwfMatchMakingView::ShareTokenButtonOnClicked(const std::string& creatorUserName) {
    _shareTokenButtonClicked.Raise(creatorUserName, _matchConfig.MatchToken);
}

} // namespace Scenes::GameRoom
