#pragma once
// Animation clips in place of state-machine animators and skeletal clips: a clip is a named
// timeline (a tween sequence built when it plays) with named events at set times; triggers
// map to clips; the float parameter "speed" (and the speed given to Play) sets how fast the
// clip plays. Playing a clip stops the one before, where it stands.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/tween/Sequence.hpp"

namespace Platform::Animation {

struct ClipEvent {
    double time;
    std::string name;
};

struct AnimationClip {
    std::string name;
    // Builds the clip's motion; may be empty for a clip of events only.
    std::function<Tween::SequencePtr()> build;
    std::vector<ClipEvent> events;
    bool loop = false;
    // The clip's length when it is longer than its motion (events only, or a held pose).
    double length = 0;
};

class Animator {
public:
    using EventHandler = std::function<void(const std::string& clip, const std::string& event)>;

    Animator() = default;
    ~Animator();
    Animator(const Animator&) = delete;
    Animator& operator=(const Animator&) = delete;

    void AddClip(AnimationClip clip);
    void MapTrigger(const std::string& trigger, const std::string& clip);
    // Plays the clip the trigger maps to; an unknown trigger is logged and ignored.
    void SetTrigger(const std::string& trigger);
    void Play(const std::string& clip, float speed = 1);
    void Stop();

    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;

    uint64_t OnEvent(EventHandler handler);
    void RemoveEventHandler(uint64_t id);

    const std::string& CurrentClip() const { return _current; }
    bool IsPlaying() const;
    const Tween::SequencePtr& Running() const { return _running; }
    // The animator dies with its owner: a clip stops, untouched, once `alive` is false.
    void SetLink(std::function<bool()> alive) { _alive = std::move(alive); }

private:
    void Raise(const std::string& clip, const std::string& event);
    float Speed() const;

    std::map<std::string, AnimationClip> _clips;
    std::map<std::string, std::string> _triggers;
    std::map<std::string, float> _floats;
    std::map<uint64_t, EventHandler> _handlers;
    uint64_t _nextHandler = 1;
    std::string _current;
    float _playSpeed = 1;
    Tween::SequencePtr _running;
    std::function<bool()> _alive;
};

} // namespace Platform::Animation
