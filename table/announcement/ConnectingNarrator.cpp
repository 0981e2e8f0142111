/*
 * Animates the connection line with a coroutine that runs while the component is enabled. OnEnable
 * starts a fresh run with its own cancellation token, OnDisable cancels it, and the run checks its
 * component reference and its token after each wait. Init supplies the localised words that Show
 * puts before the dots.
 */
#include "table/announcement/ConnectingNarrator.hpp"

#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"

namespace Scenes::Environment {

void ConnectingNarrator::Init(
    const Foundation::Localization::ILocalizationContainer& localizationContainer) {
    _originalText = localizationContainer.GetLocalizedText("Connecting", "Connecting");
    // The dots follow the words in the language's own direction.
    if (auto* text = _connectingText.Get()) text->SetRightToLeft(localizationContainer.IsRtl());
}

void ConnectingNarrator::Show(const std::string& dots) {
    if (auto* text = _connectingText.Get()) text->SetText(_originalText + dots);
}

void ConnectingNarrator::OnEnable() {
    // A run still going is cancelled first, so that two runs do not write to the same text.
    if (_cancellationToken && !_cancellationToken->IsCancellationRequested())
        _cancellationToken->Cancel();
    _cancellationToken = std::make_shared<GameLogic::CancellationTokenSource>();
    Platform::Async::Forget(Animate(Platform::Scene::ComponentRef<ConnectingNarrator>(*this),
                                    _cancellationToken->Token()),
                            [](std::exception_ptr) {});
}

void ConnectingNarrator::OnDisable() {
    if (_cancellationToken) _cancellationToken->Cancel();
}

GameLogic::Task<>
ConnectingNarrator::Animate(Platform::Scene::ComponentRef<ConnectingNarrator> self,
                            Platform::Async::CancellationToken token) {
    if (!self) co_return;
    if (self->_tick == 0) self->_tick = 0.001f;
    self->Show("");
    std::string dots;
    while (true) {
        auto wait = Platform::Async::DelaySeconds(self ? self->_tick : 0.001, token);
        try {
            co_await wait;
        } catch (const Platform::Async::OperationCanceledException&) {
        }
        if (!self) co_return;
        if (token.IsCancellationRequested()) {
            self->Show("");
            co_return;
        }
        dots += '.';
        self->Show(dots);
        // After three dots the string is emptied but not shown, so the next tick goes straight to
        // one dot.
        if (dots.size() > 2) dots.clear();
    }
}

} // namespace Scenes::Environment
