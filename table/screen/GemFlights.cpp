/*
 * Moves the seats' coin counters in step with coins in the air. A public call either changes the
 * counters at once or hands a Flight to Fly, whose landing steps pay it out coin by coin and whose
 * end calls Settle. The flight in _current is the one whose callbacks still count, so clearing or
 * replacing it silences older ones. Calls with zero or fewer coins return before the running
 * flight is touched.
 */
#include "table/screen/GemFlights.hpp"

namespace Scenes::Environment {

using Foundation::Rewards::EmissionDirection;

void GemFlights::Settle() {
    // _current is emptied before the collector is reset, so a callback fired by that reset no
    // longer finds its flight current and changes no counter.
    auto flight = std::move(_current);
    _current = nullptr;
    if (!flight) return;
    if (auto* collector = _collector.Get())
        collector->Reset();
    else if (flight->sequence)
        flight->sequence->Kill();
    // The coins still in the air reach their counter at once, so the counters keep the
    // rules engine's coins.
    const int32_t owed = flight->perCoin * flight->remaining;
    flight->remaining = 0;
    // For a payment of 5 with 2 coins landed, perCoin is -1 and remaining is 3, so the payer is
    // charged the missing -3 here.
    if (flight->landingSeat && flight->landingSeat->IsViewAlive())
        flight->landingSeat->SumGems(owed, true);
    if (flight->otherSeat && flight->otherSeat->IsViewAlive())
        flight->otherSeat->SetGems(flight->otherSeat->ShownGems());
}

void GemFlights::Drop() {
    if (_current && _current->sequence) _current->sequence->Kill();
    _current = nullptr;
}

void GemFlights::Fly(Foundation::Rewards::CoinCollector& collector, std::shared_ptr<Flight> flight,
                     Platform::Render::Vector2 from, Platform::Render::Vector2 to,
                     EmissionDirection direction) {
    _current = flight;
    Platform::Scene::ComponentRef<Platform::Scene::Component> owner(_owner);
    // The flight holds the sequence and the sequence holds the callbacks, so a shared pointer here
    // would keep them alive in a ring.
    std::weak_ptr<Flight> weak = flight;
    auto step = [owner, this, weak](bool landed) {
        auto f = weak.lock();
        // The owner is tested first because this object lives inside the presenter: once that is
        // gone, even reading _current would be invalid.
        if (!owner.Get() || !f || _current != f) return;
        if (landed) {
            if (f->remaining <= 0) return;
            --f->remaining;
            if (f->landingSeat->IsViewAlive()) f->landingSeat->SumGems(f->perCoin, false);
        } else {
            Settle();
        }
    };
    flight->sequence = collector.AnimateParticles(
        flight->remaining, from, to, direction, [step] { step(true); }, [step] { step(false); });
}

void GemFlights::Transfer(int32_t targetIndex, int32_t receiverIndex, int32_t coinsToMove,
                          float seconds) {
    if (coinsToMove <= 0) return;
    auto target = _seats.SeatPtr(targetIndex);
    auto receiver = _seats.SeatPtr(receiverIndex);
    Settle();
    auto* collector = _collector.Get();
    if (seconds < 0.1f || !collector || !target || !receiver) {
        if (target) target->SumGems(-coinsToMove, true);
        if (receiver) receiver->SumGems(coinsToMove, true);
        return;
    }
    auto flight = std::make_shared<Flight>();
    flight->landingSeat = receiver;
    flight->perCoin = 1;
    flight->remaining = coinsToMove;
    flight->otherSeat = target;
    // The target pays the whole sum at the start, while the receiver gains one per landing: moving
    // 2 coins between seats with 5 and 3 gives 3 and 3, then 3 and 4, then 3 and 5.
    target->SumGems(-coinsToMove, false);
    const bool local = targetIndex == _s.localParticipant.Index;
    Fly(*collector, flight, target->GetCoinContainerTransform().Transform().Position(),
        receiver->GetCoinContainerTransform().Transform().Position(),
        local ? EmissionDirection::Up : EmissionDirection::Down);
}

void GemFlights::FromBank(int32_t receiverIndex, int32_t coinsToMove, float seconds) {
    WithBank(receiverIndex, coinsToMove, seconds, false);
}

void GemFlights::ToBank(int32_t payerIndex, int32_t coinsToMove, float seconds) {
    WithBank(payerIndex, coinsToMove, seconds, true);
}

void GemFlights::WithBank(int32_t seatIndex, int32_t coinsToMove, float seconds, bool toBank) {
    if (coinsToMove <= 0) return;
    auto seat = _seats.SeatPtr(seatIndex);
    Settle();
    auto* collector = _collector.Get();
    auto* bank = _bank.Get();
    if (!seat) return;
    // A payment counts down on the payer's own counter: 3 coins to the bank are three steps of -1.
    const int32_t perCoin = toBank ? -1 : 1;
    if (seconds < 0.1f || !collector || !bank) {
        seat->SumGems(perCoin * coinsToMove, true);
        return;
    }
    auto flight = std::make_shared<Flight>();
    flight->landingSeat = seat;
    flight->perCoin = perCoin;
    flight->remaining = coinsToMove;
    const auto seatAt = seat->GetCoinContainerTransform().Transform().Position();
    const auto bankAt = bank->Transform().Position();
    if (!toBank) {
        Fly(*collector, flight, bankAt, seatAt, EmissionDirection::Right);
        return;
    }
    const bool local = seatIndex == _s.localParticipant.Index;
    Fly(*collector, flight, seatAt, bankAt,
        local ? EmissionDirection::Up : EmissionDirection::Down);
}

} // namespace Scenes::Environment
