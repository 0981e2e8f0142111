/*
 * Keeps the state of a card table, its seats and its deck, and changes it by applying action
 * effects. AddPlayers has to create the seats first, since Sync and DoEffects reach them through
 * Seat, which throws for an index without one. DoEffects passes each effect to the operation for
 * its kind, which changes the seat and, for swaps, moves cards between hand and deck. GetGameData
 * copies the table out and Sync writes such a table back. _players and _playerViews hold the same
 * seat objects in the same order.
 */
#include "rules/agents/GameAgent.hpp"

#include <algorithm>

#include "platform/async/BlockPool.hpp"
#include "platform/core/Errors.hpp"
#include "rules/agents/LogLine.hpp"

namespace GameLogic::Agents {

using namespace GameActions::ActionEffects;
using namespace DataModel;

namespace {
// Grows only when the capacity is short: on a fresh list one card asks for room for two, three
// cards ask for three, and none asks for nothing.
void Reserve(std::vector<Card>& cards, size_t count) {
    if (cards.capacity() < count) cards.reserve(std::max<size_t>(count, 2));
}
} // namespace

GameAgent::GameAgent(IGameLoggerPtr logger) : _logger(std::move(logger)) {}

// A seat keeps its index when others are fired: with seat 1 of three fired the result is 0 and 2.
std::vector<int32_t> GameAgent::GetInGamePlayersIndexes() const {
    std::vector<int32_t> indexes;
    indexes.reserve(_players.size());
    for (const auto& p : _players)
        if (!p->IsFired()) indexes.push_back(p->GetIndex());
    return indexes;
}

std::vector<Player::IZelkPlayerPtr> GameAgent::GetInGamePlayers() const {
    std::vector<Player::IZelkPlayerPtr> players;
    for (const auto& p : _playerViews)
        if (!p->IsFired()) players.push_back(p);
    return players;
}

// Returns the agent's own cache, in seat order. A later call may rebuild it in place, so copy the
// list to keep it across changes.
const std::vector<Card>& GameAgent::BurnedCards() const {
    // A seat's burned cards only grow, except when the seats are dealt afresh (which marks
    // the list stale): an unchanged count means an unchanged list.
    size_t count = 0;
    for (const auto& p : _players)
        count += p->BurnedCards().size();
    // The count alone is not enough: a fresh deal can replace two burned cards with two others,
    // which only the stale mark reveals.
    if (!_burnedCardsStale && count == _burnedCards.size()) return _burnedCards;
    _burnedCards.clear();
    for (const auto& p : _players)
        _burnedCards.insert(_burnedCards.end(), p->BurnedCards().begin(), p->BurnedCards().end());
    _burnedCardsStale = false;
    return _burnedCards;
}

// The range check for the operations that change a seat: with four seats, -1 and 4 throw.
Player::ZelkPlayer& GameAgent::Seat(int32_t playerIndex) const {
    if (playerIndex < 0 || playerIndex >= static_cast<int32_t>(_players.size()))
        throw Platform::Core::ArgumentOutOfRange("playerIndex", std::to_string(playerIndex));
    return *_players[static_cast<size_t>(playerIndex)];
}

Player::IZelkPlayerPtr GameAgent::GetIZelkPlayer(int32_t playerIndex) const {
    // Called for its range check alone, so a bad index throws before it reaches _playerViews.
    Seat(playerIndex);
    return _playerViews[static_cast<size_t>(playerIndex)];
}

bool GameAgent::IsPLayerFired(int32_t playerIndex) const {
    // Unlike Seat, this does not throw: an index without a seat counts as fired.
    if (playerIndex < 0 || playerIndex >= static_cast<int32_t>(_players.size())) return true;
    return _players[static_cast<size_t>(playerIndex)]->IsFired();
}

DataModel::GameData GameAgent::GetGameData() const {
    // Written into the storage of a table the turn state machine is done with, if there is
    // one: a turn's table is taken at every turn's end.
    DataModel::GameData data = std::move(_spareGameData);
    // A moved-from value has no promised content, so the spare is reset; a second call before the
    // next recycling then starts from an empty table.
    _spareGameData = {};
    // Records that survive the resize keep their card lists' storage, but also their old values.
    // Each field must therefore be written below, and a field added to the record needs a line
    // here too.
    data.Players.resize(_players.size());
    for (size_t i = 0; i < _players.size(); ++i) {
        const auto& p = *_players[i];
        auto& record = data.Players[i];
        record.Index = p.GetIndex();
        record.Coins = p.Coins();
        // A seat's hand and burned cards come to two or so: room for two at once, so that a
        // recycled record seldom grows again.
        Reserve(record.Cards, p.Cards().size());
        record.Cards.assign(p.Cards().begin(), p.Cards().end());
        Reserve(record.BurnedCard, p.BurnedCards().size());
        record.BurnedCard.assign(p.BurnedCards().begin(), p.BurnedCards().end());
        record.Fired = p.IsFired();
    }
    data.DeckCards.assign(_deckCards.begin(), _deckCards.end());
    return data;
}

// Only one spare is held: recycling a second table before the next GetGameData replaces the first.
void GameAgent::RecycleGameData(DataModel::GameData&& data) { _spareGameData = std::move(data); }

void GameAgent::AddPlayers(int32_t playerCount, const std::vector<std::string>& names) {
    // Checked before anything is cleared, so a bad count leaves the old seats in place. More names
    // than players is fine; the extra ones are unused.
    if (playerCount < 0 || static_cast<size_t>(playerCount) > names.size())
        throw Platform::Core::ArgumentOutOfRange("names");
    _players.clear();
    _playerViews.clear();
    _burnedCardsStale = true;
    for (int32_t i = 0; i < playerCount; ++i) {
        // The seat's index equals its position in both lists, which is what lets Seat look it up
        // directly.
        auto seat =
            Platform::Async::MakePooled<Player::ZelkPlayer>(i, names[static_cast<size_t>(i)]);
        _players.push_back(seat);
        _playerViews.push_back(seat);
    }
}

// The seats go first: if a record names a seat that does not exist, this throws before the deck is
// replaced.
void GameAgent::Sync(const DataModel::GameData& gameData) {
    SetPlayersAssets(gameData.Players);
    SetDeckCards(gameData.DeckCards);
}

void GameAgent::SetPlayersAssets(const std::vector<DataModel::PlayerData>& playerData) {
    _burnedCardsStale = true;
    // Records are matched by their Index, not their position, and a seat without a record keeps
    // its state. A bad Index throws after the earlier records were already applied.
    for (const auto& record : playerData)
        Seat(record.Index).Sync(record);
    LogInfo(*_logger, {}, "Cards dealt.");
}

void GameAgent::SetDeckCards(const std::vector<Card>& cards) { _deckCards = cards; }

// Returns copies from the front and leaves the deck as it was: asking a deck of five for two still
// leaves five. The cards leave the deck when ChangeCard or ExchangeCards puts them in a hand.
std::vector<Card> GameAgent::GetCardsFromDeck(int32_t count) const {
    if (count < 0 || static_cast<size_t>(count) > _deckCards.size())
        throw Platform::Core::ArgumentOutOfRange("count");
    return {_deckCards.begin(), _deckCards.begin() + count};
}

void GameAgent::ShuffleDeck() { _rand.Shuffle(_deckCards); }

bool GameAgent::DeckHolds(const Card& card) const {
    return std::find(_deckCards.begin(), _deckCards.end(), card) != _deckCards.end();
}

// Effects apply in list order, with no rollback: if the third is null or of an unknown kind, the
// first two stay applied. Kind alone decides the cast, so it must match the effect's real type.
void GameAgent::DoEffects(const std::vector<ActionEffectPtr>& effectActions) {
    for (const auto& effect : effectActions) {
        const ActionEffect* e = effect.get();
        if (!e) throw Platform::Core::ArgumentOutOfRange("effectAction");
        switch (e->Kind) {
        case EffectKind::AddCoin: {
            auto& add = static_cast<const AddCoinEffect&>(*e);
            AddCoin(add.PlayerIndex, add.Amount);
            break;
        }
        case EffectKind::LoseCoin: {
            auto& lose = static_cast<const LoseCoinEffect&>(*e);
            LoseCoin(lose.PlayerIndex, lose.Amount);
            break;
        }
        case EffectKind::StealCoin: {
            auto& steal = static_cast<const StealCoinEffect&>(*e);
            // One amount serves both sides: with 2, PlayerIndex gains 2 and TargetPlayerIndex is
            // asked to lose 2.
            AddCoin(steal.PlayerIndex, steal.CoinToAddAmount);
            LoseCoin(steal.TargetPlayerIndex, steal.CoinToAddAmount);
            break;
        }
        case EffectKind::ChangeCard: {
            auto& change = static_cast<const ChangeCardEffect&>(*e);
            ChangeCard(change.PlayerIndex, change.ChallengedCard, change.ReplacedCard);
            break;
        }
        case EffectKind::ExchangeCard: {
            auto& exchange = static_cast<const ExchangeCardEffect&>(*e);
            ExchangeCards(exchange.PlayerIndex, exchange.ChosenCards);
            break;
        }
        case EffectKind::ExpireCard: {
            auto& expire = static_cast<const ExpireCardEffect&>(*e);
            ExpireCard(expire.PlayerIndex, expire.ExpiredCard);
            break;
        }
        default:
            throw Platform::Core::ArgumentOutOfRange("effectAction");
        }
    }
}

void GameAgent::AddCoin(int32_t playerIndex, int32_t amount) {
    auto& seat = Seat(playerIndex);
    seat.AddCoin(amount);
    LogInfo(*_logger, {}, LineNumber(amount), " coins added to the ", seat.Name(), ".");
}

void GameAgent::LoseCoin(int32_t playerIndex, int32_t amount) {
    auto& seat = Seat(playerIndex);
    seat.LoseCoin(amount);
    LogInfo(*_logger, {}, LineNumber(amount), " coins decreased from the ", seat.Name(), ".");
}

// Swaps one card of a hand for one from the deck. With A and B in hand, releasing A for C leaves B
// and C; C goes out of the deck and A joins its end. A deckCard the deck no longer holds is still
// added to the hand.
void GameAgent::ChangeCard(int32_t playerIndex, const Card& releasedCard, const Card& deckCard) {
    auto& seat = Seat(playerIndex);
    auto it = std::find(_deckCards.begin(), _deckCards.end(), deckCard);
    if (it != _deckCards.end()) _deckCards.erase(it);
    // Adding before losing: the seat never passes through an empty hand.
    seat.AddCard(deckCard);
    seat.LoseCard(releasedCard);
    // A replayed change after a later reshuffle finds the card already back in the deck.
    if (!DeckHolds(releasedCard)) _deckCards.push_back(releasedCard);
    LogInfo(*_logger, {}, "The ", ToString(deckCard.Type), " card of the ", seat.Name(),
            " replaced instead ", ToString(releasedCard.Type), " card from deck.");
}

// chosenCards is the whole hand the seat ends up with, not just the new cards. With A and B in
// hand and B and C chosen, C comes from the deck and A goes back to it. Applying the same choice
// again changes nothing, as the hand already matches.
void GameAgent::ExchangeCards(int32_t playerIndex, const std::vector<Card>& chosenCards) {
    auto& seat = Seat(playerIndex);
    // The text is put together only when info lines are wanted, which saves the work otherwise.
    if (InfoLinesWanted(*_logger)) {
        std::string chosen;
        for (const auto& c : chosenCards)
            chosen += ToString(c.Type);
        LogInfo(*_logger, {}, "The ", seat.Name(), " chose this (", chosen, ") for exchange.");
    }
    for (const auto& card : chosenCards) {
        const auto& hand = seat.Cards();
        if (std::find(hand.begin(), hand.end(), card) != hand.end()) continue;
        seat.AddCard(card);
        auto it = std::find(_deckCards.begin(), _deckCards.end(), card);
        if (it != _deckCards.end()) _deckCards.erase(it);
    }
    std::vector<Card> released;
    // Loops over a copy, because LoseCard changes the hand while it is being walked.
    for (const auto& card : std::vector<Card>(seat.Cards()))
        if (std::find(chosenCards.begin(), chosenCards.end(), card) == chosenCards.end()) {
            seat.LoseCard(card);
            released.push_back(card);
        }
    for (const auto& card : released)
        if (!DeckHolds(card)) _deckCards.push_back(card);
}

void GameAgent::ExpireCard(int32_t playerIndex, const Card& card) {
    auto& seat = Seat(playerIndex);
    // The card goes to the seat's burned cards, not back to the deck. No stale mark is needed,
    // since the larger count makes BurnedCards rebuild its list.
    seat.BurnCard(card);
    // Everything below is logging only; a change to the table must come before this return, or it
    // would depend on the log level.
    if (!InfoLinesWanted(*_logger)) return;
    LogInfo(*_logger, {}, "The ", seat.Name(), " selected (type:", ToString(card.Type),
            ",number:", LineNumber(card.Number), ") card for expiring.");
    std::string left;
    for (const auto& c : seat.Cards())
        left += JoinLine("(type:", ToString(c.Type), ",number:", LineNumber(c.Number), ")");
    LogInfo(*_logger, {}, "The ", seat.Name(), " cards are (", left, ").");
}

} // namespace GameLogic::Agents
