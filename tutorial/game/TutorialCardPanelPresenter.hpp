#pragma once
// The card panel in tutorial rooms: it raises the local player's cards as the regular panel
// does, then points at the card (or cards) the script wants chosen and shows the decision's
// message. Only the scripted cards respond while the choice is forced. The message shown with
// the raised cards is not awaited: the panel's selection only starts once the raising returns,
// and a press while the message is open must count.

#include <memory>

#include "table/cards/CardPanelPresenter.hpp"
#include "tutorial/game/InGameTutorialController.hpp"

namespace Tutorial {

class TutorialCardPanelPresenter final : public Scenes::Environment::CardPanelPresenter {
public:
    void Inject(Platform::DI::Context& container) override;

    // The toggles the script points at: for a card loss the first toggle of the first listed
    // type, for an exchange every toggle of a listed type.
    static Scenes::Environment::CardToggles
    ScriptedToggles(const Scenes::Environment::CardToggles& toggles, const TutorialDecisions& d,
                    bool exchange);

protected:
    GameLogic::Task<Platform::Tween::SequencePtr>
    MaximizeCardTogglesForExpiry(const Scenes::Environment::CardToggles& cardToggles,
                                 std::function<void()> onComplete) override;
    GameLogic::Task<Platform::Tween::SequencePtr>
    MaximizeCardTogglesForExchange(const Scenes::Environment::CardToggles& cardToggles,
                                   std::function<void()> onComplete) override;

private:
    GameLogic::Task<Platform::Tween::SequencePtr>
    Force(Scenes::Environment::CardToggles cardToggles, std::function<void()> onComplete,
          bool exchange);
    // `clearOf`: the cards on show, which the message must not cover.
    GameLogic::Task<void>
    ShowMessage(const TutorialDecisions& d,
                std::vector<Platform::Scene::ComponentRef<Scenes::Environment::CardToggle>>
                    clearOf = {});
    void CloseMessage();

    std::weak_ptr<InGameTutorialController> _controller;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
    std::shared_ptr<Foundation::Dialogs::IDialogsController> _dialogsController;
    Foundation::Dialogs::IDialogContent* _dialog = nullptr;
};

Platform::Scene::Template MakeTutorialCardPanelTemplate();

} // namespace Tutorial
