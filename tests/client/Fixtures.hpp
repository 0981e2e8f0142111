/*
 * Tests build a FakeTable from seat records and pass it to a bot or solver as its view of the
 * match; Set rewrites the same player objects, so pointers taken earlier see the new hands.
 * ManualLoop supplies the clock, and Finish moves it before reading a task's result. PromptHandler
 * leaves a main action pending until the test completes its source, while its other questions
 * throw.
 */
#pragma once
// A table the bots can look at without a running match: seats set from records, burned cards
// and eligible anarchy targets as given; an announcement bus whose events the tests raise; a
// seat handler whose answers the test hands over; the participants of a few seats.

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/ai/IPlayerDecisionsHandler.hpp"
#include "platform/async/MainLoop.hpp"
#include "realtime/commands/RoomDataModel.hpp"
#include "rules/agents/IGameManagerMediator.hpp"
#include "rules/agents/announcement/IGameAnnouncement.hpp"
#include "rules/player/ZelkPlayer.hpp"

namespace ClientTest {

using namespace GameLogic;
using namespace GameLogic::DataModel;
using Participant = Network::Game::Room::Commands::DataModel::Participant;

// The default numbers lie three apart (1, 4, 7, 10, 13). A second card of a kind takes a following
// number, as in Duke(2) or Contessa(14), so that no card is on the table twice.
inline Card Duke(int n = 1) { return Card(n, CardType::Duke); }
inline Card Ambassador(int n = 4) { return Card(n, CardType::Ambassador); }
inline Card Assassin(int n = 7) { return Card(n, CardType::Assassin); }
inline Card Captain(int n = 10) { return Card(n, CardType::Captain); }
inline Card Contessa(int n = 13) { return Card(n, CardType::Contessa); }

class FakeTable final : public Agents::IGameManagerMediator {
public:
    // One seat per record: {coins, hand, burned}.
    struct Seat {
        Seat(int32_t c, std::vector<Card> hand, std::vector<Card> lost = {})
            : coins(c), cards(std::move(hand)), burned(std::move(lost)) {}
        int32_t coins;
        std::vector<Card> cards;
        std::vector<Card> burned;
    };
    // The players are created empty and then filled by Set. Both lists share the same objects:
    // _seats keeps the concrete type that Sync needs, _views the interface type that Players()
    // returns by reference.
    explicit FakeTable(const std::vector<Seat>& seats) {
        for (size_t i = 0; i < seats.size(); ++i) {
            auto player = std::make_shared<Player::ZelkPlayer>(static_cast<int32_t>(i),
                                                               "P" + std::to_string(i));
            _seats.push_back(player);
            _views.push_back(player);
        }
        Set(seats);
    }
    // Takes at most as many records as the constructor got, since _seats[i] is not range-checked.
    // With a shorter list the remaining seats keep their old data.
    void Set(const std::vector<Seat>& seats) {
        for (size_t i = 0; i < seats.size(); ++i) {
            PlayerData data;
            data.Index = static_cast<int32_t>(i);
            data.Coins = seats[i].coins;
            data.Cards = seats[i].cards;
            data.BurnedCard = seats[i].burned;
            // A seat is out exactly when its hand is empty: {2, {}} fires the player although two
            // coins are left.
            data.Fired = seats[i].cards.empty();
            _seats[i]->Sync(data);
        }
    }
    std::vector<Card> extraBurned; // burned cards of seats not modelled
    // Handed back unchanged as the counter-action targets; Set does not touch it.
    std::vector<int32_t> eligible;

