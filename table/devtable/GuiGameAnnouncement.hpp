#pragma once
// The developer table's announcement bus: it raises each announcement's event on the caller's
// thread and then simply waits the announcement's seconds of game time. No overlay, no
// presentation, no thread switch. Everything here runs on the main loop (the rules engine's
// phase steps run there too), so the events need no lock.

#include "rules/agents/announcement/RaisingAnnouncementBus.hpp"

namespace Scenes::GuiEnvironment {

class GuiGameAnnouncement final
    : public GameLogic::Announcement::RaisingAnnouncementBus<GuiGameAnnouncement> {
public:
    // `seconds` of game time (following the time scale); ends cancelled when `ct` is cancelled,
    // at once when it already is. No time (zero, negative, not a number) is one loop step.
    static GameLogic::Task<> Delay(float seconds, GameLogic::CtsPtr ct);

private:
    friend class GameLogic::Announcement::RaisingAnnouncementBus<GuiGameAnnouncement>;
    static GameLogic::Task<> Hold(float seconds, GameLogic::CtsPtr ct) {
        return Delay(seconds, std::move(ct));
    }
};

} // namespace Scenes::GuiEnvironment
