/*
 * Fills the game-room screen in two phases that share only the context: installing binds the
 * services, building arranges the nodes under the root. The room's node is made detached while
 * installing, kept alive by the bound GameRoomObject, and gets its parent in the build.
 * InstallGameRoom has to run before BuildGameRoom, since the build takes the room's node from the
 * context and MatchMakingParent needs the view factory bound there.
 */
#include "rooms/screen/GameRoomScreen.hpp"

#include "client/ClientGameAgent.hpp"
#include "client/GameLogger.hpp"
#include "client/OnlineCommandsHandler.hpp"
#include "contracts/rooms/IConnectionEvent.hpp"
#include "contracts/rooms/IOfflineGameRoom.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/core/Errors.hpp"
#include "platform/ui/Image.hpp"
#include "rooms/offline/OfflineGameRoom.hpp"
#include "rooms/online/OnlineGameRoom.hpp"
#include "rooms/waiting/MatchMakingParent.hpp"
#include "rooms/waiting/WaitingViewTemplates.hpp"

namespace Scenes::GameRoom {

namespace {

using Platform::DI::Context;
using Platform::Scene::Node;

// The room's own object, made while installing (the room is bound before anything resolves
// it) and placed in the screen by the build.
struct GameRoomObject {
    std::shared_ptr<Node> node;
};

// An enum can hold a number that none of its names has, so the range is checked on the integer: -1
// and 2 pass, 3 throws. Without the check a stray 3 would match neither Online nor Pwf and quietly
// install an offline room.
RoomType CheckedRoomType(Context& context) {
    const auto roomType = *context.Resolve<RoomType>();
    const auto value = static_cast<int32_t>(roomType);
    if (value < -1 || value > 2) throw Platform::Core::ArgumentOutOfRange("roomType");
    return roomType;
}

void InstallOfflineRoom(Context& context, const GameRoomTemplates& templates) {
    auto node = Node::CreateDetached("OfflineGameRoom");
    // A template is a function that fills the node it is given, so the component can only be
    // looked up after this call.
    templates.offlineGameRoom(*node);
    auto* room = node->GetComponent<OfflineGameRoom>();
    if (!room) throw std::logic_error("the offline room's template holds no offline room");
    // The pointer comes from the component itself and so shares its existing ownership; a second
    // shared_ptr made from the raw pointer would delete the room twice. The cast restores the
    // concrete type.
    auto shared = std::static_pointer_cast<OfflineGameRoom>(room->shared_from_this());
    // One object stands behind all four types, so whoever resolves IGameRoom or IConnectionEvent
    // reaches the same room.
    context.BindSingleAs<OfflineGameRoom, IOfflineGameRoom, IGameRoom, IConnectionEvent>(shared);
    context.BindInstance(std::make_shared<GameRoomObject>(GameRoomObject{node}));
}

void InstallOnlineRoom(Context& context) {
    auto node = Node::CreateDetached("OnlineGameRoom");
    OnlineGameRoom::MakeTemplate()(*node);
    auto* room = node->GetComponent<OnlineGameRoom>();
    auto shared = std::static_pointer_cast<OnlineGameRoom>(room->shared_from_this());
    context.BindSingleAs<OnlineGameRoom, IOnlineGameRoom, IGameRoom, IConnectionEvent>(shared);
    context.BindInstance(std::make_shared<GameRoomObject>(GameRoomObject{node}));
}

// The logger is bound first because the agent's constructor takes it. A context without a RoomMode
// gets a Classic agent.
void InstallClient(Context& context) {
    auto logger = context.BindSingleAs<ClientGame::GameLogger, GameLogic::Agents::IGameLogger>(
        std::make_shared<ClientGame::GameLogger>());
    auto mode = context.TryResolve<RoomMode>();
    auto agent =
        context.BindSingleAs<ClientGame::ClientGameAgent, GameLogic::Agents::LogicalAgent,
                             GameLogic::Agents::GameAgent, GameLogic::Agents::IGameManagerMediator>(
            std::make_shared<ClientGame::ClientGameAgent>(logger,
                                                          mode ? *mode : RoomMode::Classic));
    // The table cancels the match's steps when it goes; they end as loop steps of their own,
    // which must still find the agent.
    context.OnDispose([agent] {
        // The order matters: the loop is polled while the agent still works, and only then is the
        // agent disposed. With no current loop the poll is skipped.
        if (auto* loop = Platform::Async::MainLoop::TryCurrent()) loop->Poll();
        agent->Dispose();
    });
}

// Only Pwf has a view of its own; the other room types share the normal one.
void BindMatchMakingView(Context& context, RoomType roomType, const GameRoomTemplates& templates) {
    const auto& viewTemplate =
        roomType == RoomType::Pwf ? templates.pwfMatchMakingView : templates.normalMatchMakingView;
    context.BindInstance(std::make_shared<MatchMakingViewBase::Factory>(context, viewTemplate));
}

} // namespace

GameRoomTemplates GameRoomTemplates::Default() {
    // The three members have the same type, so the order here must follow their declaration: a
    // swapped pair would still compile.
    return {OfflineGameRoom::MakeTemplate(OfflineGameRoom::DefaultConfig()),
            MakeMatchMakingViewTemplate(), MakePwfMatchMakingViewTemplate()};
}

// The room type is checked before anything is bound, so a bad one throws with the context
// untouched.
void InstallGameRoom(Context& context) {
    const RoomType roomType = CheckedRoomType(context);
    auto given = context.TryResolve<GameRoomTemplates>();
    // Templates found in the context replace the whole set; they are not merged with the defaults.
    const GameRoomTemplates templates = given ? *given : GameRoomTemplates::Default();
    if (roomType == RoomType::Online || roomType == RoomType::Pwf) {
        context.BindSingle<ClientGame::OnlineCommandsHandler>(
            [](Context&) { return std::make_shared<ClientGame::OnlineCommandsHandler>(); });
        // Without the session's matchmaking (the offline configuration) the view waits alone.
        if (context.HasBinding<Network::Game::Matchmaking::MatchMaking>())
            InstallOnlineRoom(context);
    } else
        InstallOfflineRoom(context, templates);
    InstallClient(context);
    BindMatchMakingView(context, roomType, templates);
}

void BuildGameRoom(Platform::Scene::Screen& screen) {
    auto& root = screen.Root();
    root.AddComponent<Platform::UI::Image>().SetColor(Platform::Render::Color::Hex(0x141A2E));
    // The object is absent when an online type was installed without matchmaking; the screen is
    // then built without a room node.
    if (auto object = screen.Context().TryResolve<GameRoomObject>())
        object->node->SetParent(&root, false);
    Node& parent = root.CreateChild("MatchMakingParent");
    // The waiting view is created under this node, so the node is stretched over the root first.
    parent.Transform().Stretch();
    parent.AddComponent<MatchMakingParent>();
}

} // namespace Scenes::GameRoom
