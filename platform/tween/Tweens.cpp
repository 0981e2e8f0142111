/*
 * Builds the non-template tweens and the plain math behind punches and shakes. Counter, Rotate and
 * Interval wrap To with their own getters, setters or end rules. The curve functions hold no
 * state: the Punch and Shake templates call them from their evaluators with a progress t.
 * ShakeOffsets must run first, because ShakeOffsetAt reads the list it returns.
 */
#include "platform/tween/Tweens.hpp"

#include <algorithm>
#include <cmath>

namespace Platform::Tween::Tweens {

namespace {
constexpr float kPi = 3.14159265358979f;
}

TweenerPtr<int> Counter(int from, int to, float duration, std::function<void(int)> write) {
    auto tween =
        To<int>([from] { return from; },
                [write = std::move(write)](const int& value) { write(value); }, to, duration);
    return tween;
}

float ShortestAngleDelta(float fromDegrees, float toDegrees) {
    // fmod keeps the sign of the difference, so the result lies between -360 and 360 and one
    // correction is enough. From 350 to 10 gives -340, then 20; a half turn either way ends as
    // 180.
    float delta = std::fmod(toDegrees - fromDegrees, 360.0f);
    if (delta > 180) delta -= 360;
    if (delta <= -180) delta += 360;
    return delta;
}

TweenerPtr<float> Rotate(std::function<float()> getter, std::function<void(const float&)> setter,
                         float endDegrees, float duration, RotateMode mode) {
    auto tween = To<float>(std::move(getter), std::move(setter), endDegrees, duration);
    tween->OnStartValue([mode, endDegrees](const float& start, float& end) {
        switch (mode) {
        case RotateMode::Fast:
            // The end may leave 0..360 so that plain interpolation takes the short way: 350 to 10
            // ends at 370.
            end = start + ShortestAngleDelta(start, endDegrees);
            break;
        case RotateMode::FastBeyond360:
            end = endDegrees;
            break;
        case RotateMode::Relative:
            end = start + endDegrees;
            break;
        }
    });
    return tween;
}

float PunchFactor(float t, float duration, int vibrato, float elasticity) {
    if (t <= 0 || t >= 1) return 0;
    // At least one swing, which also keeps the divisions below from dividing by zero.
    int swings = std::max(1, static_cast<int>(std::lround(vibrato * duration)));
    float x = t * swings;
    int index = static_cast<int>(x);
    float within = x - index;
    // Each swing is one half sine, lower than the last. With 10 swings, t = 0.25 is the middle of
    // swing 2 and gives 0.8; t = 0.35 gives -0.7 at elasticity 1.
    float amplitude = 1.0f - static_cast<float>(index) / swings;
    if (index % 2 == 1) amplitude *= -std::clamp(elasticity, 0.0f, 1.0f);
    return amplitude * std::sin(kPi * within);
}

std::vector<std::pair<float, float>> ShakeOffsets(float duration, float strength, int vibrato,
                                                  float randomness, bool fadeOut,
                                                  Async::Random& random) {
    // Two steps at least, so one real offset stands between the zero ends. Ten steps make 11
    // points.
    int steps = std::max(2, static_cast<int>(std::lround(vibrato * duration)));
    randomness = std::clamp(randomness, 0.0f, 180.0f);
    std::vector<std::pair<float, float>> offsets{{0.0f, 0.0f}};
    float angle = random.Range(0.0f, 360.0f);
    for (int i = 0; i < steps - 1; ++i) {
        if (i > 0) angle = angle - 180 + random.Range(-randomness, randomness);
        float magnitude = fadeOut ? strength * (1.0f - static_cast<float>(i) / steps) : strength;
        float radians = angle * kPi / 180;
        offsets.emplace_back(magnitude * std::cos(radians), magnitude * std::sin(radians));
    }
    offsets.emplace_back(0.0f, 0.0f);
    return offsets;
}

std::pair<float, float> ShakeOffsetAt(const std::vector<std::pair<float, float>>& offsets,
                                      float t) {
    if (offsets.size() < 2 || t <= 0 || t >= 1) return {0.0f, 0.0f};
    // With 11 points, t = 0.25 gives x = 2.5, halfway between points 2 and 3. t below 1 keeps
    // index + 1 inside the list.
    float x = t * (offsets.size() - 1);
    size_t index = static_cast<size_t>(x);
    float u = x - index;
    auto [ax, ay] = offsets[index];
    auto [bx, by] = offsets[index + 1];
    return {ax + (bx - ax) * u, ay + (by - ay) * u};
}

TweenerPtr<float> Interval(float seconds) {
    // Shared by both closures, so the value lives as long as the tween holds either of them.
    auto value = std::make_shared<float>(0.0f);
    return To<float>([value] { return *value; }, [value](const float& v) { *value = v; }, 1.0f,
                     seconds);
}

} // namespace Platform::Tween::Tweens