    std::vector<int32_t> GetInGamePlayersIndexes() const override {
        std::vector<int32_t> seats;
        for (const auto& s : _seats)
            if (!s->IsFired()) seats.push_back(s->GetIndex());
        return seats;
    }
    std::vector<int32_t> GetCounterActionEligibleTargetsIndexes() const override {
        return eligible;
    }
    const std::vector<Player::IZelkPlayerPtr>& Players() const override { return _views; }
    // Rebuilds one shared list, seats in order and then extraBurned, and returns a reference to
    // it. A later call therefore rewrites the list an earlier caller still holds.
    const std::vector<Card>& BurnedCards() const override {
        _burned.clear();
        for (const auto& s : _seats)
            _burned.insert(_burned.end(), s->BurnedCards().begin(), s->BurnedCards().end());
        _burned.insert(_burned.end(), extraBurned.begin(), extraBurned.end());
        return _burned;
    }
    Player::IZelkPlayerPtr GetIZelkPlayer(int32_t i) const override {
        // A negative index becomes a huge size_t, so at() throws for it just as for one past the
        // end.
        return _views.at(static_cast<size_t>(i));
    }
    bool IsPLayerFired(int32_t i) const override {
        return _seats.at(static_cast<size_t>(i))->IsFired();
    }
    int32_t TurnHolderIndex() const override { return 0; }

private:
    std::vector<std::shared_ptr<Player::ZelkPlayer>> _seats;
    std::vector<Player::IZelkPlayerPtr> _views;
    mutable std::vector<Card> _burned;
};

class EventsOnly final : public Announcement::GameAnnouncementEvents {};

struct ManualLoop {
    std::shared_ptr<Platform::Async::ManualGameClock> clock =
        std::make_shared<Platform::Async::ManualGameClock>();
    // Built from `clock`, which must therefore stay declared above it.
    Platform::Async::MainLoop loop{clock};
    void Advance(double seconds) { loop.Advance(Platform::Async::Seconds(seconds)); }
};

// A handler whose answers the test hands over when it likes.
class PromptHandler final : public AI::IPlayerDecisionsHandler {
    using MainActionPtr = GameActions::MainActions::MainActionPtr;
    using CounterActionPtr = GameActions::CounterActions::CounterActionPtr;
    using MainActionType = GameActions::MainActionType;
    using CounterActionType = GameActions::CounterActionType;
    using ChallengePtr = GameActions::ChallengePtr;
    using ICardAction = GameActions::ICardAction;
    using ICounterAct = GameActions::ICounterAct;

public:
    // Shared by every PickAnAction call: once it is answered or canceled, later questions get the
    // same outcome.
    Platform::Async::TaskCompletionSource<MainActionPtr> main;
    std::function<void()> onAsk;
    int asked = 0;
    bool fail = false;

    Task<MainActionPtr> PickAnAction(std::vector<MainActionType>, CtsPtr ct) override {
        // Counting and onAsk come before the failure, so a failing question is still seen by the
        // test.
        ++asked;
        if (onAsk) onAsk();
        if (fail) throw std::runtime_error("the bot lost its mind");
        // Held as a local of the coroutine so that it lasts while the await below is suspended; a
        // cancel then ends the shared source.
        auto registration =
            TokenOf(ct).Register([source = main]() mutable { source.TrySetCanceled(); });
        co_return co_await main.GetTask();
    }
    // There is no co_await or co_return here, so the exception leaves the call itself. In
    // PickAnAction the throw happens inside a coroutine and goes to its promise instead.
    Task<CounterActionPtr> PickACounterAction(MainActionPtr, CounterActionType, CtsPtr) override {
        throw std::runtime_error("no candidate");
    }
    Task<ChallengePtr> DecideToChallenge(std::shared_ptr<ICardAction>, CtsPtr) override {
        throw std::runtime_error("no candidate");
    }
    Task<std::shared_ptr<ICounterAct>> PickACounterAct(MainActionPtr, CounterActionType,
                                                       CtsPtr) override {
        throw std::runtime_error("no candidate");
    }
    Task<std::vector<Card>> ExchangeCardsWithAdditionalCards(std::vector<Card>, CtsPtr) override {
        throw std::runtime_error("no candidate");
    }
    Task<Card> PickOneCardForExpiring(ExpiringCardReason::ExpiringCardReasonPtr, CtsPtr) override {
        throw std::runtime_error("no candidate");
    }
};

inline std::vector<Participant> TwoPlayers() {
    return {{false, "me", "Me", 0, 0, 0, 0, 0}, {true, "bot", "Bot", 0, 1, 0, 0, 0}};
}

// One participant per seat, all bots but `realSeat`.
inline std::vector<Participant> Bots(int count, int realSeat = -1) {
    // With the default realSeat of -1 no index matches, so all seats are bots.
    std::vector<Participant> list;
    for (int i = 0; i < count; ++i)
        list.push_back({i != realSeat, "u" + std::to_string(i), "n", 0, i, 0, 0, 0});
    return list;
}

// Drives a task to completion on the manual clock.
template <typename T> T Finish(ManualLoop& loop, Task<T> task, double seconds = 60) {
    // The bot's pauses must fit into `seconds`, because the clock is moved once and the result is
    // read right after.
    loop.Advance(seconds);
    return task.GetResult();
}

} // namespace ClientTest
