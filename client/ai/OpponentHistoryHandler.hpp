#pragma once
// A bot's memory of one opponent: the characters it has lately claimed and got away with, less
// those it has since been shown to have lost or not to hold. It learns only from the announced
// turn results, and only what the table shows of them.

#include <memory>
#include <utility>
#include <vector>

#include "rules/agents/IGameManagerMediator.hpp"
#include "rules/agents/announcement/IGameAnnouncement.hpp"

namespace GameLogic::AI {

class OpponentHistoryHandler {
public:
    static constexpr size_t RecordCount = 2; // the most claims kept

    // Both must outlive the history; it listens to `gameAnnouncement` until destroyed.
    OpponentHistoryHandler(int32_t playerIndex,
                           const Agents::IGameManagerMediator& gameManagerMediator,
                           Announcement::IGameAnnouncement& gameAnnouncement);
    // A history that does not listen: its owner hands it every result (`Learn`).
    OpponentHistoryHandler(int32_t playerIndex,
                           const Agents::IGameManagerMediator& gameManagerMediator);
    ~OpponentHistoryHandler();
    OpponentHistoryHandler(const OpponentHistoryHandler&) = delete;
    OpponentHistoryHandler& operator=(const OpponentHistoryHandler&) = delete;

    int32_t PlayerIndex() const { return _playerIndex; }
    const std::vector<DataModel::CardType>& ClaimedCards() const { return _claimedCards; }

    void OnResulted(const DataModel::TurnResultPtr& result, float seconds);
    // What `result` shows of this opponent; `reason` is the result's main-action fail reason.
    void Learn(const DataModel::TurnResult& result, DataModel::MainActionFailReason reason);
    void AddClaimedCard(DataModel::CardType cardType);
    void RemoveClaimedCard(DataModel::CardType cardType);
    void ClearClaimedCard() { _claimedCards.clear(); }

    // No recent Contessa claim.
    bool IsGoodToAssassinate() const;
    // Two coins or more, and no recent Captain or Ambassador claim.
    bool IsGoodToSteal() const;

private:
    int32_t _playerIndex;
    std::vector<DataModel::CardType> _claimedCards; // oldest first, no duplicates
    const Agents::IGameManagerMediator& _gameManagerMediator;
    Announcement::IGameAnnouncement* _gameAnnouncement = nullptr; // when it listens itself
    Announcement::TurnResultDelegate::ListenerId _subscription = 0;
};

// A bot's histories, one per opponent seat, by seat (in seat order). One listener feeds them
// all, so a turn's result is looked at once per bot rather than once per opponent. A handful
// of seats: kept in one list rather than a tree.
class OpponentHistories {
public:
    using Entry = std::pair<int32_t, std::unique_ptr<OpponentHistoryHandler>>;
    using const_iterator = std::vector<Entry>::const_iterator;

    // Histories of the seats in the game other than `self`, listening from now on; both must
    // outlive them.
    OpponentHistories(const Agents::IGameManagerMediator& mediator, int32_t self,
                      Announcement::IGameAnnouncement& gameAnnouncement);
    ~OpponentHistories();
    OpponentHistories(const OpponentHistories&) = delete;
    OpponentHistories& operator=(const OpponentHistories&) = delete;

    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }
    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    const_iterator find(int32_t seat) const;
    // The history of `seat`; an out_of_range when there is none.
    const std::unique_ptr<OpponentHistoryHandler>& at(int32_t seat) const;

private:
    std::vector<Entry> _entries;
    Announcement::IGameAnnouncement& _gameAnnouncement;
    Announcement::TurnResultDelegate::ListenerId _subscription;
};

} // namespace GameLogic::AI
