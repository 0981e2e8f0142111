#pragma once
// The offline room's settings, held by its template: the decision and announcement times given
// to the table, the local seat, the deal (dealt at random when the room starts, or made by
// hand), the bots' names by seat, and the developer switches.
//
// The random deal numbers the 15 cards Duke 1-3, Ambassador 4-6, Assassin 7-9, Captain 10-12,
// Contessa 13-15, gives each seat two cards drawn from the remaining ones and shuffles the rest
// into the deck, every draw from the program's shared generator.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/async/Random.hpp"
#include "rules/datamodel/PlayerData.hpp"
#include "rules/datamodel/TimesConfig.hpp"

namespace Scenes::GameRoom {

class OfflineGameRoomConfig {
public:
    GameLogic::DataModel::DecisionTimesConfig DecisionTimesConfig{30, 30, 30};
    GameLogic::DataModel::AnnouncementTimesConfig _announcementTimesConfig{0,     2.5f, 1, 6.25f,
                                                                           3.25f, 2,    0};
    // Multiplies every announcement time. Unset (0), negative or not a number counts as 1, so
    // a template that forgot it still paces the match instead of racing through it.
    float _announcementFactor = 0;
    int32_t LocalPlayerIndex = 0;
    bool FillRandomlyOnStart = true;
    // Authoring aids, not read while the game runs.
    bool EditorController = false;
    std::vector<int32_t> EditorForIds;
    GameLogic::DataModel::GameData GameData;
    // Indexed by seat; the local seat's entry is not read.
    std::vector<std::string> BotNames;
    bool _debugMode = false;
    bool _syncingButton = false;
    bool _acceptingActionButton = false;

    // The base times, each multiplied by the factor.
    GameLogic::DataModel::AnnouncementTimesConfig AnnouncementTimesConfig() const;
    float AnnouncementFactor() const;
    bool SyncingDebugger() const { return _debugMode && _syncingButton; }
    bool AcceptingActionDebugger() const { return _debugMode && _acceptingActionButton; }

    // The random deal of `playersCount` seats with `initCoins` each (the header's rule).
    void FillGameDataRandomly(int32_t playersCount, int32_t initCoins);
    // Completes a hand-made deal's deck: the cards no seat holds or has lost, by type in the
    // order Ambassador, Assassin, Captain, Contessa, Duke, with the lowest free numbers. A deal
    // that already holds 15 cards is left as it is.
    void FillDeckCards();

    // The offline numbering, in dealing order.
    static std::vector<GameLogic::DataModel::Card> OrderedCards();

    // k := count; while k > 1: j := random in [0, k); k -= 1; swap elements j and k.
    template <typename T>
    static void Shuffle(std::vector<T>& list, Platform::Async::Random& random) {
        auto k = static_cast<int>(list.size());
        while (k > 1) {
            const int j = random.Range(0, k);
            --k;
            std::swap(list[static_cast<size_t>(j)], list[static_cast<size_t>(k)]);
        }
    }
};

} // namespace Scenes::GameRoom
