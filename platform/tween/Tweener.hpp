#pragma once
// A tween of one value through a getter and a setter: floats, vectors, colours, integers
// (rounded, for counters written into texts), or anything with a blend. The start value is
// read when the tween first leaves its delay, so a tween appended after another starts
// where the other ended.

#include <cmath>
#include <functional>
#include <memory>
#include <type_traits>

#include "platform/tween/Tween.hpp"
#include "platform/tween/TweenManager.hpp"

namespace Platform::Tween {

// How a value type blends; specialise for types without + and * float.
template <typename T> struct TweenTraits {
    static T Lerp(const T& a, const T& b, float t) {
        if constexpr (std::is_integral_v<T>)
            return static_cast<T>(std::lround(a + (static_cast<double>(b) - a) * t));
        else
            return a + (b - a) * t;
    }
    static T Add(const T& a, const T& b) { return a + b; }
};

template <typename T> class Tweener final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    // The value at eased progress `t` between `start` and `end` (paths, punches, shakes).
    using Evaluator = std::function<T(const T& start, const T& end, float t)>;

    static std::shared_ptr<Tweener> Create(Getter getter, Setter setter, T end, float duration) {
        return MakeTween<Tweener>(std::move(getter), std::move(setter), std::move(end), duration);
    }

    // The value now becomes the end; the given end becomes the start, shown at once.
    Tweener& From() {
        _start = _end;
        _end = _getter();
        _fromSet = true;
        _setter(_start);
        return *this;
    }
    // Starts at `from` (shown at once) and ends at the value now.
    Tweener& From(T from) {
        _start = std::move(from);
        _end = _getter();
        _fromSet = true;
        _setter(_start);
        return *this;
    }
    // The end is an offset from the start value.
    Tweener& SetRelative(bool relative = true) {
        _relative = relative;
        return *this;
    }
    Tweener& SetEvaluator(Evaluator evaluator) {
        _evaluate = std::move(evaluator);
        return *this;
    }
    // Runs once when the tween starts, with its start value, to adjust the end (rotation the
    // shortest way, for example).
    Tweener& OnStartValue(std::function<void(const T& start, T& end)> adjust) {
        _adjust = std::move(adjust);
        return *this;
    }
    const T& StartValue() const { return _start; }
    const T& EndValue() const { return _end; }

protected:
    double OneLoopDuration() const override { return _duration; }
    void Startup() override {
        if (!_fromSet) _start = _getter();
        if (_relative && !_fromSet) _end = TweenTraits<T>::Add(_start, _end);
        if (_adjust) _adjust(_start, _end);
    }
    void ApplyAt(double position, double, bool) override {
        float t = EasedProgress(position);
        _setter(_evaluate ? _evaluate(_start, _end, t) : TweenTraits<T>::Lerp(_start, _end, t));
    }

private:
    template <typename U, typename... Args> friend std::shared_ptr<U> MakeTween(Args&&...);
    Tweener(Getter getter, Setter setter, T end, float duration)
        : _getter(std::move(getter)), _setter(std::move(setter)), _start(end), _end(std::move(end)),
          _duration(duration < 0 ? 0 : duration) {}

    Getter _getter;
    Setter _setter;
    T _start;
    T _end;
    double _duration;
    bool _fromSet = false;
    bool _relative = false;
    Evaluator _evaluate;
    std::function<void(const T&, T&)> _adjust;
};

template <typename T> using TweenerPtr = std::shared_ptr<Tweener<T>>;

} // namespace Platform::Tween
