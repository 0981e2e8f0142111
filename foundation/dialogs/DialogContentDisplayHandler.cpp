#include "foundation/dialogs/DialogContentDisplayHandler.hpp"

#include "platform/async/MainLoop.hpp"

namespace Foundation::Dialogs {

void DialogContentDisplayHandler::Show() {
    GetNode().SetActive(true);
    _isShowing = true;
    _onOpening.Raise();
}

void DialogContentDisplayHandler::Hide() {
    _isShowing = false;
    GetNode().SetActive(false);
}

void DialogContentDisplayHandler::Close() {
    if (_onClosing.ListenerCount() > 0) {
        _onClosing.Raise();
        _onClosing.RemoveAll();
    }
    if (_closed) return;
    _closed = true;
    // The object goes at the end of the frame, as the rest of this frame may still touch it.
    Platform::Scene::NodeRef node(GetNode());
    auto destroy = [node] {
        if (auto* n = node.Get()) n->Destroy();
    };
    if (auto* loop = Platform::Async::MainLoop::TryCurrent())
        loop->Frames().AddEndOfFrame(destroy, destroy);
    else
        destroy();
}

} // namespace Foundation::Dialogs
