#pragma once
// The material state of one match: the seats and the deck (top first). It deals from a
// GameData, shuffles with the match's seeded generator, shows the rule logic the top cards
// and applies effect lists. The rule logic (LogicalAgent) derives from it.

#include <memory>
#include <string>
#include <vector>

#include "rules/agents/IGameLogger.hpp"
#include "rules/agents/IGameManagerMediator.hpp"
#include "rules/datamodel/PlayerData.hpp"
#include "rules/gameactions/ActionEffects.hpp"
#include "rules/player/ZelkPlayer.hpp"
#include "rules/shuffle/DeterministicListRandomizer.hpp"

namespace GameLogic::Agents {

class GameAgent : public IGameManagerMediator {
public:
    ~GameAgent() override = default;
    GameAgent(const GameAgent&) = delete;
    GameAgent& operator=(const GameAgent&) = delete;

    std::vector<int32_t> GetInGamePlayersIndexes() const override;
    const std::vector<Player::IZelkPlayerPtr>& Players() const override { return _playerViews; }
    const std::vector<DataModel::Card>& BurnedCards() const override;
    // A position outside the seats is an ArgumentOutOfRange.
    Player::IZelkPlayerPtr GetIZelkPlayer(int32_t playerIndex) const override;
    bool IsPLayerFired(int32_t playerIndex) const override;

    std::vector<Player::IZelkPlayerPtr> GetAllIZelkPlayers() const { return _playerViews; }
    DataModel::GameData GetGameData() const;
    // A table its taker no longer needs (the turn state machine's last turn): the next
    // GetGameData is written into its storage.
    void RecycleGameData(DataModel::GameData&& data);
    // Applies the effects in order; an effect of no known kind is an ArgumentOutOfRange
    // ("effectAction") and the ones before it stay applied.
    void DoEffects(const std::vector<GameActions::ActionEffects::ActionEffectPtr>& effectActions);

protected:
    explicit GameAgent(IGameLoggerPtr logger);

    void AddPlayers(int32_t playerCount, const std::vector<std::string>& names);
    void Sync(const DataModel::GameData& gameData);
    void SetPlayersAssets(const std::vector<DataModel::PlayerData>& playerData);
    void SetDeckCards(const std::vector<DataModel::Card>& cards);
    std::vector<DataModel::Card> DeckCards() const { return _deckCards; }
    // The deck's top `count` cards, left in the deck.
    std::vector<DataModel::Card> GetCardsFromDeck(int32_t count) const;
    void ShuffleDeck();
    std::vector<Player::IZelkPlayerPtr> GetInGamePlayers() const;
    Player::ZelkPlayer& Seat(int32_t playerIndex) const;

    IGameLoggerPtr _logger;

private:
    void AddCoin(int32_t playerIndex, int32_t amount);
    void LoseCoin(int32_t playerIndex, int32_t amount);
    void ChangeCard(int32_t playerIndex, const DataModel::Card& releasedCard,
                    const DataModel::Card& deckCard);
    void ExchangeCards(int32_t playerIndex, const std::vector<DataModel::Card>& chosenCards);
    void ExpireCard(int32_t playerIndex, const DataModel::Card& card);
    bool DeckHolds(const DataModel::Card& card) const;

    std::vector<std::shared_ptr<Player::ZelkPlayer>> _players;
    std::vector<Player::IZelkPlayerPtr> _playerViews; // the same seats, read only
    std::vector<DataModel::Card> _deckCards;
    Shuffle::DeterministicListRandomizer _rand{123};
    mutable DataModel::GameData _spareGameData;
    // BurnedCards is kept here and written afresh only when a seat's burned cards changed
    // (the bots ask often).
    mutable std::vector<DataModel::Card> _burnedCards;
    mutable bool _burnedCardsStale = true;
};

} // namespace GameLogic::Agents
