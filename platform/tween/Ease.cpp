/*
 * Turns a progress value into an eased one, by formula for the standard curves and by
 * interpolation between sorted keys for custom ones. Both evaluators are plain calculations
 * without shared state. Named curves sit in one process-wide map behind a mutex; they must be
 * registered before they are looked up, since an unknown name yields a linear function and not an
 * error.
 */
#include "platform/tween/Ease.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "platform/async/Log.hpp"

namespace Platform::Tween {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;

// Four parabolas of equal steepness, each shifted in t to its own lowest point and raised by a
// floor. Neighbours meet at 1: at t = 1 / 2.75 the first gives 1 and the second 0.25 + 0.75.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
} // namespace

float Evaluate(Ease ease, float t) {
    // Some formulas miss their ends, such as OutExpo with 1 - 2^-10, about 0.999, at t = 1, so
    // both ends are answered before the switch.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
        return std::sin(t * kPi / 2);
    case Ease::InOutSine:
        return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
        return t * t;
    case Ease::Unset:
    case Ease::OutQuad:
        return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic:
        return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InQuart:
        return t * t * t * t;
    case Ease::OutQuart:
        return 1 - std::pow(1 - t, 4.0f);
    case Ease::InOutQuart:
        return t < 0.5f ? 8 * std::pow(t, 4.0f) : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
    case Ease::InQuint:
        return std::pow(t, 5.0f);
    case Ease::OutQuint:
        return 1 - std::pow(1 - t, 5.0f);
    case Ease::InOutQuint:
        return t < 0.5f ? 16 * std::pow(t, 5.0f) : 1 - std::pow(-2 * t + 2, 5.0f) / 2;
    case Ease::InExpo:
        return std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo:
        return 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
        return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InBack:
        // Dips below 0 first: t = 0.5 gives about -0.088, so the eased value leaves the range
        // between start and end.
        return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack:
        return 1 + (kBack + 1) * std::pow(t - 1, 3.0f) + kBack * std::pow(t - 1, 2.0f);
    case Ease::InOutBack: {
        constexpr float c = kBack * 1.525f;
        return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c + 1) * 2 * t - c)) / 2
                        : (std::pow(2 * t - 2, 2.0f) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
    }
    case Ease::InBounce:
        return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    return t;
}

AnimationCurve::AnimationCurve(std::vector<Key> keys) : _keys(std::move(keys)) {
    // The binary search in Evaluate needs ascending times. Keys with equal times end up in no
    // particular order, as std::sort is not stable.
    std::sort(_keys.begin(), _keys.end(),
              [](const Key& a, const Key& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float t) const {
    if (_keys.empty()) return t;
    if (t <= _keys.front().time) return _keys.front().value;
    if (t >= _keys.back().time) return _keys.back().value;
    // The returns above leave t strictly between the first and last key, so `next` is neither the
    // beginning nor the end and `next - 1` exists.
    auto next = std::upper_bound(_keys.begin(), _keys.end(), t,
                                 [](float time, const Key& key) { return time < key.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    float span = b.time - a.time;
    if (span <= 0) return b.value;
    float u = (t - a.time) / span;
    float u2 = u * u, u3 = u2 * u;
    // Tangents are slopes in value per unit of time, hence the factor `span`. Keys (0, 0) and (1,
    // 1) with zero tangents give 0.15625 at t = 0.25.
    return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * span * a.outTangent +
           (-2 * u3 + 3 * u2) * b.value + (u3 - u2) * span * b.inTangent;
}

EaseFunction AnimationCurve::AsEase() const {
    // The function holds its own copy of the keys, so it may outlive this curve.
    return [curve = *this](float t) { return curve.Evaluate(t); };
}

namespace {
std::mutex& RegistryMutex() {
    static std::mutex mutex;
    return mutex;
}
std::map<std::string, EaseFunction>& Registry() {
    // Built on first use, so curves can be registered from static initialisers in other source
    // files.
    static std::map<std::string, EaseFunction> registry;
    return registry;
}
} // namespace

void RegisterNamedEase(const std::string& name, EaseFunction curve) {
    std::lock_guard lock(RegistryMutex());
    Registry()[name] = std::move(curve);
}

EaseFunction NamedEase(const std::string& name) {
    std::lock_guard lock(RegistryMutex());
    auto it = Registry().find(name);
    if (it != Registry().end()) return it->second;
    Log::Warning("no curve named \"{}\"; using linear", name);
    return [](float t) { return t; };
}

} // namespace Platform::Tween
