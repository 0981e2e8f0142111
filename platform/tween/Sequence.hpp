#pragma once
// A timeline of tweens and callbacks. Append places an item after everything so far; Join
// starts it with the item appended or inserted last (an interval counts as appended); Insert
// places it at a time; PrependInterval shifts everything added so far later. Nested tweens
// are driven by the sequence only (their own clock and speed do not apply).

#include <memory>
#include <vector>

#include "platform/tween/Tween.hpp"

namespace Platform::Tween {

class Sequence final : public Tween {
public:
    static std::shared_ptr<Sequence> Create();

    Sequence& Append(Tween& tween);
    Sequence& Join(Tween& tween);
    Sequence& Insert(double at, Tween& tween);
    Sequence& Append(const TweenPtr& tween) { return Append(*tween); }
    Sequence& Join(const TweenPtr& tween) { return Join(*tween); }
    Sequence& Insert(double at, const TweenPtr& tween) { return Insert(at, *tween); }
    Sequence& AppendInterval(double seconds);
    Sequence& PrependInterval(double seconds);
    Sequence& AppendCallback(Callback callback);
    Sequence& PrependCallback(Callback callback);
    Sequence& InsertCallback(double at, Callback callback);

    std::shared_ptr<Sequence> SelfSequence() {
        return std::static_pointer_cast<Sequence>(shared_from_this());
    }
    size_t ItemCount() const { return _items.size(); }

    // Kills every nested tween of `target`; returns how many.
    size_t KillNested(const void* target, bool complete);
    void CollectNested(const void* target, std::vector<TweenPtr>& out) const;

protected:
    double OneLoopDuration() const override { return _duration; }
    void ApplyAt(double position, double fromPosition, bool callbacks) override;
    void OnKilledInside() override;

private:
    template <typename T, typename... Args> friend std::shared_ptr<T> MakeTween(Args&&...);
    Sequence() = default;

    struct Item {
        double start;
        TweenPtr tween;
        Callback callback;
        uint64_t order;
    };
    void Add(double start, Tween& tween);
    void AddItem(Item item);

    std::vector<Item> _items; // by start, then by the order they were added
    double _duration = 0;
    double _lastStart = 0;
    uint64_t _nextOrder = 0;
};

using SequencePtr = std::shared_ptr<Sequence>;

} // namespace Platform::Tween
