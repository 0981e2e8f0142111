#pragma once
// Opening another player's mini profile, from the table's seats and the leaderboards: fetches
// the user's profile from the server (10000 ms), shows a text toast when that fails, otherwise
// the mini profile dialog with the avatar and the league and, as asked, the report panel and the
// like button. Callers start it and do not wait for it.

#include <string>

#include "platform/async/Task.hpp"
#include "rules/room/RoomMode.hpp"

namespace Dialogs::Concretes {

class IMiniProfileDialogPresenter {
public:
    virtual ~IMiniProfileDialogPresenter() = default;
    virtual Platform::Async::Task<void> ShowMiniProfileDialog(const std::string& userId,
                                                              Scenes::GameRoom::RoomType roomType,
                                                              bool showReportPanel,
                                                              bool isLikeActive) = 0;
};

} // namespace Dialogs::Concretes
