#pragma once
// Ready-made tweens over a getter and a setter: values, counters, rotations, punches, shakes
// and paths. The object shortcuts (move, fade, scale...) are built on these.

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/async/Random.hpp"
#include "platform/tween/Sequence.hpp"
#include "platform/tween/Tweener.hpp"

namespace Platform::Tween {

enum class RotateMode {
    Fast,          // the shortest way to the end angle
    FastBeyond360, // the whole way, so 0 to 360 is a full turn
    Relative,      // the end is added to the start angle
};

namespace Tweens {

template <typename T>
TweenerPtr<T> To(std::function<T()> getter, std::function<void(const T&)> setter, T end,
                 float duration) {
    return Tweener<T>::Create(std::move(getter), std::move(setter), std::move(end), duration);
}

// A number counted from `from` to `to` (rounded to whole numbers), written by `write`.
TweenerPtr<int> Counter(int from, int to, float duration, std::function<void(int)> write);

// An angle in degrees.
TweenerPtr<float> Rotate(std::function<float()> getter, std::function<void(const float&)> setter,
                         float endDegrees, float duration, RotateMode mode = RotateMode::Fast);

// The shortest signed difference from one angle to another, in (-180, 180].
float ShortestAngleDelta(float fromDegrees, float toDegrees);

// A punch's offset factor at progress t: full strength first, then `vibrato` times per second
// back and forth, the backward swings scaled by `elasticity` (0..1), fading to 0 at the end.
float PunchFactor(float t, float duration, int vibrato, float elasticity);

// Offsets of a shake around the start: `vibrato` changes of direction per second, each turning
// about 180 degrees plus a random part up to `randomness` degrees, ending at the start.
std::vector<std::pair<float, float>> ShakeOffsets(float duration, float strength, int vibrato,
                                                  float randomness, bool fadeOut,
                                                  Async::Random& random);
// The offset at progress t along such a list.
std::pair<float, float> ShakeOffsetAt(const std::vector<std::pair<float, float>>& offsets, float t);

// Punches the value by `punch` and back (a punch scale or position).
template <typename T>
TweenerPtr<T> Punch(std::function<T()> getter, std::function<void(const T&)> setter, T punch,
                    float duration, int vibrato = 10, float elasticity = 1) {
    auto tween = To<T>(std::move(getter), std::move(setter), T{}, duration);
    tween->OnStartValue([](const T& start, T& end) { end = start; });
    tween->SetEvaluator([punch, duration, vibrato, elasticity](const T& start, const T&, float t) {
        return TweenTraits<T>::Add(start, punch * PunchFactor(t, duration, vibrato, elasticity));
    });
    tween->SetEase(Ease::Linear);
    return tween;
}

// Shakes a 2D value; `compose(start, dx, dy)` makes the shaken value.
template <typename T>
TweenerPtr<T> Shake(std::function<T()> getter, std::function<void(const T&)> setter,
                    std::function<T(const T&, float, float)> compose, float duration,
                    float strength, int vibrato = 10, float randomness = 90, bool fadeOut = true) {
    auto offsets =
        ShakeOffsets(duration, strength, vibrato, randomness, fadeOut, Async::Random::Global());
    auto tween = To<T>(std::move(getter), std::move(setter), T{}, duration);
    tween->OnStartValue([](const T& start, T& end) { end = start; });
    tween->SetEvaluator([offsets, compose](const T& start, const T&, float t) {
        auto [dx, dy] = ShakeOffsetAt(offsets, t);
        return compose(start, dx, dy);
    });
    tween->SetEase(Ease::Linear);
    return tween;
}

// A straight-line path from the start value through `waypoints`, at even speed along its
// length; `distance(a, b)` measures a segment.
template <typename T>
TweenerPtr<T> Path(std::function<T()> getter, std::function<void(const T&)> setter,
                   std::vector<T> waypoints, float duration,
                   std::function<float(const T&, const T&)> distance) {
    if (waypoints.empty()) return To<T>(getter, std::move(setter), getter(), duration);
    T last = waypoints.back();
    auto tween = To<T>(std::move(getter), std::move(setter), last, duration);
    tween->SetEvaluator(
        [waypoints = std::move(waypoints), distance](const T& start, const T&, float t) {
            std::vector<T> points{start};
            points.insert(points.end(), waypoints.begin(), waypoints.end());
            std::vector<float> lengths;
            float total = 0;
            for (size_t i = 1; i < points.size(); ++i) {
                lengths.push_back(distance(points[i - 1], points[i]));
                total += lengths.back();
            }
            if (total <= 0) return points.back();
            float goal = std::clamp(t, 0.0f, 1.0f) * total;
            for (size_t i = 0; i < lengths.size(); ++i) {
                if (goal <= lengths[i] || i + 1 == lengths.size()) {
                    float u = lengths[i] <= 0 ? 1 : std::min(1.0f, goal / lengths[i]);
                    return TweenTraits<T>::Lerp(points[i], points[i + 1], u);
                }
                goal -= lengths[i];
            }
            return points.back();
        });
    return tween;
}

// An empty tween of `seconds` (a pause inside a sequence, or a timer on tween time).
TweenerPtr<float> Interval(float seconds);

} // namespace Tweens
} // namespace Platform::Tween
