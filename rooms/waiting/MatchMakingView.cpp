/*
 * Fills the base waiting view from the catalog room whose id matches the injected configuration.
 * The shown texts and the entry fee both go through CatalogRoom, which searches anew on each call;
 * when it finds nothing, the base view stands alone and the fee is 0.
 */
#include "rooms/waiting/MatchMakingView.hpp"

#include "platform/async/Forget.hpp"

namespace Scenes::GameRoom {

void MatchMakingView::InjectConfig(Platform::DI::Context& container) {
    _normalRoomConfig = container.Resolve<NormalRoomConfig>();
}

const NetworkAdapter::Entities::RoomsDTO* MatchMakingView::CatalogRoom() const {
    if (!DataContainer || !_normalRoomConfig) return nullptr;
    for (const auto& room : DataContainer->Rooms())
        if (room.id == _normalRoomConfig->RoomId) return &room;
    return nullptr;
}

void MatchMakingView::Show(int32_t participantsCount) {
    MatchMakingViewBase::Show(participantsCount);
    const auto* room = CatalogRoom();
    // Leaving here also skips the countdown, so an unlisted room shows no timer even if its
    // configuration has a timeout.
    if (!room) return;
    if (auto* name = _w.gameNameText.Get()) {
        const auto text = room->name.value_or("");
        name->SetDynamicText(text, text);
    }
    ShowCount(room->max_user);
    // A room without a limit (a resumed match) has no countdown to show.
    if (_normalRoomConfig->TimeoutDuration != NormalRoomConfig::NoTimeout)
        Platform::Async::Forget(ShowTimer(_normalRoomConfig->TimeoutDuration));
}

int32_t MatchMakingView::GetRoomEntry() const {
    if (_roomType != RoomType::Online) return 0;
    const auto* room = CatalogRoom();
    return room ? room->entry : 0;
}

} // namespace Scenes::GameRoom
