#pragma once
// A player who follows the tutorial: presses the control the tutorial raised (or the only card
// that still responds), else the first button of the open message, else its close button.

#include "foundation/dialogs/GenericDialogs.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "platform/ui/Button.hpp"
#include "table/cards/CardPanelPresenter.hpp"
#include "tutorial/game/TutorialDialogs.hpp"

namespace TutorialTesting {

using Platform::Scene::Node;

inline Node* TopDialog(Platform::Scene::Screen& table) {
    Node* container = table.Root().Find("Dialogs/Container");
    if (!container) return nullptr;
    for (size_t i = container->ChildCount(); i > 0; --i)
        if (container->Child(i - 1).ActiveSelf()) return &container->Child(i - 1);
    return nullptr;
}

inline Platform::UI::Button* FirstButton(Node& node) {
    if (auto* b = node.GetComponent<Platform::UI::Button>(); b && node.ActiveInHierarchy())
        return b;
    for (size_t i = 0; i < node.ChildCount(); ++i)
        if (auto* b = FirstButton(node.Child(i))) return b;
    return nullptr;
}

// What the player sees now.
enum class Seen { Nothing, Raised, Message, EndOfStep };

inline Seen Look(Platform::Scene::Screen& table) {
    if (Node* dialog = TopDialog(table);
        dialog && dialog->GetComponent<Tutorial::TutorialEndOfStepDialog>())
        return Seen::EndOfStep;
    if (auto* raised = table.Root().Find("TutorialHighlight/Raised");
        raised && raised->ChildCount())
        return Seen::Raised;
    if (TopDialog(table)) return Seen::Message;
    return Seen::Nothing;
}

// One tap, when there is something to answer; true when it tapped.
inline bool Follow(Platform::Testing::ScreenHarness& harness, Platform::Scene::Screen& table) {
    if (auto* raised = table.Root().Find("TutorialHighlight/Raised");
        raised && raised->ChildCount()) {
        // Several raised cards (an exchange): the next one not chosen yet.
        for (size_t i = raised->ChildCount(); i > 0; --i) {
            Node& target = raised->Child(i - 1);
            auto* toggle = target.GetComponent<Scenes::Environment::CardToggle>();
            if (toggle && toggle->Selected()) continue;
            return harness.Tap(target);
        }
    }
    if (Node* dialog = TopDialog(table)) {
        if (dialog->GetComponent<Tutorial::TutorialEndOfStepDialog>()) return false;
        if (Node* row = dialog->Find("SafeArea/Buttons"))
            if (auto* button = FirstButton(*row)) return harness.Tap(button->GetNode());
        if (Node* close = dialog->Find("SafeArea/Close"); close && close->ActiveInHierarchy())
            return harness.Tap(*close);
        return false;
    }
    // An exchange keeps several cards: the next that still responds.
    if (auto* panel = table.FindComponent<Scenes::Environment::CardPanelPresenter>();
        panel && panel->IsMaximized())
        for (auto* toggle : table.FindComponents<Scenes::Environment::CardToggle>(false))
            if (toggle->Clickable() && !toggle->Selected() && toggle->GetNode().ActiveInHierarchy())
                return harness.Tap(toggle->GetNode());
    return false;
}

} // namespace TutorialTesting
