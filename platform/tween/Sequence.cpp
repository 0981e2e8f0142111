/*
 * Builds a timeline of items sorted by start time and drives it from one position to another. The
 * adding calls take their start times from two running marks, the total length and the start of
 * the latest tween or interval, so the order of these calls matters. Add takes a tween away from
 * its manager and makes this sequence its parent; from then on ApplyAt moves it and kills are
 * passed down to it.
 */
#include "platform/tween/Sequence.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/async/Log.hpp"
#include "platform/tween/TweenManager.hpp"

namespace Platform::Tween {

namespace {
constexpr double kEpsilon = 1e-6;
}

std::shared_ptr<Sequence> Sequence::Create() { return MakeTween<Sequence>(); }

void Sequence::AddItem(Item item) {
    item.order = _nextOrder++;
    // The new item has the highest order so far, so it lands behind items with the same start.
    auto at =
        std::upper_bound(_items.begin(), _items.end(), item, [](const Item& a, const Item& b) {
            return a.start < b.start || (a.start == b.start && a.order < b.order);
        });
    _items.insert(at, std::move(item));
}

void Sequence::Add(double start, Tween& tween) {
    if (&tween == this) throw std::logic_error("a sequence cannot contain itself");
    if (tween._parent) throw std::logic_error("the tween is already nested in a sequence");
    if (tween._killed) {
        Log::Warning("a killed tween was added to a sequence; it will not play");
    }
    auto pointer = tween.shared_from_this();
    if (tween._manager) tween._manager->Detach(&tween);
    tween._parent = this;
    if (tween._loops < 0) {
        Log::Warning("an endless tween nested in a sequence plays one loop");
        // Set before FullDuration is read, so that the length added to the timeline is that of one
        // loop.
        tween._loops = 1;
    }
    double length = tween.FullDuration();
    // Appending 2 s and then 1 s gives starts 0 and 2 and a length of 3; joining 3 s then starts
    // at 2 and stretches the length to 5.
    _duration = std::max(_duration, start + length);
    _lastStart = start;
    AddItem({start, std::move(pointer), nullptr, 0});
}

Sequence& Sequence::Append(Tween& tween) {
    Add(_duration, tween);
    return *this;
}

Sequence& Sequence::Join(Tween& tween) {
    Add(_lastStart, tween);
    return *this;
}

Sequence& Sequence::Insert(double at, Tween& tween) {
    Add(std::max(0.0, at), tween);
    return *this;
}

Sequence& Sequence::AppendInterval(double seconds) {
    _lastStart = _duration;
    _duration += std::max(0.0, seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(double seconds) {
    seconds = std::max(0.0, seconds);
    // An equal shift keeps the items sorted. _lastStart moves along, so a following Join still
    // lines up with the same tween.
    for (auto& item : _items)
        item.start += seconds;
    _duration += seconds;
    _lastStart += seconds;
    return *this;
}

Sequence& Sequence::AppendCallback(Callback callback) {
    AddItem({_duration, nullptr, std::move(callback), 0});
    return *this;
}

Sequence& Sequence::PrependCallback(Callback callback) {
    AddItem({0, nullptr, std::move(callback), 0});
    return *this;
}

Sequence& Sequence::InsertCallback(double at, Callback callback) {
    at = std::max(0.0, at);
    _duration = std::max(_duration, at);
    AddItem({at, nullptr, std::move(callback), 0});
    return *this;
}

void Sequence::ApplyAt(double to, double from, bool callbacks) {
    const bool forward = from < 0 || to >= from;
    // A negative position has reached nothing, so a callback at 0 runs on a step from -1 to 0 but
    // not on one from 0 to 1. Going back from 3 to 1 also crosses, and runs, a callback at 2.
    auto reached = [](double time, double position) {
        return position >= 0 && time <= position + kEpsilon;
    };
    auto visit = [&](Item& item) {
        if (item.callback) {
            bool before = reached(item.start, from);
            bool now = reached(item.start, to);
            if (callbacks && before != now) item.callback();
            return;
        }
        Tween& child = *item.tween;
        if (child._killed) return;
        if (!child.LinkAlive()) {
            child.FinishKill(false);
            return;
        }
        // A child that has not begun is left alone until its start; otherwise it would be driven
        // to local position 0 ahead of time.
        if (!child._started && !reached(item.start, to)) return;
        double length = child.FullDuration();
        double local = std::clamp(to - item.start, 0.0, length);
        if (child._started && local == child._total) return;
        child.GotoTotal(local, callbacks);
    };
    // Items are copied out: a callback may add to or kill the sequence.
    auto items = _items;
    if (forward) {
        for (auto& item : items) {
            if (IsActive()) visit(item);
        }
    } else {
        // Going backwards, later items are visited first, so where two tweens write one property
        // the earlier one has the last word.
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (IsActive()) visit(*it);
        }
    }
}

void Sequence::OnKilledInside() {
    for (auto& item : _items)
        if (item.tween) item.tween->FinishKill(false);
}

size_t Sequence::KillNested(const void* target, bool complete) {
    size_t count = 0;
    for (auto& item : _items) {
        if (!item.tween || !item.tween->IsActive()) continue;
        // A matching sequence counts once and is not searched inside. Killed tweens stay in the
        // list and ApplyAt passes over them, so the timeline keeps its length.
        if (item.tween->Target() == target) {
            if (complete) item.tween->Complete();
            item.tween->FinishKill(true);
            ++count;
        } else if (auto* nested = dynamic_cast<Sequence*>(item.tween.get())) {
            count += nested->KillNested(target, complete);
        }
    }
    return count;
}

void Sequence::CollectNested(const void* target, std::vector<TweenPtr>& out) const {
    for (auto& item : _items) {
        if (!item.tween || !item.tween->IsActive()) continue;
        if (item.tween->Target() == target) out.push_back(item.tween);
        if (auto* nested = dynamic_cast<Sequence*>(item.tween.get()))
            nested->CollectNested(target, out);
    }
}

} // namespace Platform::Tween
