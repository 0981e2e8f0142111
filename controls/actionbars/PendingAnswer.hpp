#pragma once
// A question whose answer a control reports later, once, by callback, awaited as one task: the
// task ends with the answer, or cancelled once the question's token source is (at once when it
// already is). Whoever asks keeps no callback of its own: the source is held by the control's
// callback and by the waiting task alone, and the token's registration goes with the wait.

#include <memory>
#include <utility>

#include "platform/async/Task.hpp"
#include "rules/AsyncTypes.hpp"

namespace Scenes::Environment::LocalPlayer {

template <typename T>
using PendingAnswer = std::shared_ptr<Platform::Async::TaskCompletionSource<T>>;

template <typename T> PendingAnswer<T> NewPendingAnswer() {
    return std::make_shared<Platform::Async::TaskCompletionSource<T>>();
}

template <typename T>
GameLogic::Task<T> AwaitAnswer(PendingAnswer<T> answer, GameLogic::CtsPtr ct) {
    Platform::Async::CancellationRegistration registration;
    if (ct) registration = ct->Token().Register([answer] { answer->TrySetCanceled(); });
    auto task = answer->GetTask();
    co_return co_await task;
}

} // namespace Scenes::Environment::LocalPlayer
