#pragma once
// A person who answers every question of the local seat with the plainest tap: the first offered
// card, the first target, Income (Zelk when it is the only action), accept (defuse when that is
// all the bar offers). For tests that need a whole match played through the real controls.

#include "controls/localseat/LocalPlayerView.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "table/cards/CardPanelPresenter.hpp"

namespace ControlsTesting {

// Taps one answer when the seat waits for one; true when it tapped.
inline bool TapPlainAnswer(Platform::Testing::ScreenHarness& harness,
                           Scenes::Environment::LocalPlayer::LocalPlayerView& seat,
                           Scenes::Environment::CardPanelPresenter* panel) {
    using namespace Scenes::Environment::LocalPlayer;
    using Types = CounterActionStaticButtonTypes;
    using GameLogic::GameActions::MainActionType;
    if (!seat.HasPendingDecision() || !seat.GetActionBar()) return false;
    auto shown = [](Platform::Scene::Component& c) { return c.GetNode().ActiveInHierarchy(); };
    if (panel && panel->IsMaximized()) {
        if (auto* task = panel->TaskOf(seat.Receipt()))
            for (auto* toggle : task->CardTogglesList())
                if (toggle->Clickable() && !toggle->Selected())
                    return harness.Tap(toggle->GetNode());
        return false;
    }
    auto& bar = *seat.GetActionBar();
    auto& targets = *bar._selectingTargetsBar.Get();
    if (shown(targets) && !targets.Buttons().empty())
        return harness.Tap(targets.Buttons().front()->GetNode());
    auto& main = *bar._mainActionBar.Get();
    if (shown(main)) {
        for (auto type : {MainActionType::Zelk, MainActionType::Income})
            if (auto* button = main.ButtonOf(type); button && button->IsInteractable())
                return harness.Tap(button->GetNode());
        return false;
    }
    auto& counter = *bar._counterActionBar.Get();
    if (shown(counter)) {
        auto* row = counter.StaticButtons();
        if (!row->GetNode().ActiveSelf()) {
            if (!counter.PerCharacterButtons().empty())
                return harness.Tap(counter.PerCharacterButtons().front()->GetNode());
            return false;
        }
        for (auto type : {Types::AcceptButton, Types::DiffuseButton}) {
            auto nodes = row->GetButtonTransforms(type);
            if (!nodes.empty() && row->IsShown(type)) return harness.Tap(*nodes.front());
        }
    }
    return false;
}

} // namespace ControlsTesting
