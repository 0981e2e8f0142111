/*
 * Turns turn results into a short list of the characters an opponent seat has claimed, which the
 * bots consult before killing or stealing. A result goes from the announcement's listener to
 * Learn, which adds claims that went unchallenged and strikes those the result speaks against. A
 * history either subscribes itself or is fed by OpponentHistories, which works out the fail reason
 * once and passes the result just to the seats it involves. Listeners capture this, so both
 * classes unsubscribe on destruction.
 */
#include "client/ai/OpponentHistoryHandler.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "rules/datamodel/Card.hpp"
#include "rules/predicates/LogicalExtension.hpp"

namespace GameLogic::AI {

using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions;

namespace {

// The card a seat lost in a challenge: the expired card of its first effect in the result.
std::optional<CardType> LostCard(const ChallengeResult* result, int32_t seat) {
    if (!result) return std::nullopt;
    for (const auto& effect : result->EffectActions) {
        if (!effect || effect->PlayerIndex != seat) continue;
        // The kind tag is what makes the static_cast valid; there is no runtime check behind it.
        if (effect->Kind == ActionEffects::EffectKind::ExpireCard)
            return static_cast<const ActionEffects::ExpireCardEffect&>(*effect).ExpiredCard.Type;
        // The seat's first effect settles it: if that is not an expired card, a later one is not
        // searched for.
        return std::nullopt;
    }
    return std::nullopt;
}

bool IsBluff(const ChallengeResult* result) { return result && result->Bluff; }

// The seats a turn's result can tell a history anything about: whoever acted, blocked or
// challenged, and the main action's target. A history of any other seat learns nothing from
// it, so it is not asked.
class SeatsShown {
public:
    // Mirrors the cases Learn handles: a new kind of seat read there must be added here, or
    // OpponentHistories will not pass the result on. The target counts just when the action
    // succeeded, because Learn ignores it otherwise.
    SeatsShown(const TurnResult& result, MainActionFailReason reason) {
        if (const auto* mainAction = result.MainAction.get()) {
            Add(mainAction->PlayerIndex());
            const ITargetableAction* targetable = nullptr;
            if (reason == MainActionFailReason::None &&
                Utils::LogicalExtension::IsTargetable(mainAction, targetable) && targetable)
                Add(targetable->TargetPlayer());
        }
        if (const auto* challenge = result.MainActionChallenge.get())
            Add(challenge->PlayerIndex());
        if (const auto* counterAction = result.CounterAction.get())
            Add(counterAction->PlayerIndex());
        if (const auto* challenge = result.CounterActionChallenge.get())
            Add(challenge->PlayerIndex());
    }
    // Compares only the filled entries; the unused ones are zero and would otherwise match seat 0.
    bool Involves(int32_t seat) const {
        for (size_t i = 0; i < _count; ++i)
            if (_seats[i] == seat) return true;
        return false;
    }

private:
    // No bounds check and no duplicate check: the constructor adds at most five seats (actor,
    // target, challenger, blocker, the block's challenger), which is the array's size.
    void Add(int32_t seat) { _seats[_count++] = seat; }
    int32_t _seats[5] = {};
    size_t _count = 0;
};

} // namespace

OpponentHistoryHandler::OpponentHistoryHandler(
    int32_t playerIndex, const Agents::IGameManagerMediator& gameManagerMediator,
    Announcement::IGameAnnouncement& gameAnnouncement)
    : _playerIndex(playerIndex), _gameManagerMediator(gameManagerMediator),
      _gameAnnouncement(&gameAnnouncement) {
    _subscription = _gameAnnouncement->Resulted().Add(
        [this](const TurnResultPtr& result, float seconds) { OnResulted(result, seconds); });
}

OpponentHistoryHandler::OpponentHistoryHandler(
    int32_t playerIndex, const Agents::IGameManagerMediator& gameManagerMediator)
    : _playerIndex(playerIndex), _gameManagerMediator(gameManagerMediator) {}

OpponentHistoryHandler::~OpponentHistoryHandler() {
    if (_gameAnnouncement) _gameAnnouncement->Resulted().Remove(_subscription);
}

// A repeated claim keeps its old place rather than moving to the end. From Duke, Captain, adding
// Duke changes nothing, and adding Contessa then drops Duke and leaves Captain, Contessa.
void OpponentHistoryHandler::AddClaimedCard(CardType cardType) {
    if (std::find(_claimedCards.begin(), _claimedCards.end(), cardType) != _claimedCards.end())
        return;
    // The oldest goes first, so the list never grows past its size (one allocation, ever).
    if (_claimedCards.size() >= RecordCount) _claimedCards.erase(_claimedCards.begin());
    if (_claimedCards.capacity() < RecordCount) _claimedCards.reserve(RecordCount);
    _claimedCards.push_back(cardType);
}

void OpponentHistoryHandler::RemoveClaimedCard(CardType cardType) {
    std::erase(_claimedCards, cardType);
}

bool OpponentHistoryHandler::IsGoodToAssassinate() const {
    return std::find(_claimedCards.begin(), _claimedCards.end(), CardType::Contessa) ==
           _claimedCards.end();
}

bool OpponentHistoryHandler::IsGoodToSteal() const {
    if (_gameManagerMediator.GetIZelkPlayer(_playerIndex)->Coins() < 2) return false;
    for (auto type : _claimedCards)
        if (type == CardType::Ambassador || type == CardType::Captain) return false;
    return true;
}

void OpponentHistoryHandler::OnResulted(const TurnResultPtr& result, float) {
    if (result) Learn(*result, result->GetMainActionFailReason());
}

// A challenge without a result passes the no-bluff test in steps 2 and 4, because IsBluff is false
// for null, but it removes nothing, because LostCard gives nothing for null. Keep both null rules
// together.
void OpponentHistoryHandler::Learn(const TurnResult& result, MainActionFailReason reason) {
    const auto* mainAction = result.MainAction.get();
    const auto* mc = result.MainActionChallenge.get();
    const auto* mcr = result.MainActionChallengeResult.get();
    const auto* ca = result.CounterAction.get();
    const auto* cc = result.CounterActionChallenge.get();
    const auto* ccr = result.CounterActionChallengeResult.get();

    // 1. The main action.
    if (mainAction) {
        // An action that failed for a cause other than Bluff is still learned from: the seat made
        // its claim even if the action did not go through.
        if (mainAction->PlayerIndex() == _playerIndex && reason != MainActionFailReason::Bluff) {
            switch (mainAction->MainActionType()) {
            case MainActionType::Income:
            case MainActionType::ForeignAid:
                // Settling for plain coins is taken as a sign against the Duke and the Captain, so
                // both claims go.
                RemoveClaimedCard(CardType::Duke);
                RemoveClaimedCard(CardType::Captain);
                break;
            case MainActionType::Tax:
            case MainActionType::Assassinate:
            case MainActionType::Steal:
                // A claim that was challenged is not added even when it proved true; an
                // unchallenged one is.
                if (!mc || !mc->Challenged())
                    AddClaimedCard(CardExtension::GetCardType(mainAction->MainActionType()));
                break;
            case MainActionType::Exchange:
                // A completed exchange may have changed the hand, so the old claims no longer tell
                // anything.
                if (reason == MainActionFailReason::None) ClearClaimedCard();
                break;
            default:
                break;
            }
        } else if (mainAction->PlayerIndex() == _playerIndex) {
            // The reason is Bluff here. Both the card falsely claimed and the card given up for it
            // are struck: a false Duke paid for with a Contessa removes the two.
            RemoveClaimedCard(CardExtension::GetCardType(mainAction->MainActionType()));
            if (IsBluff(mcr))
                if (auto lost = LostCard(mcr, _playerIndex)) RemoveClaimedCard(*lost);
        } else if (reason == MainActionFailReason::None) {
            const ITargetableAction* targetable = nullptr;
            if (Utils::LogicalExtension::IsTargetable(mainAction, targetable) && targetable &&
                targetable->TargetPlayer() == _playerIndex) {
                // The action went through against this seat, so it did not block: claims of the
                // cards that stop a theft or an assassination are dropped.
                if (mainAction->MainActionType() == MainActionType::Steal) {
                    RemoveClaimedCard(CardType::Captain);
                    RemoveClaimedCard(CardType::Ambassador);
                } else if (mainAction->MainActionType() == MainActionType::Assassinate) {
                    RemoveClaimedCard(CardType::Contessa);
                }
            }
        }
    }
    // 2. The challenge of the main action: a true claim challenged by the opponent.
    if (mc && mc->PlayerIndex() == _playerIndex && !IsBluff(mcr))
        if (auto lost = LostCard(mcr, _playerIndex)) RemoveClaimedCard(*lost);
    // 3. The opponent's counteraction (a pass claims nothing).
    if (ca && ca->PlayerIndex() == _playerIndex &&
        ca->CounterActionType() != CounterActionType::None) {
        // A challenged block loses its claim whether or not it was true; if it was a bluff, the
        // card lost goes as well.
        if (cc && cc->Challenged()) {
            RemoveClaimedCard(ca->CardType());
            if (IsBluff(ccr))
                if (auto lost = LostCard(ccr, _playerIndex)) RemoveClaimedCard(*lost);
        } else {
            AddClaimedCard(ca->CardType());
        }
    }
    // 4. The challenge of the counteraction: a true block challenged by the opponent.
    if (cc && cc->PlayerIndex() == _playerIndex && !IsBluff(ccr))
        if (auto lost = LostCard(ccr, _playerIndex)) RemoveClaimedCard(*lost);
}

OpponentHistories::OpponentHistories(const Agents::IGameManagerMediator& mediator, int32_t self,
                                     Announcement::IGameAnnouncement& gameAnnouncement)
    : _gameAnnouncement(gameAnnouncement) {
    auto seats = mediator.GetInGamePlayersIndexes();
    // The lookup is a binary search, so the entries must be in seat order; removing repeats after
    // sorting gives each seat one history.
    std::sort(seats.begin(), seats.end());
    seats.erase(std::unique(seats.begin(), seats.end()), seats.end());
    _entries.reserve(seats.size());
    for (int32_t seat : seats)
        if (seat != self)
            _entries.emplace_back(seat, std::make_unique<OpponentHistoryHandler>(seat, mediator));
    // Added last, when the entries are complete. They were built with the constructor that does
    // not listen, so a result is not learned twice.
    _subscription = _gameAnnouncement.Resulted().Add([this](const TurnResultPtr& result, float) {
        if (!result) return;
        const auto reason = result->GetMainActionFailReason();
        const SeatsShown shown(*result, reason);
        for (const auto& [seat, history] : _entries)
            if (shown.Involves(seat)) history->Learn(*result, reason);
    });
}

OpponentHistories::~OpponentHistories() { _gameAnnouncement.Resulted().Remove(_subscription); }

// The first entry not below the seat is a match only if it equals it: with seats 0, 2 and 3,
// looking for 1 stops at 2 and yields the end.
OpponentHistories::const_iterator OpponentHistories::find(int32_t seat) const {
    auto it = std::lower_bound(_entries.begin(), _entries.end(), seat,
                               [](const Entry& entry, int32_t s) { return entry.first < s; });
    return it != _entries.end() && it->first == seat ? it : _entries.end();
}

const std::unique_ptr<OpponentHistoryHandler>& OpponentHistories::at(int32_t seat) const {
    auto it = find(seat);
    if (it == _entries.end()) throw std::out_of_range("No history of that seat.");
    return it->second;
}

} // namespace GameLogic::AI
