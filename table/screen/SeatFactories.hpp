#pragma once
// How the table makes its seats: the decision handler of each seat (EnvironmentDecisionFactory)
// and the seat view connected to its player, handler and profile (PlayerViewFactory, the seat
// contract's factory). The local seat comes from LocalSeatBinding, which the local controls
// replace by binding their own.

#include <functional>
#include <memory>
#include <vector>

#include "client/ClientGameAgent.hpp"
#include "contracts/tutorial/IInGameTutorialController.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "platform/scene/SceneManager.hpp"
#include "realtime/commands/RoomDataModel.hpp"
#include "table/seats/IPlayerView.hpp"

namespace Scenes::Environment {

using Network::Game::Room::Commands::DataModel::Participant;

// The local seat: its template, and its decision handler. A seat that is its own handler (the
// local controls' seat) returns itself, after placing its action bar under `actionBarParent`.
struct LocalSeatBinding {
    Platform::Scene::Template seatTemplate;
    std::function<IPlayerDecisionsHandlerPtr(IPlayerView& seat,
                                             Platform::Scene::Node* actionBarParent)>
        makeDecisions;
};

class EnvironmentDecisionFactory {
public:
    struct Inputs {
        const GameLogic::Agents::IGameManagerMediator* gameManagerMediator = nullptr;
        Participant localParticipant;
        std::shared_ptr<LocalSeatBinding> localSeat;
        std::shared_ptr<Tutorial::IInGameTutorialController> inGameTutorialController;
        // The table's announcements, which the bots follow.
        GameLogic::Announcement::IGameAnnouncement* gameAnnouncement = nullptr;
        std::vector<Participant> participants;
        std::shared_ptr<Foundation::Dialogs::IDialogsController> dialogsController;
        std::shared_ptr<Foundation::Localization::ILocalizationContainer> localizationContainer;
    };
    explicit EnvironmentDecisionFactory(Inputs inputs) : _inputs(std::move(inputs)) {}

    // The local seat's handler from the local seat binding, a tutorial room's scripted handler
    // for the other seats, and a third-generation bot for every other seat (online too).
    IPlayerDecisionsHandlerPtr Create(IPlayerView& playerView, Platform::Scene::Node* parent);

private:
    Inputs _inputs;
};

class PlayerViewFactory {
public:
    struct Inputs {
        std::vector<Participant> participants;
        std::shared_ptr<LocalSeatBinding> localSeat;
        Platform::Scene::Template remoteSeatTemplate;
        std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> spriteGetter;
        std::shared_ptr<EnvironmentDecisionFactory> decisionFactory;
        Scenes::GameRoom::RoomType roomType = Scenes::GameRoom::RoomType::Offline;
        // The table's context, which injects each new seat (none: the seat's own services).
        Platform::DI::Context* container = nullptr;
    };
    explicit PlayerViewFactory(Inputs inputs) : _inputs(std::move(inputs)) {}

    // A new, fully connected seat view for the player under `parent`: its handler given, its
    // name and avatar shown.
    IPlayerViewPtr Create(const IZelkPlayerPtr& zelkPlayer, bool local,
                          Platform::Scene::Node& parent);

private:
    Inputs _inputs;
};

// The seat view on an object made from a seat template (the first IPlayerView component).
IPlayerViewPtr FindPlayerView(Platform::Scene::Node& node);

} // namespace Scenes::Environment
