/*
 * Builds the deal of an offline table and the pace of its announcements. GameData is filled in one
 * of two ways: FillGameDataRandomly draws seats and deck from a fresh ordered pack, while
 * FillDeckCards works out the deck that goes with seats filled by hand. When either writes a deck
 * it replaces the old one instead of adding to it. The announcement times are computed on request,
 * so the stored base times stay unscaled.
 */
#include "rooms/offline/OfflineGameRoomConfig.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace Scenes::GameRoom {

using namespace GameLogic::DataModel;

// An infinite factor falls back to 1 as well; without the finite test, a base time of 0 times
// infinity would give NaN.
float OfflineGameRoomConfig::AnnouncementFactor() const {
    if (!std::isfinite(_announcementFactor) || _announcementFactor <= 0) return 1;
    return _announcementFactor;
}

GameLogic::DataModel::AnnouncementTimesConfig
OfflineGameRoomConfig::AnnouncementTimesConfig() const {
    const float f = AnnouncementFactor();
    const auto& b = _announcementTimesConfig;
    // Filled by position, so the order must follow the struct's fields. With a factor of 2 a base
    // MainAction of 2.5 becomes 5, and a base of 0 stays 0.
    return {b.StartGame * f, b.MainAction * f, b.CounterAction * f, b.Challenged * f,
            b.Result * f,    b.EndTurn * f,    b.EndGame * f};
}

std::vector<Card> OfflineGameRoomConfig::OrderedCards() {
    std::vector<Card> cards;
    int32_t number = 1;
    for (auto type : {CardType::Duke, CardType::Ambassador, CardType::Assassin, CardType::Captain,
                      CardType::Contessa})
        for (int i = 0; i < 3; ++i)
            cards.emplace_back(number++, type);
    return cards;
}

void OfflineGameRoomConfig::FillGameDataRandomly(int32_t playersCount, int32_t initCoins) {
    auto& random = Platform::Async::Random::Global();
    auto remaining = OrderedCards();
    std::vector<PlayerData> players;
    for (int32_t i = 0; i < playersCount; ++i) {
        PlayerData seat;
        seat.Index = i;
        seat.Coins = initCoins;
        // A drawn card leaves the pack, so none is dealt twice. Seven seats use 14 of the 15
        // cards; an eighth would get one card and later seats none.
        for (int c = 0; c < 2 && !remaining.empty(); ++c) {
            const auto at =
                static_cast<size_t>(random.Range(0, static_cast<int>(remaining.size())));
            seat.Cards.push_back(remaining[at]);
            remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(at));
        }
        players.push_back(std::move(seat));
    }
    Shuffle(remaining, random);
    GameData.Players = std::move(players);
    GameData.DeckCards = std::move(remaining);
}

void OfflineGameRoomConfig::FillDeckCards() {
    size_t total = GameData.DeckCards.size();
    for (const auto& seat : GameData.Players)
        total += seat.Cards.size() + seat.BurnedCard.size();
    // Counts cards without looking at their numbers or types. With any other total the existing
    // deck is dropped and rebuilt from the seats alone.
    if (total == 15) return;

    std::vector<int32_t> numbers;
    for (int32_t n = 0; n < 15; ++n)
        numbers.push_back(n);
    std::map<CardType, int> counts{{CardType::Duke, 3},
                                   {CardType::Assassin, 3},
                                   {CardType::Ambassador, 3},
                                   {CardType::Captain, 3},
                                   {CardType::Contessa, 3}};
    auto take = [&](const Card& card) {
        numbers.erase(std::remove(numbers.begin(), numbers.end(), card.Number), numbers.end());
        if (auto it = counts.find(card.Type); it != counts.end()) --it->second;
    };
    for (const auto& seat : GameData.Players) {
        for (const auto& card : seat.Cards)
            take(card);
        for (const auto& card : seat.BurnedCard)
            take(card);
    }
    // Example: seats holding Duke 0, Duke 1, Captain 2 and Contessa 3 leave numbers 4 to 14, so
    // the deck becomes Ambassador 4-6, Assassin 7-9, Captain 10-11, Contessa 12-13, Duke 14.
    std::vector<Card> deck;
    size_t next = 0;
    for (auto type : {CardType::Ambassador, CardType::Assassin, CardType::Captain,
                      CardType::Contessa, CardType::Duke})
        for (int i = 0; i < counts[type] && next < numbers.size(); ++i)
            deck.emplace_back(numbers[next++], type);
    GameData.DeckCards = std::move(deck);
}

} // namespace Scenes::GameRoom
