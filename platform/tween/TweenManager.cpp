/*
 * Keeps the tweens of one main loop and advances them on its frames. New tweens wait in _pending
 * until the next Update moves them to _active, which is swept of killed and nested ones at the end
 * of each frame. Killed tweens can therefore still sit in the lists, so the kills and queries test
 * IsActive or IsPlaying first.
 */
#include "platform/tween/TweenManager.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/async/MainLoop.hpp"
#include "platform/tween/Sequence.hpp"

namespace Platform::Tween {

namespace {
thread_local TweenManager* tCurrent = nullptr;
}

// Becomes the thread's current manager and remembers the one before, which the destructor puts
// back.
TweenManager::TweenManager(Async::MainLoop& loop) : _loop(loop), _previous(tCurrent) {
    tCurrent = this;
    _subscription =
        loop.Frames().Subscribe([this](const Async::FrameInfo& frame) { Update(frame); });
}

// Unsubscribes first, as the frame callback holds this. The remaining tweens die without OnKill,
// but their waiters are released.
TweenManager::~TweenManager() {
    _loop.Frames().Unsubscribe(_subscription);
    for (auto* list : {&_active, &_pending})
        for (auto& tween : *list) {
            tween->_manager = nullptr;
            tween->FinishKill(false);
        }
    if (tCurrent == this) tCurrent = _previous;
}

TweenManager& TweenManager::Current() {
    if (!tCurrent)
        throw std::logic_error("no TweenManager on this thread: make one after the loop");
    return *tCurrent;
}

TweenManager* TweenManager::TryCurrent() { return tCurrent; }

void TweenManager::Register(const TweenPtr& tween) {
    tween->_manager = this;
    _pending.push_back(tween);
}

void TweenManager::Detach(Tween* tween) {
    // Cleared before the erase, which may drop the last reference to the tween.
    tween->_manager = nullptr;
    for (auto* list : {&_active, &_pending})
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [tween](const TweenPtr& t) { return t.get() == tween; }),
                    list->end());
}

void TweenManager::Update(const Async::FrameInfo& frame) {
    // Tweens made before this frame start now; those made during it start next frame.
    for (auto& tween : _pending)
        _active.push_back(tween);
    _pending.clear();
    // Callbacks may detach tweens and so change _active; the copy keeps the iteration valid and
    // its tweens alive.
    auto snapshot = _active;
    for (auto& tween : snapshot) {
        if (tween->_killed || tween->_parent) continue;
        // Tested before the playing check, so a paused tween also dies with its owner, without
        // OnKill.
        if (!tween->LinkAlive()) {
            tween->FinishKill(false);
            continue;
        }
        if (!tween->_playing || tween->_complete) continue;
        double delta =
            tween->_update == UpdateType::Game ? frame.deltaTime : frame.unscaledDeltaTime;
        tween->Advance(delta);
        if (tween->_complete && tween->_autoKill && !tween->_killed) tween->FinishKill(true);
    }
    _active.erase(std::remove_if(_active.begin(), _active.end(),
                                 [](const TweenPtr& t) {
                                     if (t->_killed) t->_manager = nullptr;
                                     return t->_killed || t->_parent;
                                 }),
                  _active.end());
}

size_t TweenManager::KillAll(const void* target, bool complete) {
    size_t count = 0;
    // The braces copy both lists, so callbacks run by Kill may register or detach tweens; those
    // made meanwhile are not killed.
    for (auto list : {_active, _pending}) {
        for (auto& tween : list) {
            if (!tween->IsActive()) continue;
            // A sequence that matches counts as one and is not searched; otherwise its nested
            // tweens are. A null target matches tweens that were given none.
            if (tween->Target() == target) {
                tween->Kill(complete);
                ++count;
            } else if (auto* sequence = dynamic_cast<Sequence*>(tween.get())) {
                count += sequence->KillNested(target, complete);
            }
        }
    }
    return count;
}

size_t TweenManager::KillAll(bool complete) {
    size_t count = 0;
    for (auto list : {_active, _pending})
        for (auto& tween : list)
            if (tween->IsActive()) {
                tween->Kill(complete);
                ++count;
            }
    return count;
}

// Paused tweens and finished ones kept without auto-kill count too; AnyPlaying leaves both out.
size_t TweenManager::ActiveCount() const {
    size_t count = 0;
    for (auto* list : {&_active, &_pending})
        for (auto& tween : *list)
            if (tween->IsActive() && !tween->_parent) ++count;
    return count;
}

bool TweenManager::AnyPlaying() const {
    for (auto* list : {&_active, &_pending})
        for (auto& tween : *list)
            if (tween->IsPlaying() && !tween->_parent) return true;
    return false;
}

std::vector<TweenPtr> TweenManager::TweensOf(const void* target) const {
    std::vector<TweenPtr> out;
    for (auto* list : {&_active, &_pending})
        for (auto& tween : *list) {
            if (!tween->IsActive()) continue;
            if (tween->Target() == target) out.push_back(tween);
            // Unlike in KillAll, a sequence that matches is searched as well.
            if (auto* sequence = dynamic_cast<Sequence*>(tween.get()))
                sequence->CollectNested(target, out);
        }
    return out;
}

} // namespace Platform::Tween
