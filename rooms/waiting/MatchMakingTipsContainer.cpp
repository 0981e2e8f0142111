/*
 * Supplies eight tip keys and a separate default key, which is not in the list and so is never
 * drawn as a tip itself.
 */
#include "rooms/waiting/MatchMakingTipsContainer.hpp"

namespace Scenes::GameRoom {

MatchMakingTipsContainer MatchMakingTipsContainer::Default() {
    return MatchMakingTipsContainer("MatchMakingTipDefault",
                                    {"MatchMakingTip1", "MatchMakingTip2", "MatchMakingTip3",
                                     "MatchMakingTip4", "MatchMakingTip5", "MatchMakingTip6",
                                     "MatchMakingTip7", "MatchMakingTip8"});
}

} // namespace Scenes::GameRoom
