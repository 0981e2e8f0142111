#pragma once
// Coins flying between the seats and the bank. One flight runs at a time: a new one first
// settles the running one, so the counters always end on the rules engine's coins. Every coin
// that lands moves its counter by one; without time, a collector or a seat, the counters move
// at once.

#include <memory>

#include "foundation/rewards/CoinCollector.hpp"
#include "table/screen/TableSeats.hpp"

namespace Scenes::Environment {

class GemFlights {
public:
    // `owner` is the table's presenter: a landing after it is gone moves nothing.
    GemFlights(Platform::Scene::Component& owner, const TableServices& services,
               const TableSeats& seats,
               const ComponentRef<Foundation::Rewards::CoinCollector>& collector,
               const NodeRef& bank)
        : _owner(owner), _s(services), _seats(seats), _collector(collector), _bank(bank) {}

    // The seats by player index: the steal's target and receiver, the bank's receiver or payer.
    void Transfer(int32_t targetIndex, int32_t receiverIndex, int32_t coinsToMove, float seconds);
    void FromBank(int32_t receiverIndex, int32_t coinsToMove, float seconds);
    void ToBank(int32_t payerIndex, int32_t coinsToMove, float seconds);
    // Stops the running flight; the coins that had not landed reach their counter at once.
    void Settle();
    // Stops the running flight without landing its coins: the counters are laid out anew.
    void Drop();

private:
    // The one running flight and the counter changes its coins still owe.
    struct Flight {
        std::shared_ptr<Platform::Tween::Sequence> sequence;
        IPlayerViewPtr landingSeat;
        int32_t perCoin = 0;
        int32_t remaining = 0;
        IPlayerViewPtr otherSeat;
    };
    // A seat's coins from the bank, or to it.
    void WithBank(int32_t seatIndex, int32_t coinsToMove, float seconds, bool toBank);
    // Starts `flight` as the one running flight, from `from` to `to`.
    void Fly(Foundation::Rewards::CoinCollector& collector, std::shared_ptr<Flight> flight,
             Platform::Render::Vector2 from, Platform::Render::Vector2 to,
             Foundation::Rewards::EmissionDirection direction);

    Platform::Scene::Component& _owner;
    const TableServices& _s;
    const TableSeats& _seats;
    const ComponentRef<Foundation::Rewards::CoinCollector>& _collector;
    const NodeRef& _bank;
    std::shared_ptr<Flight> _current;
};

} // namespace Scenes::Environment
