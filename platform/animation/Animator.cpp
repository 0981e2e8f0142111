/*
 * Plays one clip at a time as a tween sequence and reports its timed events to the registered
 * handlers. A trigger resolves to a clip name and goes through Play, which stops the running
 * sequence, builds a new one and applies the current speed. Clips and trigger mappings must be
 * added before they are used, while handlers can come and go at any time.
 */
#include "platform/animation/Animator.hpp"

#include <algorithm>

#include "platform/async/Log.hpp"

namespace Platform::Animation {

// The event callbacks in the sequence capture this, so the sequence must be killed before the
// members go.
Animator::~Animator() { Stop(); }

void Animator::AddClip(AnimationClip clip) {
    auto name = clip.name;
    // The name is copied first because the clip is moved from here. A second clip of the same name
    // replaces the first.
    _clips[name] = std::move(clip);
}

void Animator::MapTrigger(const std::string& trigger, const std::string& clip) {
    _triggers[trigger] = clip;
}

void Animator::SetTrigger(const std::string& trigger) {
    auto it = _triggers.find(trigger);
    if (it == _triggers.end()) {
        Log::Warning("animator: no clip for trigger {}", trigger);
        return;
    }
    Play(it->second);
}

float Animator::Speed() const {
    auto it = _floats.find("speed");
    float parameter = it == _floats.end() ? 1.0f : it->second;
    // A negative product is held at 0, which freezes the clip instead of running it backwards. A
    // parameter of 0.5 with a play speed of 3 gives 1.5.
    return std::max(0.0f, parameter * _playSpeed);
}

void Animator::Play(const std::string& name, float speed) {
    auto it = _clips.find(name);
    // Checked before Stop, so an unknown name leaves the current clip playing.
    if (it == _clips.end()) {
        Log::Warning("animator: no clip named {}", name);
        return;
    }
    Stop();
    const AnimationClip& clip = it->second;
    _current = name;
    // Must be set before Speed() is called below, or the clip would start at the previous clip's
    // speed.
    _playSpeed = speed;
    auto sequence = clip.build ? clip.build() : Tween::Sequence::Create();
    if (!sequence) sequence = Tween::Sequence::Create();
    // Pads short motion: a length of 2 with 0.5 of motion appends an interval of 1.5.
    if (clip.length > sequence->Duration())
        sequence->AppendInterval(clip.length - sequence->Duration());
    for (const auto& event : clip.events)
        sequence->InsertCallback(event.time, [this, clipName = name, eventName = event.name] {
            Raise(clipName, eventName);
        });
    if (clip.loop) sequence->SetLoops(-1);
    sequence->SetTimeScale(Speed());
    // The link is read only here, so one set during a clip takes effect from the next Play.
    if (_alive) sequence->SetLink(_alive);
    _running = sequence;
}

void Animator::Stop() {
    if (_running && _running->IsActive()) _running->Kill(false);
    // The clip name stays, so CurrentClip() still gives the last one played.
    _running.reset();
}

void Animator::SetFloat(const std::string& name, float value) {
    _floats[name] = value;
    if (name == "speed" && _running) _running->SetTimeScale(Speed());
}

float Animator::GetFloat(const std::string& name) const {
    auto it = _floats.find(name);
    // An unset "speed" reads as 0 here, although Speed() counts it as 1.
    return it == _floats.end() ? 0.0f : it->second;
}

uint64_t Animator::OnEvent(EventHandler handler) {
    auto id = _nextHandler++;
    _handlers[id] = std::move(handler);
    return id;
}

void Animator::RemoveEventHandler(uint64_t id) { _handlers.erase(id); }

bool Animator::IsPlaying() const { return _running && _running->IsPlaying(); }

void Animator::Raise(const std::string& clip, const std::string& event) {
    // Works on a copy so that a handler may add or remove handlers without upsetting the loop. One
    // removed during the round is still called in it.
    std::vector<EventHandler> handlers;
    for (auto& [id, handler] : _handlers)
        handlers.push_back(handler);
    for (auto& handler : handlers)
        handler(clip, event);
}

} // namespace Platform::Animation
