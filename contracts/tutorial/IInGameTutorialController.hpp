#pragma once
// The in-game tutorial's controller as the table sees it: bound on the table only in Tutorial
// rooms, so its presence is what tells the table that a scripted match runs.

#include <functional>
#include <memory>

#include "client/ai/IPlayerDecisionsHandler.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "rules/datamodel/turn/GamePhasesData.hpp"
#include "rules/player/IZelkPlayer.hpp"

namespace Tutorial {

class IInGameTutorialController {
public:
    virtual ~IInGameTutorialController() = default;
    // False when no tutorial scenario is active. Otherwise keeps `getGamePhaseData`, starts the
    // scenario's match on the table's presenter (without waiting) and answers true: the table's
    // controller then skips its own start.
    virtual bool TryStartActiveTutorial(
        std::function<GameLogic::DataModel::GamePhasesData()> getGamePhaseData) = 0;
    // The scripted decision handler of a seat other than the local one.
    virtual GameLogic::AI::IPlayerDecisionsHandlerPtr CreateTutorialDecisionHandler(
        GameLogic::Player::IZelkPlayerPtr player,
        std::shared_ptr<Foundation::Localization::ILocalizationContainer> localizationContainer,
        std::shared_ptr<Foundation::Dialogs::IDialogsController> dialogsController) = 0;
};

} // namespace Tutorial
