/*
 * Wires up the developer table's screen and later builds it. InstallDevTable only registers how
 * things are made: the factories run when something resolves them, so the agent and the room's
 * data need not be resolved during installation. BuildDevTable then reads the stored templates
 * back from the same context and creates the one node that runs the game. Installation therefore
 * has to come before the build.
 */
#include "table/devtable/DevTableInstaller.hpp"

#include "client/ClientGameAgent.hpp"
#include "client/GameLogger.hpp"
#include "client/GameRequirementSolverFactory.hpp"
#include "platform/scene/Node.hpp"
#include "platform/scene/Screen.hpp"
#include "table/devtable/GuiGameAnnouncement.hpp"
#include "table/devtable/GuiGameManager.hpp"
#include "table/devtable/GuiPlayerDecisionHandler.hpp"
#include "table/devtable/GuiPlayerDecisionsFactory.hpp"

namespace Scenes::GuiEnvironment {

using namespace GameLogic;
using namespace ClientGame;
using Network::Game::Room::Commands::DataModel::Participant;
using Platform::DI::Context;

namespace {
// Gives the builder a type of its own to be bound under, local to this file, so that it cannot
// clash with another Template binding.
struct HandlerTemplate {
    Platform::Scene::Template build;
};
} // namespace

void InstallDevTable(Context& context, DevTableTemplates templates) {
    if (!templates.guiPlayerDecisionHandler) {
        // The skin is copied into the closure because `templates` is moved away further down.
        auto skin = templates.defaultSkin;
        templates.guiPlayerDecisionHandler = [skin](Platform::Scene::Node& node) {
            node.AddComponent<GuiPlayerDecisionHandler>(skin);
        };
    }
    // 1. One bus for the rules engine and for the screen's listeners.
    context.BindSingle<GuiGameAnnouncement>(
        [](Context&) { return std::make_shared<GuiGameAnnouncement>(); });
    // Both interface bindings resolve the concrete one instead of making a bus, which is what
    // keeps them a single object.
    context.BindSingle<Announcement::IGameAnnouncementBus>(
        [](Context& c) { return c.Resolve<GuiGameAnnouncement>(); });
    context.BindSingle<Announcement::IGameAnnouncement>(
        [](Context& c) { return c.Resolve<GuiGameAnnouncement>(); });
    // 2.
    context.BindInstance(std::make_shared<HandlerTemplate>(
        HandlerTemplate{std::move(templates.guiPlayerDecisionHandler)}));
    // The handler builder has already been moved out into HandlerTemplate, so read only the
    // colours and the skin from this instance.
    context.BindInstance(std::make_shared<DevTableTemplates>(std::move(templates)));
    // 3.
    context.BindSingle<GuiPlayerDecisionsFactory>([](Context& c) {
        auto agent = c.Resolve<ClientGameAgent>();
        return std::make_shared<GuiPlayerDecisionsFactory>(c.Resolve<HandlerTemplate>()->build,
                                                           *agent);
    });
    // 4. The solver follows the room type, as on the normal table; no seat countdowns here.
    context.BindSingle<GameRequirementSolverFactory>([](Context& c) {
        GameRequirementSolverFactory::Inputs inputs;
        // What the room has not bound is skipped, and the input keeps its default.
        if (auto participant = c.TryResolve<Participant>()) inputs.localParticipant = *participant;
        inputs.logger = c.TryResolve<Agents::IGameLogger>();
        if (!inputs.logger) inputs.logger = std::make_shared<ClientGame::GameLogger>();
        if (auto roomType = c.TryResolve<Scenes::GameRoom::RoomType>()) inputs.roomType = *roomType;
        inputs.commandsHandler = c.TryResolve<ClientGame::OnlineCommandsHandler>();
        if (auto send = c.TryResolve<ClientGame::SendMessage>()) inputs.sendMessage = *send;
        // A raw pointer: the factory does not keep the agent alive through it.
        inputs.mediator = c.Resolve<ClientGameAgent>().get();
        return std::make_shared<GameRequirementSolverFactory>(std::move(inputs));
    });
}

void BuildDevTable(Platform::Scene::Screen& screen) {
    auto templates = screen.Context().Resolve<DevTableTemplates>();
    // The screen load hands it its services (GuiGameManager::Inject).
    screen.Root()
        .CreateChild("GuiGameManager")
        .AddComponent<GuiGameManager>(templates->turnColor, templates->targetColor,
                                      templates->defaultSkin);
}

} // namespace Scenes::GuiEnvironment
