#pragma once
// The offline match at the table as a person plays it: each character's action once, one
// challenge, every other question accepted, the first card offered; a stop at each new thing
// the table asks or shows (the action and decision bars, the target choice, the challenge and
// its result, the block panel, the card loss, the exchange, the Anarchist's bomb,
// watch-or-leave, the end panel).

#include "tests/tour/TourRun.hpp"

namespace Tour {

// Plays from the dealt table until the table closes; Blocked when it is still open after
// `seconds` of the table's time. `leaveWhenOut`: once out, leave rather than watch.
void PlayOfflineMatch(TourRun& run, double seconds, bool leaveWhenOut = false);

} // namespace Tour
