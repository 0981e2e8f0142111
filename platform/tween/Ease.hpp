#pragma once
// Easing curves: the standard ones by name, and custom curves (a function, a keyed curve, or
// a curve registered under a name) for motions no standard curve fits.

#include <functional>
#include <string>
#include <vector>

namespace Platform::Tween {

enum class Ease {
    Unset, // the library's default (OutQuad)
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased progress for a linear progress t in [0, 1]; every curve maps 0 to 0 and 1 to 1.
float Evaluate(Ease ease, float t);

using EaseFunction = std::function<float(float)>;

// A curve through keys (time, value) in [0, 1] time, with cubic Hermite segments whose
// tangents are given per key (the usual form of an authored animation curve).
class AnimationCurve {
public:
    struct Key {
        float time;
        float value;
        float inTangent = 0;
        float outTangent = 0;
    };
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Key> keys);
    float Evaluate(float t) const;
    EaseFunction AsEase() const;

private:
    std::vector<Key> _keys;
};

// Named custom curves, so that a motion's curve lives in one place and is looked up by name.
void RegisterNamedEase(const std::string& name, EaseFunction curve);
// The curve registered under `name`; linear (with a log line) when there is none.
EaseFunction NamedEase(const std::string& name);

} // namespace Platform::Tween
