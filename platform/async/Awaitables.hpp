#pragma once
// Waits on the main loop: delays on the game clock, frame waits, game-time delays that
// follow the time scale, WaitUntil, yielding and switching to the main thread. Every wait
// takes a token; a cancelled wait ends with OperationCanceledException as a step of its own.

#include <functional>

#include "platform/async/CancellationToken.hpp"
#include "platform/async/GameClock.hpp"
#include "platform/async/Task.hpp"

namespace Platform::Async {

// Wall-time delay on the loop's clock (a zero delay still resumes as a separate step).
Task<void> Delay(Duration delay, CancellationToken token = {});
Task<void> DelaySeconds(double seconds, CancellationToken token = {});
// As Delay, but a cancelled wait completes with false instead of failing (nothing is thrown);
// true when the time has passed.
Task<bool> DelayUnlessCancelled(Duration delay, CancellationToken token = {});
// Scaled game time: follows the frame scheduler's time scale.
Task<void> DelayGameTime(double seconds, CancellationToken token = {});
// Frames: the next frame, N frames, the end of the current frame.
Task<void> NextFrame(CancellationToken token = {});
Task<void> DelayFrames(int frames, CancellationToken token = {});
Task<void> EndOfFrame(CancellationToken token = {});

// Polls `condition` every `pollInterval` on the clock until it holds.
Task<void> WaitUntil(std::function<bool()> condition, Duration pollInterval,
                     CancellationToken token = {});
// Checks `condition` once a frame until it holds.
Task<void> WaitUntilFrame(std::function<bool()> condition, CancellationToken token = {});

// Resumes as a new step of the loop.
Task<void> Yield();
// Continues on the main loop's thread (at once when already there).
Task<void> SwitchToMainThread();

} // namespace Platform::Async
