#pragma once
// What every seat view keeps for the table whatever draws it: the seat's sound and profile
// button events, its decision maker and its speech box.

#include <memory>

#include "table/seats/IPlayerView.hpp"

namespace Scenes::Environment {

class SeatViewBase : public IPlayerView {
public:
    Platform::Core::Event<AudioLibrarySounds>& PlaySoundRequested() override {
        return _playSoundRequested;
    }
    Platform::Core::Event<int32_t>& ProfileButtonClicked() override {
        return _profileButtonClicked;
    }
    const IPlayerDecisionsHandlerPtr& DecisionsHandler() const override {
        return _decisionsHandler;
    }
    IPlayerBox* PlayerBox() const override { return _playerBox.get(); }
    void SetDecisionHandler(IPlayerDecisionsHandlerPtr decisionsHandler) override {
        _decisionsHandler = std::move(decisionsHandler);
    }
    void SetPlayerBox(std::shared_ptr<IPlayerBox> box) { _playerBox = std::move(box); }

protected:
    Platform::Core::Event<AudioLibrarySounds> _playSoundRequested;
    Platform::Core::Event<int32_t> _profileButtonClicked;
    IPlayerDecisionsHandlerPtr _decisionsHandler;
    // The speech box above the seat's profile.
    std::shared_ptr<IPlayerBox> _playerBox;
};

} // namespace Scenes::Environment
