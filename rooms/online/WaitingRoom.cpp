/*
 * Connects the waiting view with matchmaking while a match gathers its players. The view's clicks
 * go to the network or the share sheet, and matchmaking's reports update the participant list and
 * the view. The list is kept even without a view, so the two are updated separately. Once the game
 * has started, cancelling and its failure are ignored.
 */
#include "rooms/online/WaitingRoom.hpp"

#include <algorithm>

#include "contracts/rooms/NormalRoomConfig.hpp"
#include "contracts/rooms/PwfRoomConfig.hpp"
#include "foundation/localization/LocalizeArg.hpp"
#include "platform/async/Log.hpp"
#include "rooms/waiting/PwfMatchMakingView.hpp"

namespace Scenes::GameRoom {

void WaitingRoom::SetView(MatchMakingViewBase* view) {
    // The old view's listeners must be removed while _view still refers to it.
    Unlisten();
    _view = Platform::Scene::ComponentRef<MatchMakingViewBase>(view);
    if (!view) return;
    // The view's events hold only a weak reference, so they don't keep this object alive. It must
    // already be owned by a shared_ptr here, or the listeners would do nothing.
    std::weak_ptr<WaitingRoom> self = weak_from_this();
    _canceledListener = view->Canceled().Add([self] {
        if (auto waiting = self.lock()) waiting->Canceled();
    });
    if (auto* pwf = dynamic_cast<PwfMatchMakingView*>(view)) {
        _shareListener = pwf->ShareTokenButtonClicked().Add(
            [self](const std::string& creator, const std::string& token) {
                if (auto waiting = self.lock()) waiting->Share(creator, token);
            });
        _quickStartListener = pwf->QuickStartClicked().Add([self](const std::string& token) {
            if (auto waiting = self.lock()) waiting->_network.QuickStartMatchmaking(token);
        });
    }
}

void WaitingRoom::Unlisten() {
    if (auto* view = _view.Get()) {
        view->Canceled().Remove(_canceledListener);
        if (auto* pwf = dynamic_cast<PwfMatchMakingView*>(view)) {
            pwf->ShareTokenButtonClicked().Remove(_shareListener);
            pwf->QuickStartClicked().Remove(_quickStartListener);
        }
    }
    // Cleared so that a later call cannot use an old view's tokens on a new one.
    _canceledListener = _shareListener = _quickStartListener = 0;
}

// Returns null for a friendly match, missing data or an unlisted id. The pointer leads into the
// room list, so use it at once instead of keeping it.
const NetworkAdapter::Entities::RoomsDTO* WaitingRoom::CatalogRoom() const {
    auto normal = std::dynamic_pointer_cast<NormalRoomConfig>(_services.roomConfig);
    if (!normal || !_services.data) return nullptr;
    const auto& rooms = _services.data->Rooms();
    auto it =
        std::find_if(rooms.begin(), rooms.end(), [&](const NetworkAdapter::Entities::RoomsDTO& r) {
            return r.id == normal->RoomId;
        });
    return it == rooms.end() ? nullptr : &*it;
}

void WaitingRoom::Show() {
    auto* view = _view.Get();
    if (std::dynamic_pointer_cast<NormalRoomConfig>(_services.roomConfig)) {
        const auto* room = CatalogRoom();
        // Thrown even when no view is set: a catalog room must be in the list before its seat
        // count can be read.
        if (!room) throw std::invalid_argument("the catalog room is not in the room list");
        if (view) view->Show(room->max_user);
    } else if (auto pwf = std::dynamic_pointer_cast<PwfRoomConfig>(_services.roomConfig)) {
        if (view) view->Show(pwf->MatchConfig.RoomDto.max_user);
    } else {
        throw Platform::Core::ArgumentOutOfRange("_roomConfig");
    }
}

std::string WaitingRoom::ShareText(const std::string& creatorUserName,
                                   const std::string& matchToken) const {
    const auto& config = _services.networkConfig;
    const std::string link =
        (config ? config->ServerUrl() : std::string()) + "/Pages/joinRoom.html?code=" + matchToken;
    const std::string format = _texts.Text("PwfShareDesc", "PwfShare");
    try {
        // The arguments' order is fixed for translators: creator's name, line break, link.
        return Foundation::Localization::FormatComposite(format, {creatorUserName, "\n", link});
    } catch (const std::exception& e) {
        // A translation with a broken placeholder still shares the way to the match.
        Platform::Log::Warning("PwfShareDesc cannot be formatted: {}", e.what());
        return format + "\n" + link;
    }
}

void WaitingRoom::Share(const std::string& creatorUserName, const std::string& matchToken) {
    const std::string text = ShareText(creatorUserName, matchToken);
    if (_services.urlOpener)
        Platform::Device::ShareSheet(*_services.urlOpener).Share("", text);
    else
        Platform::Log::Info("share sheet: text \"{}\"", text);
}

// The view hears of each participant, but AUserJoined follows only for a person other than the
// local player, not for a bot.
void WaitingRoom::ParticipantJoined(const MatchParticipant& p) {
    if (auto* view = _view.Get()) view->AddParticipant(p);
    _participants.push_back(p);
    if (!p.Isbot && p.userId.value_or("") != _network.GetUserId())
        if (auto* view = _view.Get()) view->AUserJoined();
}

void WaitingRoom::ParticipantLeft(const MatchParticipant& p) {
    if (auto* view = _view.Get()) view->RemoveParticipant(p);
    // Removal comes before the search below, or the leaver would still count as present. With the
    // local player, a bot and one other person listed, that person's leaving leaves no one else,
    // so AllUsersLeft is called.
    std::erase_if(_participants, [&](const MatchParticipant& q) { return q.userId == p.userId; });
    const std::string self = _network.GetUserId();
    const bool someone =
        std::any_of(_participants.begin(), _participants.end(), [&](const MatchParticipant& q) {
            return !q.Isbot && q.userId.value_or("") != self;
        });
    if (!someone)
        if (auto* view = _view.Get()) view->AllUsersLeft();
}

void WaitingRoom::MatchMakingCanceled() {
    if (_services.backToMenu) _services.backToMenu();
}

// Gives back the leave button that Canceled() disabled, so the player can try again.
void WaitingRoom::OnCancelMatchMakingFailed() {
    if (_services.isGameStarted && _services.isGameStarted()) return;
    if (auto* view = _view.Get()) view->SetLeaveButtonInteraction(true);
    _network.FailMatchmakingCancellation();
}

void WaitingRoom::Canceled() {
    if (_services.isGameStarted && _services.isGameStarted()) return;
    // Disabled before the request goes out, so a second press cannot send another, and a failure
    // reported during the call can still enable it again.
    if (auto* view = _view.Get()) view->SetLeaveButtonInteraction(false);
    _network.CancelMatchMaking();
}

} // namespace Scenes::GameRoom
